/* Reconciliation: Bob sends 2 bits per coefficient of his approximation v that let Alice round
 * her close-by w to the same 256 key bits. Each key bit is carried by the four coefficients
 * i, i+256, i+512, i+768, decoded against the lattice D~4. Everything here chooses by masks, so
 * the time taken does not depend on the secret values. */
#include <string.h>

#include "msrln_poly.h"
#include "xoq_random.h"

#define Q MSRLN_Q

/* 1 when a < b, from the sign of the difference (operands stay far from overflow). */
static int32_t lt(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)(a - b) >> 31);
}

/* All ones when x is negative, else zero. */
static int32_t neg_mask(int32_t x)
{
    return x >> 31;
}

static int32_t abs32(int32_t x)
{
    const int32_t m = neg_mask(x);
    return (x ^ m) - m;
}

/* One group of the hint: the four coefficients x[i + 256j] and Bob's random bit. */
static void hint_group(msrln_poly r, const msrln_poly x, unsigned i, int32_t bit)
{
    int32_t alpha[4], beta[4], norm = 0;
    for (unsigned j = 0; j < 4; j++) {
        const int32_t y = 2 * x[i + 256 * j] - bit;
        alpha[j] = 4 - lt(y, 3073) - lt(y, 9217) - lt(y, 15362) - lt(y, 21506);
        beta[j] = 3 - lt(y, 6145) - lt(y, 12289) - lt(y, 18434);
        norm += abs32(2 * y - Q * alpha[j]);
    }
    const int32_t pick_alpha = neg_mask(norm - Q); /* all ones when norm < q */
    int32_t g[4];
    for (unsigned j = 0; j < 4; j++) {
        g[j] = (alpha[j] & pick_alpha) | (beta[j] & ~pick_alpha);
    }
    r[i] = (g[0] - g[3]) & 3;
    r[i + 256] = (g[1] - g[3]) & 3;
    r[i + 512] = (g[2] - g[3]) & 3;
    r[i + 768] = (2 * g[3] + (1 & ~pick_alpha)) & 3;
}

int xoq_msrln_hint(msrln_poly r, const msrln_poly x)
{
    uint8_t rnd[MSRLN_HINT_RANDOM_BYTES];

    if (xoq_random_bytes(rnd, sizeof rnd) != 0) {
        explicit_bzero(rnd, sizeof rnd);
        memset(r, 0, sizeof(msrln_poly));
        return 1;
    }
    for (unsigned i = 0; i < 256; i++) {
        hint_group(r, x, i, (rnd[i >> 3] >> (i & 7)) & 1);
    }
    explicit_bzero(rnd, sizeof rnd);
    return 0;
}

/* Folds t by 8q towards zero when |t| > 4q and returns the absolute value. */
static int32_t fold_abs(int32_t t)
{
    const int32_t sign = neg_mask(t);
    const int32_t toward_zero = ((8 * Q) ^ sign) - sign; /* 8q with the sign of t */
    const int32_t far = neg_mask(4 * Q - abs32(t));      /* all ones when |t| > 4q */
    return abs32(t - (far & toward_zero));
}

void xoq_msrln_reconcile(uint8_t key[MSRLN_SHARED_KEY_BYTES], const msrln_poly x,
                         const msrln_poly r)
{
    memset(key, 0, MSRLN_SHARED_KEY_BYTES);
    for (unsigned i = 0; i < 256; i++) {
        const int32_t top = r[i + 768];
        const int32_t t0 = 8 * x[i] - (2 * r[i] + top) * Q;
        const int32_t t1 = 8 * x[i + 256] - (2 * r[i + 256] + top) * Q;
        const int32_t t2 = 8 * x[i + 512] - (2 * r[i + 512] + top) * Q;
        const int32_t t3 = 8 * x[i + 768] - top * Q;
        const int32_t norm = fold_abs(t0) + fold_abs(t1) + fold_abs(t2) + fold_abs(t3);
        const uint8_t bit = (uint8_t)(1 + neg_mask(8 * Q - norm)); /* 1 when norm <= 8q */
        key[i >> 3] |= (uint8_t)(bit << (i & 7));
    }
}
