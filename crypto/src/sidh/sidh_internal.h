#ifndef XOQ_SIDH_INTERNAL_H
#define XOQ_SIDH_INTERNAL_H

/* Arithmetic behind the p751 exchange. Field elements are 12 little-endian 64-bit words in
 * Montgomery form (R = 2^768) and stay in [0, 2p) between operations; only encoding brings them
 * into [0, p). No routine here branches on, or indexes by, the value of an element, so the time
 * taken says nothing about the secrets passing through. */

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define SIDH_NWORDS 12
#define SIDH_FP_BYTES 94
#define SIDH_FP2_BYTES (2 * SIDH_FP_BYTES)

/* Alice works in 2^372 = 4^186, Bob in 3^239; the ladders walk this many scalar bits. */
#define SIDH_ALICE_STEPS 186
#define SIDH_BOB_STEPS 239
#define SIDH_ALICE_BITS 372
#define SIDH_BOB_BITS 379

typedef uint64_t sidh_fp[SIDH_NWORDS];
/* Real part in words 0..11, imaginary part in 12..23; i^2 = -1. One flat array, so that const
 * and non-const elements pass to the same parameters. */
typedef uint64_t sidh_fp2[2 * SIDH_NWORDS];

/* A point of a Montgomery curve by its x-coordinate only, projectively: x = X / Z. */
typedef struct {
    sidh_fp2 X;
    sidh_fp2 Z;
} sidh_point;

/* p, 2p, p + 1, R^2 mod p and R mod p (the Montgomery form of 1). */
extern const sidh_fp xoq_sidh_p751;
extern const sidh_fp xoq_sidh_p751x2;
extern const sidh_fp xoq_sidh_p751p1;
extern const sidh_fp xoq_sidh_mont_r2;
extern const sidh_fp xoq_sidh_mont_one;

/* x(P), x(Q), x(R = P - Q) of Alice's (index 0..2) and Bob's (3..5) torsion bases on the
 * starting curve, in Montgomery form. */
extern const sidh_fp2 xoq_sidh_generators[6];

/* Splittings of the 186-step and 239-step isogeny walks: how many multiplications to take before
 * each branch point. Any valid splitting gives the same keys; these make the walk cheapest. */
extern const uint32_t xoq_sidh_strat_alice[SIDH_ALICE_STEPS - 1];
extern const uint32_t xoq_sidh_strat_bob[SIDH_BOB_STEPS - 1];

/* GF(p). Outputs may alias inputs. */
void xoq_sidh_fp_add(const sidh_fp a, const sidh_fp b, sidh_fp c);
void xoq_sidh_fp_sub(const sidh_fp a, const sidh_fp b, sidh_fp c);
void xoq_sidh_fp_mul(const sidh_fp a, const sidh_fp b, sidh_fp c);
void xoq_sidh_fp_inv(const sidh_fp a, sidh_fp c); /* 0 maps to 0 */

/* GF(p^2). Outputs may alias inputs. */
void xoq_sidh_fp2_copy(const sidh_fp2 a, sidh_fp2 c);
void xoq_sidh_fp2_set_one(sidh_fp2 c);
void xoq_sidh_fp2_add(const sidh_fp2 a, const sidh_fp2 b, sidh_fp2 c);
void xoq_sidh_fp2_sub(const sidh_fp2 a, const sidh_fp2 b, sidh_fp2 c);
void xoq_sidh_fp2_mul(const sidh_fp2 a, const sidh_fp2 b, sidh_fp2 c);
void xoq_sidh_fp2_sqr(const sidh_fp2 a, sidh_fp2 c);
void xoq_sidh_fp2_inv(const sidh_fp2 a, sidh_fp2 c); /* 0 maps to 0 */

/* 188 bytes: real then imaginary part, each fully reduced, 94 bytes least significant first.
 * Decoding accepts any bytes (values up to 2^752 - 1, not checked against p). */
void xoq_sidh_fp2_encode(const sidh_fp2 a, uint8_t out[SIDH_FP2_BYTES]);
void xoq_sidh_fp2_decode(const uint8_t in[SIDH_FP2_BYTES], sidh_fp2 c);

/* Swaps the two points when swap is 1 and leaves them when it is 0, touching both alike. */
void xoq_sidh_point_cswap(sidh_point *a, sidh_point *b, uint64_t swap);

/* The curve y^2 = x^3 + (A/C) x^2 + x as its two isogeny sides keep it: Alice's walk as
 * (A + 2C, 4C), Bob's as (A - 2C, A + 2C). */
typedef struct {
    sidh_fp2 c[2];
} sidh_curve;

/* P + [k]Q from x(P), x(Q), x(P - Q) on the curve of affine constant a, k read as bits
 * little-endian bytes, all bits of the given count walked whatever their value. */
void xoq_sidh_ladder(const sidh_fp2 xp, const sidh_fp2 xq, const sidh_fp2 xpq, const uint8_t *k,
                     int bits, const sidh_fp2 a, sidh_point *out);

/* The isogeny walks from the curve (Alice's or Bob's form) with kernel point r, also carrying the
 * extra points (may be none) through every step. r and the curve are overwritten. */
void xoq_sidh_walk_alice(sidh_point *r, sidh_curve *curve, sidh_point *extra, int n_extra);
void xoq_sidh_walk_bob(sidh_point *r, sidh_curve *curve, sidh_point *extra, int n_extra);

/* The affine curve constant from the x-coordinates of P, Q and P - Q on it. */
void xoq_sidh_curve_from_points(const sidh_fp2 xp, const sidh_fp2 xq, const sidh_fp2 xpq,
                                sidh_fp2 a);

/* j = 256 (A^2 - 3C^2)^3 / (C^4 (A^2 - 4C^2)) of the projective constant (A : C). */
void xoq_sidh_j_invariant(const sidh_fp2 a, const sidh_fp2 c, sidh_fp2 j);

XOQ_END_DECLS

#endif
