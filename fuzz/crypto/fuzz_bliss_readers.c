/* The SIG_BLISS key and signature readers on outside bytes: whatever a reader accepts must write
 * back to exactly the bytes it was read from, and verification must stay within the bytes read,
 * whether the key or the signature is the accepted outside half. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_bliss.h"
#include "sig_round_trip.h"
#include "xoq_fuzz.h"

static const uint8_t kMsg[] = "fuzzed receipt";

/* One key pair and signature of kMsg for each ring (kinds 0 and 4), made once. */
static bliss_private_key_t fixed_priv[2];
static bliss_public_key_t fixed_pub[2];
static bliss_signature_t fixed_sig[2];

static void make_fixed(void)
{
    static int done;
    if (done) {
        return;
    }
    done = 1;
    const bliss_kind_t kinds[2] = {BLISS_B_0, BLISS_B_4};
    for (int i = 0; i < 2; i++) {
        uint8_t seed[BLISS_SEED_BYTES] = {(uint8_t)i};
        entropy_t pool;
        bliss_b_entropy_init(&pool, seed);
        if (bliss_b_private_key_gen(&fixed_priv[i], kinds[i], &pool) != 0 ||
            bliss_b_public_key_extract(&fixed_pub[i], &fixed_priv[i]) != 0 ||
            bliss_b_sign(&fixed_sig[i], &fixed_priv[i], kMsg, sizeof kMsg, &pool) != 0) {
            abort();
        }
    }
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    make_fixed();
    bliss_private_key_t *priv = xoq_fuzz_round_trip(data, size, xoq_enc_sig_bliss_read_private_key,
                                                    xoq_enc_sig_bliss_write_private_key);
    if (priv) {
        /* signing with a stored private key ends, whatever its coefficients */
        bliss_signature_t sig = {0};
        uint8_t seed[BLISS_SEED_BYTES] = {0};
        entropy_t pool;
        bliss_b_entropy_init(&pool, seed);
        if (bliss_b_sign(&sig, priv, kMsg, sizeof kMsg, &pool) == 0) {
            bliss_b_signature_delete(&sig);
        }
        xoq_enc_sig_bliss_free_private_key(priv);
    }

    bliss_public_key_t *pub = xoq_fuzz_round_trip(data, size, xoq_enc_sig_bliss_read_public_key,
                                                  xoq_enc_sig_bliss_write_public_key);
    if (pub) {
        const int i = pub->kind == 0 ? 0 : 1;
        bliss_signature_t sig = fixed_sig[i];
        sig.kind = pub->kind;
        (void)!bliss_b_verify(&sig, pub, kMsg, sizeof kMsg);
        xoq_enc_sig_bliss_free_public_key(pub);
    }

    bliss_signature_t *sig = xoq_fuzz_round_trip(data, size, xoq_enc_sig_bliss_read_signature,
                                                 xoq_enc_sig_bliss_write_signature);
    if (sig) {
        const int i = sig->kind == 0 ? 0 : 1;
        bliss_public_key_t key = fixed_pub[i];
        key.kind = sig->kind;
        (void)!bliss_b_verify(sig, &key, kMsg, sizeof kMsg);
        xoq_enc_sig_bliss_free_signature(sig);
    }
    return 0;
}
