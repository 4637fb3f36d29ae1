/* The SIG_TESLA key and signature readers on outside bytes: whatever a reader accepts must write
 * back to exactly the bytes it was read from, and verification must stay within the bytes read,
 * whether the key or the signature is the accepted outside half. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "sig_round_trip.h"
#include "xoq_fuzz.h"
#include "xoq_enc_sig_tesla.h"

static const uint8_t kMsg[] = "fuzzed receipt";

/* One key pair of the generated kind and a signature of kMsg, made once. */
static tesla_public_key_t fixed_pub;
static tesla_private_key_t fixed_priv;
static tesla_signature_t fixed_sig;

static void make_fixed(void)
{
    static int done;
    if (done) {
        return;
    }
    done = 1;
    if (tesla_sign_keypair(&fixed_pub, &fixed_priv, XOQ_ENC_SIG_TESLA_GENERATE_KIND, "fuzz", 4) !=
            0 ||
        tesla_sign_sign(&fixed_sig, kMsg, sizeof kMsg, &fixed_priv) != 0) {
        abort();
    }
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    make_fixed();
    void *priv = xoq_fuzz_round_trip(data, size, xoq_enc_sig_tesla_read_private_key,
                                     xoq_enc_sig_tesla_write_private_key);
    xoq_enc_sig_tesla_free_private_key(priv);

    tesla_public_key_t *pub = xoq_fuzz_round_trip(data, size, xoq_enc_sig_tesla_read_public_key,
                                                  xoq_enc_sig_tesla_write_public_key);
    if (pub) {
        /* Low bits of t vanish in the rounding, so a changed key may still accept: only the
         * run itself is checked here. */
        (void)!tesla_sign_verify(&fixed_sig, kMsg, sizeof kMsg, pub);
        xoq_enc_sig_tesla_free_public_key(pub);
    }

    tesla_signature_t *sig = xoq_fuzz_round_trip(data, size, xoq_enc_sig_tesla_read_signature,
                                                 xoq_enc_sig_tesla_write_signature);
    if (sig) {
        (void)!tesla_sign_verify(sig, kMsg, sizeof kMsg, &fixed_pub);
        xoq_enc_sig_tesla_free_signature(sig);
    }
    return 0;
}
