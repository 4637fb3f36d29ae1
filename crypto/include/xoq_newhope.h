#ifndef XOQ_NEWHOPE_H
#define XOQ_NEWHOPE_H

/* The NewHope1024-CPA-KEM core (ring-LWE, n = 1024, q = 12289) on plain byte buffers of fixed
 * size: no key object, no heap. Randomness comes from xoq_random_bytes only, 32 bytes in key
 * generation and 32 in encapsulation. The byte formats are the scheme's published ones, so keys,
 * ciphertexts and shared keys interoperate with every implementation of that version (the one
 * whose hashes start with the domain bytes 0x01 and 0x02). See xoq_enc_newhope.h for the key
 * type around it. */

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define NEWHOPE_N 1024
#define NEWHOPE_Q 12289
#define NEWHOPE_SYMBYTES 32               /* seeds, messages, shared keys */
#define NEWHOPE_POLY_BYTES 1792           /* 1024 coefficients of 14 bits */
#define NEWHOPE_POLY_COMPRESSED_BYTES 384 /* 1024 coefficients of 3 bits */
#define NEWHOPE_PUBLIC_KEY_BYTES (NEWHOPE_POLY_BYTES + NEWHOPE_SYMBYTES)              /* 1824 */
#define NEWHOPE_SECRET_KEY_BYTES NEWHOPE_POLY_BYTES                                   /* 1792 */
#define NEWHOPE_CIPHERTEXT_BYTES (NEWHOPE_POLY_BYTES + NEWHOPE_POLY_COMPRESSED_BYTES) /* 2176 */
#define NEWHOPE_SHARED_KEY_BYTES NEWHOPE_SYMBYTES                                     /* 32 */

/* newhope_cpapke_keypair draws 32 random bytes and writes the public key (packed b-hat and the
 * public seed) to pk and the secret key (packed s-hat) to sk. Returns 0, or -1 when the random
 * source fails; pk and sk are then wiped and must not be used. */
int newhope_cpapke_keypair(uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES],
                           uint8_t sk[NEWHOPE_SECRET_KEY_BYTES]) XOQ_WUR;

/* newhope_cpapke_enc encrypts the 32-byte message m to the public key pk with the 32-byte coins,
 * writing the ciphertext to c. Deterministic; cannot fail. The public key is used as it stands:
 * its 14-bit coefficients are not range-checked (a malformed key only gives a ciphertext that
 * nobody can decrypt). */
void newhope_cpapke_enc(uint8_t c[NEWHOPE_CIPHERTEXT_BYTES], const uint8_t m[NEWHOPE_SYMBYTES],
                        const uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES],
                        const uint8_t coins[NEWHOPE_SYMBYTES]);

/* newhope_cpapke_dec decrypts the ciphertext c with the secret key sk into the 32-byte message
 * m. Cannot fail: a ciphertext made for another key gives another message. */
void newhope_cpapke_dec(uint8_t m[NEWHOPE_SYMBYTES], const uint8_t c[NEWHOPE_CIPHERTEXT_BYTES],
                        const uint8_t sk[NEWHOPE_SECRET_KEY_BYTES]);

/* newhope_kem_keypair is newhope_cpapke_keypair with the KEM's name: 0, or -1 when the random
 * source fails (pk and sk are then wiped). */
int newhope_kem_keypair(uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES],
                        uint8_t sk[NEWHOPE_SECRET_KEY_BYTES]) XOQ_WUR;

/* newhope_kem_enc encapsulates against the public key pk: writes the ciphertext to ct and the
 * 32-byte shared key to ss. Returns 0, or -1 when the random source fails; ct and ss are then
 * wiped and must not be used. */
int newhope_kem_enc(uint8_t ct[NEWHOPE_CIPHERTEXT_BYTES], uint8_t ss[NEWHOPE_SHARED_KEY_BYTES],
                    const uint8_t pk[NEWHOPE_PUBLIC_KEY_BYTES]) XOQ_WUR;

/* newhope_kem_dec decapsulates the ciphertext ct with the secret key sk into the 32-byte shared
 * key ss. Always returns 0: a ciphertext not made for this key gives a different key, no error. */
int newhope_kem_dec(uint8_t ss[NEWHOPE_SHARED_KEY_BYTES],
                    const uint8_t ct[NEWHOPE_CIPHERTEXT_BYTES],
                    const uint8_t sk[NEWHOPE_SECRET_KEY_BYTES]);

XOQ_END_DECLS

#endif
