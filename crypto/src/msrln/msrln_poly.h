#ifndef XOQ_MSRLN_POLY_H
#define XOQ_MSRLN_POLY_H

/* Building blocks of the MSRLN lattice core: lazy modular arithmetic, the transforms, sampling,
 * reconciliation and packing. Polynomials are arrays of MSRLN_N signed 32-bit coefficients.
 * Reductions are lazy: values are brought into [0, q) only by xoq_msrln_poly_correct, before
 * packing or reconciliation. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_msrln.h"

XOQ_BEGIN_DECLS

typedef int32_t msrln_poly[MSRLN_N];

#define MSRLN_ERROR_RANDOM_BYTES 3072 /* random bytes behind one error polynomial */
#define MSRLN_HINT_RANDOM_BYTES 32    /* random bits behind one reconciliation hint */

extern const int32_t xoq_msrln_psi_rev[MSRLN_N];
extern const int32_t xoq_msrln_omega_inv_rev[MSRLN_N];

/* Congruent to 3x mod q, with a much smaller magnitude than x. Relies on an arithmetic right
 * shift of negative values, which every compiler we build with does. */
static inline int32_t msrln_reduce(int64_t x)
{
    return (int32_t)(3 * (x & 4095) - (x >> 12));
}

/* Congruent to 9x mod q. */
static inline int32_t msrln_reduce2(int64_t x)
{
    return (int32_t)(9 * (x & 4095) - 3 * ((x >> 12) & 4095) + (x >> 24));
}

/* Forward transform in place (output in bit-reversed order, scaled as the tables imply). */
void xoq_msrln_ntt(msrln_poly a);
/* Inverse transform in place, including the final scaling; undoes xoq_msrln_ntt up to a factor of
 * 3^k mod q that the callers' reductions account for. */
void xoq_msrln_intt(msrln_poly a);

/* c = reduce(reduce(a * b)), coefficient by coefficient. */
void xoq_msrln_poly_mul(msrln_poly c, const msrln_poly a, const msrln_poly b);
/* d = reduce(reduce(a * b + c)), coefficient by coefficient. */
void xoq_msrln_poly_mul_add(msrln_poly d, const msrln_poly a, const msrln_poly b,
                            const msrln_poly c);
/* a = a * s, no reduction (s is a small constant). */
void xoq_msrln_poly_scale(msrln_poly a, int32_t s);
/* a = reduce(reduce(a)). */
void xoq_msrln_poly_reduce_twice(msrln_poly a);
/* Brings every coefficient in [-q, 2q) into [0, q), without branches. */
void xoq_msrln_poly_correct(msrln_poly a);

/* Expands the 32-byte seed into the uniform polynomial a (transform domain, values in [0, q))
 * with SHAKE128, rejecting 14-bit values of q and above. */
void xoq_msrln_expand_seed(msrln_poly a, const uint8_t seed[MSRLN_SEED_BYTES]);

/* Draws MSRLN_ERROR_RANDOM_BYTES from the random source and writes a centred binomial error
 * polynomial (values -12..12) to e. Returns 0, or 1 when the source fails (e is then zero). */
int xoq_msrln_sample_error(msrln_poly e) XOQ_WUR;

/* Reconciliation hint of x (values in [0, q)), using MSRLN_HINT_RANDOM_BYTES fresh random bytes:
 * writes r (values 0..3). Returns 0, or 1 when the source fails (r is then zero). */
int xoq_msrln_hint(msrln_poly r, const msrln_poly x) XOQ_WUR;
/* Reconciles x with the hint r into the 32-byte key: bit i is bit i%8 of byte i/8. */
void xoq_msrln_reconcile(uint8_t key[MSRLN_SHARED_KEY_BYTES], const msrln_poly x,
                         const msrln_poly r);

/* Packs 1024 coefficients below 2^14 into 1792 bytes (4 coefficients in 7 little-endian bytes). */
void xoq_msrln_pack_poly(uint8_t out[MSRLN_POLY_BYTES], const msrln_poly a);
/* Reads 1024 14-bit values back, unchecked (values up to 16383). */
void xoq_msrln_unpack_poly(msrln_poly a, const uint8_t in[MSRLN_POLY_BYTES]);
/* Packs 1024 values 0..3 into 256 bytes, four a byte, low bits first; and back. */
void xoq_msrln_pack_rec(uint8_t out[MSRLN_REC_BYTES], const msrln_poly r);
void xoq_msrln_unpack_rec(msrln_poly r, const uint8_t in[MSRLN_REC_BYTES]);

XOQ_END_DECLS

#endif
