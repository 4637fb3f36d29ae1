/* The public polynomials from seed_a and the masking polynomial y, both by rejection from cSHAKE
 * output. Values are read with only the bytes their kept bits need, so no read passes the end
 * of the XOF buffer. */
#include <stdlib.h>
#include <string.h>

#include "tesla_internal.h"
#include "xoq_sp800_185.h"

/* Turns 32-byte seeds into polynomials by drawing cSHAKE bytes, cutting them to a fixed number of
   bits and dropping values out of range. tesla_poly_uniform fills all k rows of a from the public
   seed, and tesla_sample_y fills one y from a secret seed and a nonce. Both start with a block
   sized by the parameters and fetch blocks of one rate while values are still lacking, each under
   the next customisation number. */
#define RATE128 168u
#define RATE256 136u

static uint32_t read_le(const uint8_t *b, uint32_t bytes)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < bytes; i++) {
        v |= (uint32_t)b[i] << (8 * i);
    }
    return v;
}

int tesla_poly_uniform(const tesla_ctx_t *ctx, int64_t *a, const uint8_t seed_a[32])
{
    const tesla_param_t *p = &ctx->p;
    /* nb is the whole bytes needed for q_log bits: 23 bits would take 3 bytes. */
    const uint32_t nb = (p->q_log + 7) / 8, total = p->k * p->n;
    const uint32_t mask = (uint32_t)(((uint64_t)1 << p->q_log) - 1);
    uint8_t *buf = malloc((size_t)RATE128 * p->gen_a);
    if (!buf) {
        return -1;
    }
    uint16_t custom = 0;
    uint32_t avail = RATE128 * p->gen_a, pos = 0, taken = 0;
    cshake128_custom16(buf, avail, custom++, seed_a, 32);
    while (taken < total) {
        /* Candidates are read in groups of four, and a tail too short for a group is dropped. With
           nb = 3 a 168-byte block is read up to pos = 156 and refilled at 168. The grouping
           decides which bytes are used, so changing it would change a for existing keys. */
        if (pos > avail - 4 * nb) {
            avail = RATE128;
            cshake128_custom16(buf, avail, custom++, seed_a, 32);
            pos = 0;
        }
        for (uint32_t i = 0; i < 4; i++) {
            const uint32_t cand = read_le(buf + pos + i * nb, nb) & mask;
            /* Values from q upwards are dropped, not reduced, because reducing would favour small
               results. The second test stops a group that runs past the last coefficient. */
            if (cand < p->q && taken < total) {
                a[taken++] = tesla_reduce(p, (int64_t)cand * p->r2_invn);
            }
        }
        pos += 4 * nb;
    }
    free(buf);
    return 0;
}

/* The kinds tested here must be those for which tesla_sample_y picks RATE128. */
static void sample_y_block(const tesla_param_t *p, uint8_t *buf, uint32_t len, uint16_t custom,
                           const uint8_t r[32])
{
    if (p->kind == 0 || p->kind == 3) {
        cshake128_custom16(buf, len, custom, r, 32);
    } else {
        cshake256_custom16(buf, len, custom, r, 32);
    }
}

int tesla_sample_y(const tesla_ctx_t *ctx, int64_t *y, const uint8_t r[32], uint8_t nonce)
{
    const tesla_param_t *p = &ctx->p;
    const uint32_t step = 3, rate = (p->kind == 0 || p->kind == 3) ? RATE128 : RATE256;
    const uint32_t mask = (uint32_t)(((uint64_t)1 << (p->b_bits + 1)) - 1);
    uint8_t *buf = malloc((size_t)step * p->n);
    if (!buf) {
        return -1;
    }
    /* The nonce fills the high byte and the block number the low one: nonce 2 uses 0x0200, then
       0x0201. */
    uint16_t custom = (uint16_t)(nonce << 8);
    uint32_t avail = step * p->n, pos = 0, i = 0;
    sample_y_block(p, buf, avail, custom++, r);
    while (i < p->n) {
        if (pos >= avail) {
            /* Only whole 3-byte values are used: 135 of 136 bytes, or all 168. */
            avail = step * (rate / step);
            sample_y_block(p, buf, rate, custom++, r);
            pos = 0;
        }
        const int64_t v = (int64_t)(read_le(buf + pos, step) & mask) - p->b;
        /* Keeps y within -b..b. With b_bits = 3 and b = 7 the masked values 0..15 become -7..8,
           and 8 is dropped. */
        if (v != (int64_t)p->b + 1) {
            y[i++] = v;
        }
        pos += step;
    }
    /* y masks the secret in z: its source bytes go the way of secrets. */
    explicit_bzero(buf, (size_t)step * p->n);
    free(buf);
    return 0;
}
