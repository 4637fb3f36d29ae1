/* Products and sums of polynomials; the sparse products multiply by the challenge. */
#include <stdlib.h>
#include <string.h>

#include "tesla_internal.h"

/* Multiplies, adds and subtracts polynomials of n coefficients. Dense products run through the
   transform: tesla_poly_mul expects a in transformed form, multiplies coefficient by coefficient
   and transforms the result back. Products with the challenge need no transform, because only h of
   its coefficients are nonzero; sparse_mul adds up shifted copies of the other factor, and its
   three public wrappers differ in how a coefficient is read and whether the sum is reduced. */
void tesla_poly_ntt(const tesla_ctx_t *ctx, int64_t *out, const int64_t *x)
{
    memcpy(out, x, ctx->p.n * sizeof *out);
    tesla_ntt(ctx, out);
}

void tesla_poly_pointwise(const tesla_ctx_t *ctx, int64_t *out, const int64_t *a, const int64_t *x)
{
    for (uint32_t i = 0; i < ctx->p.n; i++) {
        out[i] = tesla_reduce(&ctx->p, a[i] * x[i]);
    }
}

void tesla_poly_mul(const tesla_ctx_t *ctx, int64_t *out, const int64_t *a, const int64_t *x)
{
    /* With one row x is transformed here. With more rows the caller passes x already transformed,
       so that public_products pays for that step once and not per row. */
    if (ctx->p.k == 1) {
        /* out doubles as the transform's scratch, so out may not alias a. */
        tesla_poly_ntt(ctx, out, x);
        tesla_poly_pointwise(ctx, out, a, out);
    } else {
        tesla_poly_pointwise(ctx, out, a, x);
    }
    tesla_nttinv(ctx, out);
}

void tesla_poly_add(const tesla_ctx_t *ctx, int64_t *out, const int64_t *x, const int64_t *y)
{
    for (uint32_t i = 0; i < ctx->p.n; i++) {
        out[i] = x[i] + y[i];
    }
}

void tesla_poly_sub(const tesla_ctx_t *ctx, int64_t *out, const int64_t *x, const int64_t *y)
{
    /* The added 2q vanishes modulo q; it only moves the value handed to the reduction upwards. */
    const int64_t lift = ctx->p.k == 1 ? 2 * (int64_t)ctx->p.q : 0;
    for (uint32_t i = 0; i < ctx->p.n; i++) {
        out[i] = tesla_barr_reduce(&ctx->p, x[i] + lift - y[i]);
    }
}

static int64_t coef16(const void *v, uint32_t i)
{
    const uint8_t *b = v;
    /* The casts restore the sign: bytes FD FF join to 0xFFFD, which reads as -3. */
    return (int16_t)(uint16_t)(b[2 * i] | (uint16_t)b[2 * i + 1] << 8);
}

static int64_t coef8(const void *v, uint32_t i)
{
    return (int8_t)((const uint8_t *)v)[i];
}

static int64_t coef64(const void *v, uint32_t i)
{
    return ((const int64_t *)v)[i];
}

/* out = sum of sign * x^pos * v mod (x^n + 1). */
static void sparse_mul(const tesla_param_t *p, int64_t *out, const void *v,
                       int64_t (*coef)(const void *, uint32_t), const tesla_challenge_t *c)
{
    const uint32_t n = p->n;
    memset(out, 0, n * sizeof *out);
    for (uint32_t i = 0; i < p->h; i++) {
        const uint32_t pos = c->pos[i];
        const int64_t sign = c->sign[i];
        for (uint32_t j = 0; j < pos; j++) {
            /* Terms pushed past x^(n-1) come back negated, because x^n = -1. With n = 8 and pos =
               3, out[0] takes -v[5] while out[3] takes +v[0], each times the sign. */
            out[j] -= sign * coef(v, j + n - pos);
        }
        for (uint32_t j = pos; j < n; j++) {
            out[j] += sign * coef(v, j - pos);
        }
    }
}

void tesla_sparse_mul16(const tesla_ctx_t *ctx, int64_t *out, const uint8_t *v,
                        const tesla_challenge_t *c)
{
    sparse_mul(&ctx->p, out, v, coef16, c);
}

void tesla_sparse_mul8(const tesla_ctx_t *ctx, int64_t *out, const uint8_t *v,
                       const tesla_challenge_t *c)
{
    sparse_mul(&ctx->p, out, v, coef8, c);
}

void tesla_sparse_mul32(const tesla_ctx_t *ctx, int64_t *out, const int64_t *t,
                        const tesla_challenge_t *c)
{
    sparse_mul(&ctx->p, out, t, coef64, c);
    /* Coefficients of t are q_log bits wide and h of them are summed, so this product is reduced.
       The products with the small secret values stay signed and unreduced. */
    for (uint32_t i = 0; i < ctx->p.n; i++) {
        out[i] = tesla_barr_reduce(&ctx->p, out[i]);
    }
}
