#ifndef XOQ_DIL_PACK_H
#define XOQ_DIL_PACK_H

/* Bit packings of polynomials and the packed key and signature layouts. All bit streams run from
 * the least significant bit of the first byte. */

#include "dil_poly.h"

void xoq_dil_polyt1_pack(uint8_t *r, const dil_poly *a);
void xoq_dil_polyt1_unpack(dil_poly *a, const uint8_t *r);
void xoq_dil_polyt0_pack(uint8_t *r, const dil_poly *a);
void xoq_dil_polyt0_unpack(dil_poly *a, const uint8_t *r);
void xoq_dil_polyeta_pack(uint8_t *r, const dil_poly *a, const dilithium_params_t *p);
void xoq_dil_polyeta_unpack(dil_poly *a, const uint8_t *r, const dilithium_params_t *p);
void xoq_dil_polyz_pack(uint8_t *r, const dil_poly *a);
void xoq_dil_polyz_unpack(dil_poly *a, const uint8_t *r);
void xoq_dil_polyw1_pack(uint8_t *r, const dil_poly *a);

/* Key parts as the sign and verify code holds them. */
typedef struct dil_secret {
    uint8_t rho[DILITHIUM_SEED_BYTES];
    uint8_t key[DILITHIUM_SEED_BYTES];
    uint8_t tr[DILITHIUM_CRH_BYTES];
    dil_polyvec s1, s2, t0;
} dil_secret;

void xoq_dil_pack_pk(uint8_t *pk, const uint8_t rho[DILITHIUM_SEED_BYTES], const dil_polyvec *t1,
                     const dilithium_params_t *p);
void xoq_dil_unpack_pk(uint8_t rho[DILITHIUM_SEED_BYTES], dil_polyvec *t1, const uint8_t *pk,
                       const dilithium_params_t *p);
void xoq_dil_pack_sk(uint8_t *sk, const dil_secret *s, const dilithium_params_t *p);
void xoq_dil_unpack_sk(dil_secret *s, const uint8_t *sk, const dilithium_params_t *p);
void xoq_dil_pack_sig(uint8_t *sig, const dil_polyvec *z, const dil_polyvec *h, const dil_poly *c,
                      const dilithium_params_t *p);
/* Returns 0, or 1 for an encoding that a signer never writes (hints out of order or beyond omega,
 * non-zero padding, sign bits past the 60th). */
int xoq_dil_unpack_sig(dil_polyvec *z, dil_polyvec *h, dil_poly *c, const uint8_t *sig,
                       const dilithium_params_t *p);

#endif
