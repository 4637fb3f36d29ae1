#ifndef XOQ_DIL_POLY_H
#define XOQ_DIL_POLY_H

/* Polynomial arithmetic of the Dilithium code: coefficients are unsigned 32-bit values that
 * stand for their class mod q; each function states the range it expects and leaves. */

#include <stdint.h>

#include "xoq_dilithium.h"

#define DIL_KMAX 6u
#define DIL_LMAX 5u
#define DIL_Q DILITHIUM_Q
#define DIL_N DILITHIUM_N

typedef struct dil_poly {
    uint32_t coeffs[DIL_N];
} dil_poly;

typedef struct dil_polyvec {
    dil_poly vec[DIL_KMAX];
} dil_polyvec;

extern const uint32_t xoq_dil_zetas[DIL_N];
extern const uint32_t xoq_dil_zetas_inv[DIL_N];

/* Reduction: results in the given range for any 32-bit input unless stated. */
uint32_t xoq_dil_montgomery_reduce(uint64_t a); /* a * 2^-32 mod q, below 2q for a < 2^32 q */
uint32_t xoq_dil_reduce32(uint32_t a);          /* below 2q */
uint32_t xoq_dil_freeze(uint32_t a);            /* canonical, below q */

/* Rounding of canonical values (below q). High parts are returned, low parts stored as q + r0. */
uint32_t xoq_dil_power2round(uint32_t a, uint32_t *a0);
uint32_t xoq_dil_decompose(uint32_t a, uint32_t *a0);
uint32_t xoq_dil_make_hint(uint32_t a, uint32_t b);
uint32_t xoq_dil_use_hint(uint32_t a, uint32_t hint);

/* Transforms: ntt takes coefficients below 2q and leaves them below 18q; invntt takes any value,
 * removes the 2^-32 factor of a pointwise product and leaves values below 2q. */
void xoq_dil_poly_ntt(dil_poly *p);
void xoq_dil_poly_invntt_montgomery(dil_poly *p);

void xoq_dil_poly_freeze(dil_poly *p);
void xoq_dil_poly_add(dil_poly *c, const dil_poly *a, const dil_poly *b);
void xoq_dil_poly_sub(dil_poly *c, const dil_poly *a, const dil_poly *b); /* b below 2q */
void xoq_dil_poly_shiftl(dil_poly *p, unsigned bits);
/* c = a * b * 2^-32 coefficient-wise for NTT-domain inputs below 18q; result below 2q. */
void xoq_dil_poly_pointwise(dil_poly *c, const dil_poly *a, const dil_poly *b);
/* c = sum of a[i] * b[i] * 2^-32 over count polynomials; result below 2q. */
void xoq_dil_poly_pointwise_acc(dil_poly *c, const dil_poly *a, const dil_poly *b, unsigned count);
/* 1 when some coefficient (canonical) has a centred absolute value of at least bound. */
int xoq_dil_poly_chknorm(const dil_poly *p, uint32_t bound);

/* Sampling from the symmetric primitives. */
void xoq_dil_expand_mat(dil_polyvec mat[DIL_KMAX], const uint8_t rho[DILITHIUM_SEED_BYTES],
                        const dilithium_params_t *p);
void xoq_dil_poly_uniform_eta(dil_poly *a, const uint8_t seed[DILITHIUM_SEED_BYTES], uint8_t nonce,
                              uint32_t eta);
void xoq_dil_poly_uniform_gamma1m1(dil_poly *a,
                                   const uint8_t seed[DILITHIUM_SEED_BYTES + DILITHIUM_CRH_BYTES],
                                   uint16_t nonce);
void xoq_dil_challenge(dil_poly *c, const uint8_t mu[DILITHIUM_CRH_BYTES], const dil_polyvec *w1,
                       const dilithium_params_t *p);

#endif
