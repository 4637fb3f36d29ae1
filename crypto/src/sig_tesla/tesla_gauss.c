/* The discrete Gaussian sampler for s and e: a binary Gaussian part from a cumulative table, a
 * uniform part below xi, and a Bernoulli acceptance. Random 64-bit words come from cSHAKE of the
 * seed, n at a time. */
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "tesla_internal.h"
#include "xoq_sp800_185.h"

#define CDT_MAX_ROWS 14
#define CDT_MAX_WORDS 3

/* The word stream: a buffer of n words refilled under the next customisation number. */
typedef struct gauss_stream {
    const tesla_param_t *p;
    const uint8_t *seed;
    uint8_t *bytes;
    uint32_t next;
    uint16_t custom;
} gauss_stream_t;

static void stream_refill(gauss_stream_t *st)
{
    const size_t len = (size_t)st->p->n * 8;
    if (st->p->kind == 0 || st->p->kind == 3) {
        cshake128_custom16(st->bytes, len, st->custom++, st->seed, 32);
    } else {
        cshake256_custom16(st->bytes, len, st->custom++, st->seed, 32);
    }
    st->next = 0;
}

static uint64_t stream_word(gauss_stream_t *st)
{
    /* The buffer is sized for a coefficient; a coefficient that needs more goes on into fresh
     * output rather than past the end. */
    if (st->next >= st->p->n) {
        stream_refill(st);
    }
    uint64_t w = 0;
    const uint8_t *b = st->bytes + (size_t)st->next++ * 8;
    for (int i = 7; i >= 0; i--) {
        w = w << 8 | b[i];
    }
    return w;
}

/* Row x holds sum_{i<=x} 2^-(i^2) in fixed point, most significant word first: 2 words with
 * 1.0 = 2^57 (kinds 0, 3) or 3 words with 1.0 = 2^41. Every term is a power of two above the
 * table's last bit, so the rows are exact. */
typedef struct cdt {
    uint32_t rows, words;
    uint64_t v[CDT_MAX_ROWS][CDT_MAX_WORDS];
} cdt_t;

static void cdt_fill(cdt_t *t, uint32_t kind)
{
    const bool narrow = kind == 0 || kind == 3;
    t->rows = narrow ? 12 : 14;
    t->words = narrow ? 2 : 3;
    const uint32_t one_bit = narrow ? 57 + 64 : 41 + 128;
    memset(t->v, 0, sizeof t->v);
    uint64_t acc[CDT_MAX_WORDS] = {0};
    for (uint32_t x = 0; x < t->rows; x++) {
        const uint32_t bit = one_bit - x * x;
        const uint32_t word = t->words - 1 - bit / 64;
        acc[word] |= (uint64_t)1 << (bit % 64);
        memcpy(t->v[x], acc, sizeof acc);
    }
}

/* Whether the words of r are at least row x of the table. */
static bool cdt_at_least(const cdt_t *t, const uint64_t *r, uint32_t x)
{
    for (uint32_t i = 0; i < t->words; i++) {
        if (r[i] != t->v[x][i]) {
            return r[i] > t->v[x][i];
        }
    }
    return true;
}

static const float tesla_xi[TESLA_KIND_COUNT] = {27.9988f, 9.9962f, 12.0f, 10.0f, 10.0f};

bool tesla_bernoulli(uint64_t w, int64_t x, uint32_t kind)
{
    if (kind >= TESLA_KIND_COUNT) {
        return false;
    }
    const double xi = tesla_xi[kind], xi2 = xi * xi;
    double prob = 4611686018427387904.0; /* 2^62 */
    for (int r = 0; r < 3; r++) {
        const double j = (double)((x >> (5 * r)) & 31);
        prob *= exp2(-(j * pow(32.0, r)) / xi2);
    }
    return (w & 0x3FFFFFFFFFFFFFFFull) < (uint64_t)(prob + 0.5);
}

/* The spare random bits that feed the uniform part and the sign. */
typedef struct bit_pool {
    uint64_t bits;
    int32_t left;
} bit_pool_t;

static uint64_t pool_take(gauss_stream_t *st, bit_pool_t *pool, int32_t count)
{
    if (pool->left < count) {
        pool->bits = stream_word(st);
        pool->left = 64;
    }
    const uint64_t v = pool->bits & (((uint64_t)1 << count) - 1);
    pool->bits >>= count;
    pool->left -= count;
    return v;
}

/* The binary Gaussian part; each draw also tops the pool up with 6 bits when it has room. */
static int64_t binary_gauss(gauss_stream_t *st, bit_pool_t *pool, const cdt_t *t)
{
    const uint64_t top_mask = t->words == 2 ? 0x03FFFFFFFFFFFFFFull : 0x000003FFFFFFFFFFull;
    uint64_t r[CDT_MAX_WORDS];
    do {
        for (uint32_t i = 0; i < t->words; i++) {
            r[i] = stream_word(st);
        }
        if (pool->left <= 64 - 6) {
            pool->bits = (pool->bits << 6) ^ ((r[0] >> 58) & 63);
            pool->left += 6;
        }
        r[0] &= top_mask;
    } while (r[0] > t->v[t->rows - 1][0]);
    int64_t x = 0;
    for (uint32_t i = 0; i < t->rows; i++) {
        x += cdt_at_least(t, r, i);
    }
    return x;
}

/* A uniform value below xi from 6-bit chunks (63 skipped) folded mod 7, times 4, plus 2 bits. */
static int64_t uniform_below_xi(gauss_stream_t *st, bit_pool_t *pool, float xi)
{
    int64_t u;
    do {
        uint64_t chunk;
        do {
            chunk = pool_take(st, pool, 6);
        } while (chunk == 63);
        u = (int64_t)((chunk % 7) << 2) + (int64_t)pool_take(st, pool, 2);
    } while ((float)u >= xi);
    return u;
}

/* The last unused bits of the pool, most recent first, moved to the top of a word: the top bit
 * decides whether a zero is kept, the one below it the sign. */
static uint64_t pool_top(gauss_stream_t *st, bit_pool_t *pool)
{
    if (pool->left == 0) {
        pool->bits = stream_word(st);
        pool->left = 64;
    }
    return pool->bits << (64 - pool->left);
}

static int64_t gauss_coefficient(gauss_stream_t *st, const cdt_t *t)
{
    const float xi = tesla_xi[st->p->kind];
    for (;;) {
        bit_pool_t pool = {stream_word(st), 64};
        int64_t u, z;
        do {
            const int64_t x = binary_gauss(st, &pool, t);
            u = uniform_below_xi(st, &pool, xi);
            z = u + (int64_t)(xi * (float)x);
        } while (!tesla_bernoulli(stream_word(st), u * (2 * z - u), st->p->kind));
        const uint64_t top = pool_top(st, &pool);
        if (z == 0 && (top >> 63) == 0) {
            continue;
        }
        return ((top << 1) >> 63) ? z : -z;
    }
}

int tesla_sample_gauss_poly(const tesla_ctx_t *ctx, int64_t *v, const uint8_t seed[32],
                            uint8_t nonce)
{
    const tesla_param_t *p = &ctx->p;
    gauss_stream_t st = {p, seed, malloc((size_t)p->n * 8), 0, (uint16_t)(nonce << 8)};
    if (!st.bytes) {
        return -1;
    }
    cdt_t table;
    cdt_fill(&table, p->kind);
    stream_refill(&st);
    for (uint32_t i = 0; i < p->n; i++) {
        if (st.next + 46 > p->n) {
            stream_refill(&st);
        }
        v[i] = gauss_coefficient(&st, &table);
    }
    explicit_bzero(st.bytes, (size_t)p->n * 8);
    free(st.bytes);
    return 0;
}
