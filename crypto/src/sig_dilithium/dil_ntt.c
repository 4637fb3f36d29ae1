/* Forward and inverse number-theoretic transforms over Z_q[X]/(X^256 + 1). */
#include "dil_poly.h"

/* 2^64 / 256 mod q: rescales the inverse transform and removes a pointwise product's 2^-32. */
#define DIL_INVNTT_SCALE 41978u

void xoq_dil_poly_ntt(dil_poly *poly)
{
    uint32_t *p = poly->coeffs;
    /* Entry 0 of the table is skipped; the eight layers use 1 + 2 + ... + 128 = 255 factors,
       entries 1 to 255. */
    unsigned k = 1;
    for (unsigned len = 128; len > 0; len >>= 1) {
        for (unsigned start = 0; start < DIL_N; start += 2 * len) {
            uint32_t zeta = xoq_dil_zetas[k++];
            for (unsigned j = start; j < start + len; ++j) {
                uint32_t t = xoq_dil_montgomery_reduce((uint64_t)zeta * p[j + len]);
                /* t is below 2q, so adding 2q first keeps the difference from wrapping. Each layer
                   raises the bound by 2q: from 2q at the start to 18q after eight layers. */
                p[j + len] = p[j] + 2 * DIL_Q - t;
                p[j] = p[j] + t;
            }
        }
    }
}

void xoq_dil_poly_invntt_montgomery(dil_poly *poly)
{
    uint32_t *p = poly->coeffs;
    for (unsigned j = 0; j < DIL_N; ++j) {
        /* Brings arbitrary input below 2q, which the butterflies rely on. */
        p[j] = xoq_dil_reduce32(p[j]);
    }
    unsigned k = 0;
    for (unsigned len = 1; len < DIL_N; len <<= 1) {
        for (unsigned start = 0; start < DIL_N; start += 2 * len) {
            uint32_t zeta = xoq_dil_zetas_inv[k++];
            for (unsigned j = start; j < start + len; ++j) {
                uint32_t t = p[j];
                p[j] = xoq_dil_reduce32(t + p[j + len]);
                /* Both operands are below 2q, so the difference stays positive and below 4q; the
                   reduction brings it under 2q again. */
                p[j + len] =
                    xoq_dil_montgomery_reduce((uint64_t)zeta * (t + 2 * DIL_Q - p[j + len]));
            }
        }
    }
    for (unsigned j = 0; j < DIL_N; ++j) {
        p[j] = xoq_dil_montgomery_reduce((uint64_t)DIL_INVNTT_SCALE * p[j]);
    }
}
