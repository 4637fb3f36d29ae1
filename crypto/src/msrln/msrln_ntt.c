/* The negacyclic number-theoretic transform over Z_q[X]/(X^1024 + 1) and the coefficient-wise
 * operations around it. The reduction schedule (where reduce and reduce2 sit) keeps every
 * intermediate inside 32 bits and is part of the wire format: the transmitted polynomials are
 * the transform's raw output after correction. */
#include "msrln_poly.h"

/* One forward layer: m groups of k butterflies, with twiddles P[m] .. P[2m-1]. */
static void ntt_layer(msrln_poly a, unsigned m, unsigned k)
{
    for (unsigned i = 0; i < m; i++) {
        const int64_t s = xoq_msrln_psi_rev[m + i];
        for (unsigned j = 2 * i * k; j < 2 * i * k + k; j++) {
            const int32_t u = a[j];
            const int32_t v = msrln_reduce(a[j + k] * s);
            a[j] = u + v;
            a[j + k] = u - v;
        }
    }
}

void xoq_msrln_ntt(msrln_poly a)
{
    unsigned k = MSRLN_N;
    for (unsigned m = 1; m < 128; m <<= 1) {
        k >>= 1;
        ntt_layer(a, m, k);
    }
    /* m = 128, k = 4: the one layer that reduces both halves, so the growth stays bounded. */
    k >>= 1;
    for (unsigned i = 0; i < 128; i++) {
        const int64_t s = xoq_msrln_psi_rev[128 + i];
        for (unsigned j = 8 * i; j < 8 * i + 4; j++) {
            const int32_t u = msrln_reduce(a[j]);
            const int32_t v = msrln_reduce2(a[j + 4] * s);
            a[j] = u + v;
            a[j + 4] = u - v;
        }
    }
    for (unsigned m = 256; m < MSRLN_N; m <<= 1) {
        k >>= 1;
        ntt_layer(a, m, k);
    }
}

void xoq_msrln_intt(msrln_poly a)
{
    unsigned k = 1;
    for (unsigned m = MSRLN_N; m > 2; m >>= 1) {
        const unsigned h = m / 2;
        for (unsigned i = 0; i < h; i++) {
            const int64_t s = xoq_msrln_omega_inv_rev[h + i];
            for (unsigned j = 2 * i * k; j < 2 * i * k + k; j++) {
                const int32_t u = a[j];
                const int32_t v = a[j + k];
                const int64_t t = (int64_t)(u - v) * s;
                a[j] = u + v;
                if (m == 32) {
                    a[j] = msrln_reduce(a[j]);
                    a[j + k] = msrln_reduce2(t);
                } else {
                    a[j + k] = msrln_reduce(t);
                }
            }
        }
        k <<= 1;
    }
    /* Last layer fused with the scaling by n^-1 (and the twiddle of the top half). */
    for (unsigned j = 0; j < MSRLN_N / 2; j++) {
        const int64_t u = a[j];
        const int64_t v = a[j + MSRLN_N / 2];
        a[j] = msrln_reduce((u + v) * 2585);
        a[j + MSRLN_N / 2] = msrln_reduce((u - v) * 10953);
    }
}

void xoq_msrln_poly_mul(msrln_poly c, const msrln_poly a, const msrln_poly b)
{
    for (unsigned i = 0; i < MSRLN_N; i++) {
        c[i] = msrln_reduce(msrln_reduce((int64_t)a[i] * b[i]));
    }
}

void xoq_msrln_poly_mul_add(msrln_poly d, const msrln_poly a, const msrln_poly b,
                            const msrln_poly c)
{
    for (unsigned i = 0; i < MSRLN_N; i++) {
        d[i] = msrln_reduce(msrln_reduce((int64_t)a[i] * b[i] + c[i]));
    }
}

void xoq_msrln_poly_scale(msrln_poly a, int32_t s)
{
    for (unsigned i = 0; i < MSRLN_N; i++) {
        a[i] *= s;
    }
}

void xoq_msrln_poly_reduce_twice(msrln_poly a)
{
    for (unsigned i = 0; i < MSRLN_N; i++) {
        a[i] = msrln_reduce(msrln_reduce(a[i]));
    }
}

void xoq_msrln_poly_correct(msrln_poly a)
{
    for (unsigned i = 0; i < MSRLN_N; i++) {
        int32_t x = a[i];
        x += (MSRLN_Q & (x >> 15)) - MSRLN_Q;
        x += MSRLN_Q & (x >> 15);
        a[i] = x;
    }
}
