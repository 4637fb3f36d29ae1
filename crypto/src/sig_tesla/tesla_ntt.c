/* Montgomery and Barrett reductions, the twiddle tables and the negacyclic transform. */
#include <stdlib.h>

#include "tesla_internal.h"

/* Wide enough that no product of the reductions can overflow. */
__extension__ typedef __int128 wide_t;

/* psi: a primitive 2n-th root of unity mod q, per kind. */
static const uint32_t tesla_psi[TESLA_KIND_COUNT] = {3768668u, 207446u, 5216957u, 250428822u,
                                                     376892449u};

int64_t tesla_reduce(const tesla_param_t *p, int64_t a)
{
    /* u is chosen so that a + u*q is divisible by 2^32, which needs q_inv to be -1/q modulo 2^32.
       The shift then yields a value congruent to a * 2^-32, not necessarily below q. */
    const uint64_t u = ((uint64_t)a * p->q_inv) & 0xFFFFFFFFu;
    return (int64_t)(((wide_t)a + (wide_t)u * p->q) >> 32);
}

int64_t tesla_barr_reduce(const tesla_param_t *p, int64_t a)
{
    /* quot approximates a / q by a multiplication and a shift. Whatever its error, the result
       stays congruent to a, because only a multiple of q is subtracted. */
    const int64_t quot = (int64_t)(((wide_t)a * p->barr_mult) >> p->barr_div);
    return a - quot * (int64_t)p->q;
}

static uint64_t pow_mod(uint64_t base, uint64_t e, uint64_t q)
{
    /* Square and multiply: for e = 5, binary 101, r takes in base and then base^4. Products fit 64
       bits while q is at most 2^32. */
    uint64_t r = 1 % q;
    base %= q;
    while (e) {
        if (e & 1) {
            r = r * base % q;
        }
        base = base * base % q;
        e >>= 1;
    }
    return r;
}

static uint32_t bit_reverse(uint32_t v, uint32_t bits)
{
    uint32_t r = 0;
    for (uint32_t i = 0; i < bits; i++) {
        /* With 3 bits, 1 becomes 4 and 6 becomes 3. */
        r |= ((v >> i) & 1u) << (bits - 1 - i);
    }
    return r;
}

/* x * 2^32 mod q, the Montgomery form the butterflies expect. */
static int64_t to_mont(uint64_t x, uint64_t q)
{
    return (int64_t)((x << 32) % q);
}

static void fill_twiddles(tesla_ctx_t *ctx)
{
    const uint32_t n = ctx->p.n, lg = ctx->p.log2_n;
    const uint64_t q = ctx->p.q, psi = tesla_psi[ctx->p.kind], two_n = 2ull * n;
    for (uint32_t i = 0; i + 1 < n; i++) {
        /* The table follows the order in which tesla_ntt consumes it. For n = 8 it begins with
           psi^4, then psi^2 and psi^6. */
        ctx->zeta[i] = to_mont(pow_mod(psi, bit_reverse(i + 1, lg), q), q);
    }
    /* The transform has 1 + 2 + ... + n/2 = n - 1 blocks, so it doesn't read this last entry. */
    ctx->zeta[n - 1] = to_mont(1, q);
    uint32_t idx = 0;
    for (uint32_t s = 0; s < lg; s++) {
        for (uint32_t j = 0; j < (n >> (s + 1)); j++) {
            /* e is the exponent the forward transform used for the same block, and 2n - e inverts
               it. For n = 8 the first stage has e = 1, 5, 3, 7 and so stores powers 15, 11, 13, 9. */
            const uint64_t e = ((uint64_t)1 << s) * (2ull * bit_reverse(j, lg - 1 - s) + 1);
            ctx->zeta_inv[idx++] = to_mont(pow_mod(psi, (two_n - e % two_n) % two_n, q), q);
        }
    }
    ctx->zeta_inv[n - 1] = -to_mont(1, q);
}

int xoq_tesla_ctx_open(tesla_ctx_t *ctx, uint32_t kind)
{
    /* Cleared first so that closing works after any failure, even when just one table was
       allocated. */
    ctx->zeta = ctx->zeta_inv = NULL;
    if (!tesla_params_init(&ctx->p, kind)) {
        return -1;
    }
    ctx->zeta = calloc(ctx->p.n, sizeof *ctx->zeta);
    ctx->zeta_inv = calloc(ctx->p.n, sizeof *ctx->zeta_inv);
    if (!ctx->zeta || !ctx->zeta_inv) {
        xoq_tesla_ctx_close(ctx);
        return -1;
    }
    fill_twiddles(ctx);
    return 0;
}

void xoq_tesla_ctx_close(tesla_ctx_t *ctx)
{
    free(ctx->zeta);
    free(ctx->zeta_inv);
    ctx->zeta = ctx->zeta_inv = NULL;
}

void tesla_ntt(const tesla_ctx_t *ctx, int64_t *x)
{
    const tesla_param_t *p = &ctx->p;
    const int64_t q = p->q;
    const bool wide = p->kind == 4;
    uint32_t w_idx = 0;
    for (uint32_t b = p->n / 2; b >= 1; b >>= 1) {
        for (uint32_t start = 0; start < p->n; start += 2 * b) {
            const int64_t w = ctx->zeta[w_idx++];
            for (uint32_t j = start; j < start + b; j++) {
                /* The twiddle's factor 2^32 cancels the reduction's 2^-32, leaving the plain
                   product modulo q. */
                int64_t t = tesla_reduce(p, w * x[j + b]);
                if (wide) {
                    t = tesla_barr_reduce(p, t);
                    /* The upper half is written first because both results need the old x[j]. */
                    x[j + b] = tesla_barr_reduce(p, x[j] + 2 * q - t);
                    x[j] = tesla_barr_reduce(p, x[j] + t);
                } else {
                    x[j + b] = x[j] + q - t;
                    x[j] = x[j] + t;
                }
            }
        }
    }
}

/* Whether the sums of a stage (0 = half-size 1) are Barrett-reduced: every stage for the
 * kinds whose values would otherwise outgrow the products, every second one for the rest. */
static bool inv_stage_reduces(uint32_t kind, uint32_t stage)
{
    if (kind == 0 || kind == 4) {
        return true;
    }
    /* Sums go unreduced for one stage at most: stage 0 lets them grow, stage 1 reduces them. */
    return (stage & 1u) == 1u;
}

void tesla_nttinv(const tesla_ctx_t *ctx, int64_t *x)
{
    const tesla_param_t *p = &ctx->p;
    const int64_t q = p->q;
    uint32_t w_idx = 0, stage = 0;
    /* Block sizes run opposite to tesla_ntt, from 1 up to n/2. No division by n takes place, so
       undoing a forward transform here leaves each coefficient multiplied by n modulo q. */
    for (uint32_t b = 1; b < p->n; b <<= 1, stage++) {
        const bool reduce_sum = inv_stage_reduces(p->kind, stage);
        for (uint32_t start = 0; start < p->n; start += 2 * b) {
            const int64_t w = ctx->zeta_inv[w_idx++];
            for (uint32_t j = start; j < start + b; j++) {
                const int64_t a = x[j], c = x[j + b];
                x[j] = reduce_sum ? tesla_barr_reduce(p, a + c) : a + c;
                /* Adding 2q leaves the residue unchanged and keeps the difference from going
                   negative while c is at most a + 2q. */
                int64_t prod = tesla_reduce(p, w * (a + 2 * q - c));
                if (p->kind == 4) {
                    prod = tesla_barr_reduce(p, prod);
                }
                x[j + b] = prod;
            }
        }
    }
}
