/* Samplers, the 3-bit compression, message decoding and the 512-point transform. */
#include <string.h>

#include "ringct20_internal.h"
#include "xoq_keccak_compact.h"

/* Expands seeds into vectors with SHAKE, rounds coefficients to 3 bits, reads message bits back
   from a vector and runs the transform in both directions. Both samplers work in 8 blocks of 64
   coefficients and hash the block number with the seed, so each block has its own stream. The two
   transforms share their steps on 32-bit words and differ in the tables and in where the factors
   are applied. The monomial products transform a unit vector and multiply by it pointwise. */
#define Q RINGCT20_Q
#define N RINGCT20_N
#define SHAKE128_BLOCK 168
/* The largest multiple of q that fits in 16 bits. Rejecting values from here on leaves five
   candidates for each residue, so no residue is favoured. */
#define UNIFORM_BOUND (5u * Q)
#define BLOCKS 8
#define PER_BLOCK (N / BLOCKS)

void ringct20_poly_uniform(ringct20_poly_t *out, const uint8_t seed[RINGCT20_SEED_BYTES])
{
    uint8_t in[RINGCT20_SEED_BYTES + 1];
    uint8_t block[SHAKE128_BLOCK];
    uint64_t lanes[25];
    memcpy(in, seed, RINGCT20_SEED_BYTES);
    for (int b = 0; b < BLOCKS; b++) {
        memset(lanes, 0, sizeof lanes);
        in[RINGCT20_SEED_BYTES] = (uint8_t)b;
        shake128_absorb(lanes, in, sizeof in);
        int got = 0;
        while (got < PER_BLOCK) {
            shake128_squeeze_blocks(block, 1, lanes);
            /* A block holds 84 candidates for 64 places, so one squeeze is usually enough;
               otherwise the outer loop squeezes again. */
            for (int i = 0; i < SHAKE128_BLOCK / 2 && got < PER_BLOCK; i++) {
                const uint16_t v = (uint16_t)(block[2 * i] | block[2 * i + 1] << 8);
                if (v < UNIFORM_BOUND) {
                    /* Stored without reduction, so coefficients can be anything below 5q. */
                    out->coeffs[PER_BLOCK * b + got++] = v;
                }
            }
        }
    }
    explicit_bzero(lanes, sizeof lanes);
    explicit_bzero(block, sizeof block);
    explicit_bzero(in, sizeof in);
}

static int popcount8(uint8_t x)
{
    int n = 0;
    /* x & (x - 1) clears the lowest set bit, so the loop runs once per set bit. */
    for (; x; x &= (uint8_t)(x - 1)) {
        n++;
    }
    return n;
}

void ringct20_poly_sample(ringct20_poly_t *out, const uint8_t seed[RINGCT20_SEED_BYTES],
                          uint8_t nonce)
{
    uint8_t in[RINGCT20_SEED_BYTES + 2];
    uint8_t buf[2 * PER_BLOCK];
    memcpy(in, seed, RINGCT20_SEED_BYTES);
    /* The nonce lets one seed give several independent vectors. */
    in[RINGCT20_SEED_BYTES] = nonce;
    for (int b = 0; b < BLOCKS; b++) {
        in[RINGCT20_SEED_BYTES + 1] = (uint8_t)b;
        shake256(buf, sizeof buf, in, sizeof in);
        for (int j = 0; j < PER_BLOCK; j++) {
            /* The difference of two bit counts lies between -8 and 8. Adding q keeps it unsigned,
               so the result runs from q - 8 to q + 8. */
            out->coeffs[PER_BLOCK * b + j] =
                (uint16_t)(popcount8(buf[2 * j]) - popcount8(buf[2 * j + 1]) + Q);
        }
    }
    explicit_bzero(buf, sizeof buf);
    explicit_bzero(in, sizeof in);
}

void ringct20_poly_compress(uint8_t out[RINGCT20_COMPRESSED_BYTES], const ringct20_poly_t *x)
{
    for (int g = 0; g < N / 8; g++) {
        uint32_t t[8];
        for (int i = 0; i < 8; i++) {
            /* Rounds 8x / q to the nearest integer. Values just below q round up to 8, and the
               mask wraps them to 0, the same class as small values. */
            t[i] = ((ringct20_reduce(x->coeffs[8 * g + i]) * 8u + Q / 2) / Q) & 7u;
        }
        /* Eight 3-bit values fill three bytes. t[2] and t[5] straddle byte borders, so each is
           split over two lines. */
        out[3 * g] = (uint8_t)(t[0] | t[1] << 3 | t[2] << 6);
        out[3 * g + 1] = (uint8_t)(t[2] >> 2 | t[3] << 1 | t[4] << 4 | t[5] << 7);
        out[3 * g + 2] = (uint8_t)(t[5] >> 1 | t[6] << 2 | t[7] << 5);
    }
}

static uint32_t distance_to_half(uint16_t x)
{
    const int32_t d = (int32_t)ringct20_reduce(x) - Q / 2;
    return (uint32_t)(d < 0 ? -d : d);
}

/* Bit i is carried twice, in coefficients i and i + 256, and is 1 when their distances to q / 2
   add up to less than q / 2. Two coefficients at q / 2 give 0 and set the bit; two zeros give
   about q and leave it clear. */
void ringct20_poly_tomsg(uint8_t out[RINGCT20_MSG_BYTES], const ringct20_poly_t *x)
{
    memset(out, 0, RINGCT20_MSG_BYTES);
    for (int i = 0; i < N / 2; i++) {
        const uint32_t d = distance_to_half(x->coeffs[i]) + distance_to_half(x->coeffs[i + N / 2]);
        if (d < Q / 2) {
            out[i / 8] |= (uint8_t)(1u << (i % 8));
        }
    }
}

static void bit_reverse(uint32_t *x)
{
    for (uint32_t i = 0; i < N; i++) {
        uint32_t r = 0;
        for (int b = 0; b < 9; b++) {
            r |= ((i >> b) & 1u) << (8 - b);
        }
        /* Each pair is swapped once, when seen from its smaller index; without the test the second
           visit would undo the swap. Index 1 pairs with 256, and 3 with 384. */
        if (i < r) {
            const uint32_t t = x[i];
            x[i] = x[r];
            x[r] = t;
        }
    }
}

static void butterflies(uint32_t *x, const uint16_t *twiddles)
{
    for (int level = 0; level < 9; level++) {
        const int dist = 1 << level;
        /* Sums are reduced on odd levels only, which saves divisions. The last level is 8, so its
           sums leave this function unreduced. */
        const bool reduce = level % 2 == 1;
        for (int s = 0; s < dist; s++) {
            /* The index restarts for each s and moves on once per group: level 0 reads 256 table
               entries, level 1 the first 128, and level 8 only the first. */
            int tw = 0;
            for (int j = s; j < N - 1; j += 2 * dist) {
                const uint32_t a = x[j];
                const uint32_t b = x[j + dist];
                /* Inputs below q keep b under a + 3q on every level; anything else is lifted
                 * by whole multiples of q, which the transform does not see. */
                int64_t diff = (int64_t)a + 3 * Q - (int64_t)b;
                if (diff < 0) {
                    diff += ((-diff) / Q + 1) * Q;
                }
                x[j] = reduce ? (a + b) % Q : a + b;
                x[j + dist] = ringct20_mont((uint64_t)twiddles[tw++] * (uint64_t)diff);
            }
        }
    }
}

static void factors(uint32_t *x, const uint16_t *f)
{
    for (int i = 0; i < N; i++) {
        /* The reduction divides by 2^18, so a table entry f acts as f / 2^18 mod q. */
        x[i] = ringct20_mont((uint64_t)x[i] * f[i]);
    }
}

static void load(uint32_t *w, const ringct20_poly_t *x)
{
    for (int i = 0; i < N; i++) {
        /* The butterflies count on inputs below q to keep their differences positive. */
        w[i] = ringct20_reduce(x->coeffs[i]);
    }
}

static void store(ringct20_poly_t *x, const uint32_t *w)
{
    for (int i = 0; i < N; i++) {
        x->coeffs[i] = (uint16_t)w[i];
    }
}

void ringct20_poly_ntt(ringct20_poly_t *x)
{
    uint32_t w[N];
    load(w, x);
    bit_reverse(w);
    butterflies(w, xoq_ringct20_twiddles_fwd);
    /* The forward direction applies its factors after the butterflies, the inverse before them.
       Each table fits only its own place. */
    factors(w, xoq_ringct20_factors_fwd);
    store(x, w);
}

void ringct20_poly_invntt(ringct20_poly_t *x)
{
    uint32_t w[N];
    load(w, x);
    bit_reverse(w);
    factors(w, xoq_ringct20_factors_inv);
    butterflies(w, xoq_ringct20_twiddles_inv);
    store(x, w);
}

static void transformed_unit(ringct20_poly_t *e, size_t j)
{
    memset(e, 0, sizeof *e);
    /* Only j mod 512 counts: 1 and 513 give the same vector. */
    e->coeffs[j % N] = 1;
    ringct20_poly_invntt(e);
}

void ringct20_poly_mul_monomial(ringct20_poly_t *out, const ringct20_poly_t *x, size_t j)
{
    ringct20_poly_t e;
    transformed_unit(&e, j);
    xoq_ringct20_poly_mul(out, x, &e);
}

/* Computes out[c] = x[c] minus the sum over i of r[i * k + c] times the transformed unit i + 1.
   With n = 2 and k = 3, out[1] is x[1] less r[1] times unit 1 and r[4] times unit 2. out may be x
   itself but must not overlap r, which is still read while out changes. */
void xoq_ringct20_poly_combine_monomials(ringct20_poly_t *out, const ringct20_poly_t *x,
                                         const ringct20_poly_t *r, size_t n, size_t k)
{
    ringct20_poly_t e, prod;
    for (size_t c = 0; c < k; c++) {
        out[c] = x[c];
    }
    for (size_t i = 0; i < n; i++) {
        transformed_unit(&e, i + 1);
        for (size_t c = 0; c < k; c++) {
            xoq_ringct20_poly_mul(&prod, &r[i * k + c], &e);
            xoq_ringct20_poly_sub(&out[c], &out[c], &prod);
        }
    }
}

void xoq_ringct20_poly_scale(ringct20_poly_t *x, size_t k, uint16_t factor)
{
    for (size_t c = 0; c < k; c++) {
        for (int i = 0; i < N; i++) {
            /* No reduction mod q: the product is cut to 16 bits, so coefficient times factor must
               stay below 65536. For coefficients below q that allows factors up to 5. */
            x[c].coeffs[i] = (uint16_t)(x[c].coeffs[i] * factor);
        }
    }
}
