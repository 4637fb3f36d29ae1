/* Coefficient-wise arithmetic, sampling, packing and the message mapping of the NewHope core. */
#include <string.h>

#include "newhope_poly.h"
#include "xoq_keccak_compact.h"
#include "xoq_lendian.h"

/* Draws polynomials from seeds, combines them coefficient by coefficient, and turns them into
   bytes or message bits and back. The samplers leave coefficients lazily reduced, and the
   pointwise product takes them that way. Packing and message decoding pass through coeff_freeze
   first, so two forms of one residue give the same output. No call keeps state for the next. */
#define MONT_R2 3186 /* 2^36 mod q: turns the Montgomery product of two plain values plain */

static uint16_t coeff_freeze(uint16_t x)
{
    return (uint16_t)(x % NEWHOPE_Q);
}

/* |x mod q - q/2|. */
static uint16_t flipabs(uint16_t x)
{
    /* r lies in -6144..6144 and m is all ones exactly when r is negative, so the last line negates
       without a branch: x = 0 gives r = -6144, m = -1 and 6144. */
    const int16_t r = (int16_t)(coeff_freeze(x) - NEWHOPE_Q / 2);
    const int16_t m = (int16_t)(r >> 15);
    return (uint16_t)((r + m) ^ m);
}

void xoq_newhope_poly_mul_pointwise(newhope_poly *r, const newhope_poly *a, const newhope_poly *b)
{
    for (unsigned i = 0; i < NEWHOPE_N; i++) {
        /* Each reduction divides by 2^18, so the factor 2^36 cancels both. Folding it into b first
           keeps t at 13085 or less, which holds the second reduction's sum under 2^32 for any
           16-bit a. */
        const uint16_t t = newhope_montgomery_reduce((uint32_t)MONT_R2 * b->coeffs[i]);
        r->coeffs[i] = newhope_montgomery_reduce((uint32_t)a->coeffs[i] * t);
    }
}

void xoq_newhope_poly_add(newhope_poly *r, const newhope_poly *a, const newhope_poly *b)
{
    for (unsigned i = 0; i < NEWHOPE_N; i++) {
        r->coeffs[i] = (uint16_t)(((uint32_t)a->coeffs[i] + b->coeffs[i]) % NEWHOPE_Q);
    }
}

void xoq_newhope_poly_sub(newhope_poly *r, const newhope_poly *a, const newhope_poly *b)
{
    for (unsigned i = 0; i < NEWHOPE_N; i++) {
        /* The 3q term stops the unsigned difference from wrapping while b is at most a + 3q: 0 -
           16383 becomes 20484, then 8195. */
        r->coeffs[i] =
            (uint16_t)(((uint32_t)a->coeffs[i] + 3 * NEWHOPE_Q - b->coeffs[i]) % NEWHOPE_Q);
    }
}

void xoq_newhope_poly_uniform(newhope_poly *a, const uint8_t seed[NEWHOPE_SYMBYTES])
{
    uint8_t ext[NEWHOPE_SYMBYTES + 1];
    uint8_t buf[SHAKE128_RATE];
    uint64_t state[25];

    memcpy(ext, seed, NEWHOPE_SYMBYTES);
    /* Sixteen independent streams, one per block of 64 coefficients. */
    for (unsigned i = 0; i < NEWHOPE_N / 64; i++) {
        ext[NEWHOPE_SYMBYTES] = (uint8_t)i;
        memset(state, 0, sizeof state);
        shake128_absorb(state, ext, sizeof ext);
        unsigned ctr = 0;
        while (ctr < 64) {
            shake128_squeeze_blocks(buf, 1, state);
            for (unsigned j = 0; j < SHAKE128_RATE && ctr < 64; j += 2) {
                const uint16_t val = xoq_lendian_get16(buf + j);
                /* Below 5q = 61445 each residue has exactly five 16-bit values, so rejection
                   leaves no bias towards small residues. */
                if (val < 5 * NEWHOPE_Q) {
                    a->coeffs[64 * i + ctr++] = val;
                }
            }
        }
    }
}

static unsigned hamming_weight(uint8_t a)
{
    unsigned r = 0;
    for (unsigned i = 0; i < 8; i++) {
        r += (a >> i) & 1u;
    }
    return r;
}

void xoq_newhope_poly_sample(newhope_poly *r, const uint8_t seed[NEWHOPE_SYMBYTES], uint8_t nonce)
{
    uint8_t ext[NEWHOPE_SYMBYTES + 2];
    uint8_t buf[128];

    memcpy(ext, seed, NEWHOPE_SYMBYTES);
    ext[NEWHOPE_SYMBYTES] = nonce;
    for (unsigned i = 0; i < NEWHOPE_N / 64; i++) {
        ext[NEWHOPE_SYMBYTES + 1] = (uint8_t)i;
        shake256(buf, sizeof buf, ext, sizeof ext);
        for (unsigned j = 0; j < 64; j++) {
            /* The difference lies in -8..8 and q keeps it unsigned: 0xff and 0x01 give 12296,
               which stands for 7. */
            r->coeffs[64 * i + j] =
                (uint16_t)(hamming_weight(buf[2 * j]) + NEWHOPE_Q - hamming_weight(buf[2 * j + 1]));
        }
    }
    /* A plain memset just before the return could be optimised away, leaving noise material on the
       stack. */
    explicit_bzero(ext, sizeof ext);
    explicit_bzero(buf, sizeof buf);
}

void xoq_newhope_poly_tobytes(uint8_t r[NEWHOPE_POLY_BYTES], const newhope_poly *p)
{
    for (unsigned g = 0; g < NEWHOPE_N / 4; g++) {
        uint64_t w = 0;
        for (unsigned c = 0; c < 4; c++) {
            /* An unfrozen value of 2^14 or more would spill into the next 14-bit field through the
               OR. */
            w |= (uint64_t)coeff_freeze(p->coeffs[4 * g + c]) << (14 * c);
        }
        for (unsigned b = 0; b < 7; b++) {
            r[7 * g + b] = (uint8_t)(w >> (8 * b));
        }
    }
}

void xoq_newhope_poly_frombytes(newhope_poly *r, const uint8_t a[NEWHOPE_POLY_BYTES])
{
    for (unsigned g = 0; g < NEWHOPE_N / 4; g++) {
        uint64_t w = 0;
        for (unsigned b = 0; b < 7; b++) {
            w |= (uint64_t)a[7 * g + b] << (8 * b);
        }
        for (unsigned c = 0; c < 4; c++) {
            r->coeffs[4 * g + c] = (uint16_t)((w >> (14 * c)) & 0x3fff);
        }
    }
}

void xoq_newhope_poly_compress(uint8_t r[NEWHOPE_POLY_COMPRESSED_BYTES], const newhope_poly *p)
{
    for (unsigned i = 0, k = 0; i < NEWHOPE_N; i += 8, k += 3) {
        uint32_t t[8];
        for (unsigned j = 0; j < 8; j++) {
            t[j] = coeff_freeze(p->coeffs[i + j]);
            /* The mask wraps the rounding: x = 12288 gives 104448 / 12289 = 8, which becomes class
               0. */
            t[j] = ((t[j] << 3) + NEWHOPE_Q / 2) / NEWHOPE_Q & 7;
        }
        r[k] = (uint8_t)(t[0] | t[1] << 3 | t[2] << 6);
        r[k + 1] = (uint8_t)(t[2] >> 2 | t[3] << 1 | t[4] << 4 | t[5] << 7);
        r[k + 2] = (uint8_t)(t[5] >> 1 | t[6] << 2 | t[7] << 5);
    }
}

void xoq_newhope_poly_decompress(newhope_poly *r, const uint8_t a[NEWHOPE_POLY_COMPRESSED_BYTES])
{
    for (unsigned i = 0; i < NEWHOPE_N; i += 8, a += 3) {
        /* The eight 3-bit values as one 24-bit little-endian number. */
        const uint32_t w = (uint32_t)a[0] | (uint32_t)a[1] << 8 | (uint32_t)a[2] << 16;
        for (unsigned j = 0; j < 8; j++) {
            r->coeffs[i + j] = (uint16_t)((((w >> (3 * j)) & 7) * NEWHOPE_Q + 4) >> 3);
        }
    }
}

void xoq_newhope_poly_frommsg(newhope_poly *r, const uint8_t msg[NEWHOPE_SYMBYTES])
{
    for (unsigned i = 0; i < NEWHOPE_SYMBYTES; i++) {
        for (unsigned j = 0; j < 8; j++) {
            /* A set bit becomes 0xffff and a clear one 0, so no branch depends on the message. */
            const uint16_t mask = (uint16_t)(-((msg[i] >> j) & 1));
            for (unsigned copy = 0; copy < 4; copy++) {
                r->coeffs[8 * i + j + 256 * copy] = mask & (NEWHOPE_Q / 2);
            }
        }
    }
}

void xoq_newhope_poly_tomsg(uint8_t msg[NEWHOPE_SYMBYTES], const newhope_poly *x)
{
    memset(msg, 0, NEWHOPE_SYMBYTES);
    for (unsigned i = 0; i < 256; i++) {
        uint16_t t = 0;
        for (unsigned copy = 0; copy < 4; copy++) {
            /* Each distance is near 0 for a set bit and near 6144 for a clear one. The sum is at
               most 24576, so t - q fits 16 signed bits and its top bit is the sign. */
            t = (uint16_t)(t + flipabs(x->coeffs[i + 256 * copy]));
        }
        /* The top bit of t - q (16 bits) is set exactly when t < q. */
        t = (uint16_t)(t - NEWHOPE_Q) >> 15;
        msg[i >> 3] |= (uint8_t)(t << (i & 7));
    }
}
