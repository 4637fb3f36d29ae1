#ifndef XOQ_SIDH_H
#define XOQ_SIDH_H

/* Ephemeral supersingular isogeny Diffie-Hellman over p751 = 2^372 * 3^239 - 1, from the curve
 * y^2 = x^3 + x: Alice walks 4-isogenies of total degree 2^372, Bob 3-isogenies of degree 3^239.
 * A public key is x(phi(P)), x(phi(Q)), x(phi(P - Q)) of the other side's torsion basis, each an
 * affine GF(p^2) element; the shared secret is the j-invariant of the final curve, not hashed.
 * GF(p^2) elements travel as the real then the imaginary part, each fully reduced and 94 bytes
 * least significant first. Public keys are not validated: any 564 bytes are used, and a wrong one
 * only yields a secret the peer does not share.
 *
 * SIDH has been publicly broken since 2022 (a practical key recovery): nothing may rely on it. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define XOQ_SIDH_PUBLIC_KEY_BYTES 564
#define XOQ_SIDH_PRIVATE_KEY_BYTES 48
#define XOQ_SIDH_SHARED_BYTES 188

/* Alice's private key is a 372-bit scalar in the first 47 bytes of a 48-byte buffer, Bob's a
 * 378-bit scalar in 48 bytes; both little-endian. The four operations read 48 bytes of a private
 * key, write whole outputs and cannot fail; they return 0. */
int EphemeralPublicKey_A(const uint8_t *priv_a, uint8_t *pub_a);
int EphemeralPublicKey_B(const uint8_t *priv_b, uint8_t *pub_b);
int EphemeralSecretAgreement_A(const uint8_t *priv_a, const uint8_t *pub_b, uint8_t *shared);
int EphemeralSecretAgreement_B(const uint8_t *priv_b, const uint8_t *pub_a, uint8_t *shared);

/* xoq_sidh_public_key_curve reads a public key (exactly 564 bytes) as a peer's agreement does and
 * writes the affine constant A of the curve y^2 = x^3 + A x^2 + x it describes, encoded as a
 * GF(p^2) element, to curve (188 bytes), and, when points is not NULL, its three x-coordinates
 * re-encoded (fully reduced) to points (564 bytes). 0, or -1 for any other size. */
int xoq_sidh_public_key_curve(const uint8_t *pub, size_t size, uint8_t *curve, uint8_t *points);

/* Fill a 48-byte private key from xoq_random_bytes: Alice's 47 bytes, the last masked to its
 * low 4 bits, and a zero 48th byte; Bob's 48 bytes, the last masked to its low 2 bits.
 * 0, or -1 when the random source fails (the buffer is then all zeros). */
int sidh_random_scalar_alice(uint8_t *priv_a) XOQ_WUR;
int sidh_random_scalar_bob(uint8_t *priv_b) XOQ_WUR;

XOQ_END_DECLS

#endif
