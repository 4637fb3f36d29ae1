#ifndef XOQ_NEWHOPE_POLY_H
#define XOQ_NEWHOPE_POLY_H

/* Building blocks of the NewHope core: Montgomery arithmetic, the transforms, sampling, packing
 * and the message mapping. Coefficients are 16-bit and kept lazily reduced; every value that
 * leaves as bytes is brought into [0, q) first, so only the residues mod q fix the output. The
 * integer widths are fixed operation by operation (16-bit coefficients, 32-bit products), so the
 * lazy intermediate values, and their wrap-around on hostile 14-bit inputs, are the same on
 * every build and every peer that computes the scheme this way. */

#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_newhope.h"

XOQ_BEGIN_DECLS

/* Working polynomials sit on 32-byte boundaries, which vector loads of the loops favour. */
#ifdef __cplusplus
#define NEWHOPE_ALIGN32 alignas(32)
#else
#define NEWHOPE_ALIGN32 _Alignas(32)
#endif

typedef struct {
    NEWHOPE_ALIGN32 uint16_t coeffs[NEWHOPE_N];
} newhope_poly;

/* Montgomery form with R = 2^18: tables hold R * value mod q. */
extern const uint16_t xoq_newhope_gammas_bitrev_montgomery[NEWHOPE_N];
extern const uint16_t xoq_newhope_gammas_inv_montgomery[NEWHOPE_N];
extern const uint16_t xoq_newhope_omegas_inv_bitrev_montgomery[NEWHOPE_N / 2];

/* a * 2^-18 mod q, for a below 2^32; the result is below 2^14 + q (not fully reduced). Inline:
 * the transforms call it for every butterfly. */
static inline uint16_t newhope_montgomery_reduce(uint32_t a)
{
    const uint32_t qinv = 12287; /* -q^-1 mod 2^18 */
    uint32_t u = (a * qinv) & ((1u << 18) - 1);
    u *= NEWHOPE_Q;
    return (uint16_t)((a + u) >> 18);
}

/* The transforms in place, as the scheme defines them: the forward one reads its input in
 * bit-reversed coefficient order, the inverse one writes natural order, so that
 * invntt(ntt(a) o ntt(b)) = brv(a) * brv(b) in Z_q[X]/(X^1024 + 1). The secrets and errors are
 * drawn coefficient by coefficient alike, so the permutation costs nothing. */
void xoq_newhope_poly_ntt(newhope_poly *r);
void xoq_newhope_poly_invntt(newhope_poly *r);

/* r = a o b (coefficient-wise, in the transform domain), lazily reduced. */
void xoq_newhope_poly_mul_pointwise(newhope_poly *r, const newhope_poly *a, const newhope_poly *b);
/* r = (a + b) mod q and r = (a - b) mod q, coefficient by coefficient; r may alias a or b. */
void xoq_newhope_poly_add(newhope_poly *r, const newhope_poly *a, const newhope_poly *b);
void xoq_newhope_poly_sub(newhope_poly *r, const newhope_poly *a, const newhope_poly *b);

/* The uniform public polynomial a-hat from the 32-byte public seed (SHAKE128, values below 5q). */
void xoq_newhope_poly_uniform(newhope_poly *a, const uint8_t seed[NEWHOPE_SYMBYTES]);
/* A centred binomial noise polynomial from a 32-byte seed and a nonce (SHAKE256). */
void xoq_newhope_poly_sample(newhope_poly *r, const uint8_t seed[NEWHOPE_SYMBYTES], uint8_t nonce);

/* 14 bits a coefficient (reduced mod q first), 4 in 7 little-endian bytes; and back, unchecked. */
void xoq_newhope_poly_tobytes(uint8_t r[NEWHOPE_POLY_BYTES], const newhope_poly *p);
void xoq_newhope_poly_frombytes(newhope_poly *r, const uint8_t a[NEWHOPE_POLY_BYTES]);
/* 3 bits a coefficient, 8 in 3 bytes; and back to representatives of the 8 classes. */
void xoq_newhope_poly_compress(uint8_t r[NEWHOPE_POLY_COMPRESSED_BYTES], const newhope_poly *p);
void xoq_newhope_poly_decompress(newhope_poly *r, const uint8_t a[NEWHOPE_POLY_COMPRESSED_BYTES]);
/* A 32-byte message as q/2 on four coefficients a bit; and the majority decoding back. */
void xoq_newhope_poly_frommsg(newhope_poly *r, const uint8_t msg[NEWHOPE_SYMBYTES]);
void xoq_newhope_poly_tomsg(uint8_t msg[NEWHOPE_SYMBYTES], const newhope_poly *x);

XOQ_END_DECLS

#endif
