#ifndef XOQ_MSRLN_H
#define XOQ_MSRLN_H

/* The lattice core of the MSRLN key exchange (ring-LWE, n = 1024, q = 12289): three operations on
 * plain buffers of fixed size, no key object, no heap. Randomness comes from xoq_random_bytes.
 * Messages are the bytes the control servers speak; see the key type (xoq_enc_msrln.h) for how the
 * key object carries them. */

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define MSRLN_N 1024
#define MSRLN_Q 12289
#define MSRLN_SEED_BYTES 32
#define MSRLN_POLY_BYTES 1792 /* 1024 coefficients of 14 bits, 4 in 7 bytes */
#define MSRLN_REC_BYTES 256   /* 1024 values of 2 bits */
#define MSRLN_ALICE_MSG_BYTES (MSRLN_POLY_BYTES + MSRLN_SEED_BYTES) /* 1824 */
#define MSRLN_BOB_MSG_BYTES (MSRLN_POLY_BYTES + MSRLN_REC_BYTES)    /* 2048 */
#define MSRLN_SHARED_KEY_BYTES 32
#define MSRLN_SECRET_BYTES (MSRLN_N * 4) /* Alice's secret: 1024 signed 32-bit values */

typedef enum {
    CRYPTO_SUCCESS = 0,
    CRYPTO_ERROR = 1,
    CRYPTO_ERROR_DURING_TEST = 2,
    CRYPTO_ERROR_UNKNOWN = 3,
    CRYPTO_ERROR_NOT_IMPLEMENTED = 4,
    CRYPTO_ERROR_NO_MEMORY = 5,
    CRYPTO_ERROR_INVALID_PARAMETER = 6,
    CRYPTO_ERROR_SHARED_KEY = 7,
    CRYPTO_ERROR_TOO_MANY_ITERATIONS = 8
} CRYPTO_STATUS;

/* msrln_keygen_alice draws a fresh seed and two error polynomials and writes Alice's secret
 * polynomial (transform domain, not reduced) to secret and her message to msg_alice.
 * Returns CRYPTO_SUCCESS, or CRYPTO_ERROR when the random source fails; the outputs are then
 * wiped and must not be used. */
CRYPTO_STATUS msrln_keygen_alice(int32_t secret[MSRLN_N],
                                 uint8_t msg_alice[MSRLN_ALICE_MSG_BYTES]) XOQ_WUR;

/* msrln_agree_bob answers Alice's message: writes the 32-byte shared key to key and Bob's message
 * to msg_bob. Alice's message is used as it stands (its coefficients are not range-checked; a
 * malformed one only gives a key the peer does not share). Returns CRYPTO_SUCCESS, or
 * CRYPTO_ERROR when the random source fails; key and msg_bob are then wiped. */
CRYPTO_STATUS msrln_agree_bob(const uint8_t msg_alice[MSRLN_ALICE_MSG_BYTES],
                              uint8_t key[MSRLN_SHARED_KEY_BYTES],
                              uint8_t msg_bob[MSRLN_BOB_MSG_BYTES]) XOQ_WUR;

/* msrln_agree_alice writes the 32-byte shared key from Bob's message and Alice's secret. It reads
 * the whole secret before it writes key, so key may point at the start of the secret's memory.
 * Always returns CRYPTO_SUCCESS. */
CRYPTO_STATUS msrln_agree_alice(const uint8_t msg_bob[MSRLN_BOB_MSG_BYTES],
                                const int32_t secret[MSRLN_N], uint8_t key[MSRLN_SHARED_KEY_BYTES]);

/* msrln_status_text returns the constant name of a status code, or "Unrecognized CRYPTO_STATUS"
 * for a code outside 0..8. */
const char *msrln_status_text(CRYPTO_STATUS status);

XOQ_END_DECLS

#endif
