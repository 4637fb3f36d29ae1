/* Outside bytes reach MSRLN as the peer's message: Alice's message on Bob's side (what a control
 * server receives) and Bob's answer on Alice's side (what the client receives). Any bytes of any
 * size must be handled without reading past the input. The first bytes also go to the lattice
 * core directly, so every input exercises the unpacking and the arithmetic on hostile values. */
#include <stddef.h>
#include <stdint.h>

#include "xoq_fuzz.h"
#include "xoq_enc_key.h"
#include "xoq_msrln.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    xoq_enc_key_t *alice = xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_MSRLN, NULL, 0, NULL, 0, 0);
    xoq_enc_key_t *bob = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_MSRLN);

    if (alice && bob && alice->pub_size == MSRLN_ALICE_MSG_BYTES) {
        uint8_t key[MSRLN_SHARED_KEY_BYTES], msg_bob[MSRLN_BOB_MSG_BYTES];
        /* Bob's status only says whether the random source worked: either way is fine here. */
        CRYPTO_STATUS st = CRYPTO_SUCCESS;
        if (size >= MSRLN_ALICE_MSG_BYTES) {
            st = msrln_agree_bob(data, key, msg_bob);
        }
        (void)st;
        if (size >= MSRLN_BOB_MSG_BYTES) {
            (void)msrln_agree_alice(data, alice->priv, key);
        }

        (void)bob->bob_shared_key(bob, data, size, &bob->pub);
        (void)alice->alice_shared_key(alice, alice->priv, size, data);
    }
    xoq_enc_key_delete(bob);
    xoq_enc_key_delete(alice);
    return 0;
}
