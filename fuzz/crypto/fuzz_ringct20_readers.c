/* The SIG_RINGCT20 key and signature readers, and ring lists, on outside bytes: whatever a
 * reader accepts must write back to exactly the bytes it was read from, and verification must
 * stay within the bytes read, whether the key, the signature or the ring list is the outside
 * part. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_ringct20.h"
#include "xoq_fuzz.h"

typedef void *(*reader_fn)(const void *, size_t);
typedef void *(*writer_fn)(const void *, size_t *);

static const uint8_t kMsg[] = "fuzzed receipt";

/* One kind-0 key pair and a signature of kMsg by it, made once. */
static ringct20_key_t fixed_pub;
static ringct20_key_t fixed_priv;
static ringct20_signature_t fixed_sig;

static void make_fixed(void)
{
    static int done;
    if (done) {
        return;
    }
    done = 1;
    if (ringct20_keypair(&fixed_pub, &fixed_priv, 0) != 0 ||
        ringct20_sign(&fixed_sig, kMsg, sizeof kMsg, &fixed_priv) != 0) {
        abort();
    }
}

static size_t writer_size(writer_fn write)
{
    return write == xoq_enc_sig_ringct20_write_signature ? XOQ_ENC_SIG_RINGCT20_SIGN_SIZE : 0;
}

static void *round_trip(const uint8_t *data, size_t size, reader_fn read, writer_fn write)
{
    void *obj = read(data, size);
    if (!obj) {
        return NULL;
    }
    size_t n = writer_size(write);
    void *again = write(obj, &n);
    if (!again || n != size || memcmp(again, data, size) != 0) {
        abort();
    }
    free(again);
    return obj;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    make_fixed();
    void *priv = round_trip(data, size, xoq_enc_sig_ringct20_read_private_key,
                            xoq_enc_sig_ringct20_write_private_key);
    xoq_enc_sig_ringct20_free_private_key(priv);

    ringct20_key_t *pub = round_trip(data, size, xoq_enc_sig_ringct20_read_public_key,
                                     xoq_enc_sig_ringct20_write_public_key);
    if (pub) {
        const int rc = ringct20_verify(kMsg, sizeof kMsg, &fixed_sig, pub);
        if (pub->kind == 0 && memcmp(pub->data, fixed_pub.data, RINGCT20_POLY_BYTES) == 0 &&
            rc != 0) {
            abort();
        }
        xoq_enc_sig_ringct20_free_public_key(pub);
    }

    ringct20_signature_t *sig = round_trip(data, size, xoq_enc_sig_ringct20_read_signature,
                                           xoq_enc_sig_ringct20_write_signature);
    if (sig) {
        (void)!ringct20_verify(kMsg, sizeof kMsg, sig, &fixed_pub);
        (void)!ringct20_verify_with_pbk_list(kMsg, sizeof kMsg, sig, NULL, 0);
        xoq_enc_sig_ringct20_free_signature(sig);
    }

    /* The bytes as a ring list for the fixed signature: only whole entries are counted. */
    const size_t entries = size / RINGCT20_LIST_ENTRY_BYTES;
    if (entries >= 1 && entries <= 3) {
        (void)!ringct20_verify_with_pbk_list(kMsg, sizeof kMsg, &fixed_sig, data, (int)entries);
    }
    return 0;
}
