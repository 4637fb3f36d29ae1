/* Outside bytes reach NewHope as Alice's raw public key on Bob's side and as Bob's ciphertext on
 * Alice's side. Any bytes of any size must be handled without reading past the input; the first
 * bytes also go to the core directly, so every input exercises the unpacking, decompression and
 * arithmetic on hostile values. Sixteen bytes, the size of an in-process record, are fed too:
 * the slot must never read them as one and follow the pointer they would hold. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include "xoq_fuzz.h"
#include "xoq_enc_key.h"
#include "xoq_enc_newhope.h"
#include "xoq_newhope.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    xoq_enc_key_t *alice =
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_NEWHOPE_CPA_KEM, NULL, 0, NULL, 0, 0);
    xoq_enc_key_t *bob = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_NEWHOPE_CPA_KEM);

    if (alice && bob && alice->priv_size == sizeof(newhope_key_record)) {
        const newhope_key_record *sk = alice->priv;
        uint8_t ct[NEWHOPE_CIPHERTEXT_BYTES] = {0}, ss[NEWHOPE_SHARED_KEY_BYTES];
        if (size >= NEWHOPE_PUBLIC_KEY_BYTES && newhope_kem_enc(ct, ss, data) == 0) {
            (void)newhope_kem_dec(ss, ct, sk->data);
        }
        if (size >= NEWHOPE_CIPHERTEXT_BYTES) {
            (void)newhope_kem_dec(ss, data, sk->data);
        }
        if (size >= NEWHOPE_SECRET_KEY_BYTES) { /* hostile secret keys as well */
            (void)newhope_kem_dec(ss, ct, data);
        }

        void *reply = NULL;
        (void)bob->bob_shared_key(bob, data, size, &reply);
        free(reply);
        (void)alice->alice_shared_key(alice, NULL, size, data);
    }
    xoq_enc_key_delete(bob);
    xoq_enc_key_delete(alice);
    return 0;
}
