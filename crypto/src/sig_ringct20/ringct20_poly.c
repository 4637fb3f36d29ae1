/* Vectors of 512 coefficients modulo q: arithmetic, packing, random vectors and the challenge
 * hash. */
#include <stdlib.h>
#include <string.h>

#include "ringct20_internal.h"
#include "xoq_random.h"

/* Handles vectors position by position: a product here is pointwise, and no coefficient carries
   into its neighbour. Results may stay unreduced, since products come out below 2q and unpacking
   yields any 14-bit field. Packing is where values become canonical, and hashing goes through
   packing, so a hash depends only on the coefficients mod q. The random and challenge vectors are
   made by unpacking bytes and reducing them. */
#define Q RINGCT20_Q
#define N RINGCT20_N
/* 2^36 mod q: turns the two Montgomery reductions of a product into a plain product. */
#define MONT_R2 3186u

void xoq_ringct20_poly_add(ringct20_poly_t *out, const ringct20_poly_t *x, const ringct20_poly_t *y)
{
    for (int i = 0; i < N; i++) {
        out->coeffs[i] = ringct20_reduce((uint32_t)x->coeffs[i] + y->coeffs[i]);
    }
}

void xoq_ringct20_poly_sub(ringct20_poly_t *out, const ringct20_poly_t *x, const ringct20_poly_t *y)
{
    for (int i = 0; i < N; i++) {
        /* Reducing y first and adding q keeps the unsigned difference from going below zero: x =
           0, y = 5 gives q - 5. */
        out->coeffs[i] =
            ringct20_reduce((uint32_t)x->coeffs[i] + Q - ringct20_reduce(y->coeffs[i]));
    }
}

void xoq_ringct20_poly_mul(ringct20_poly_t *out, const ringct20_poly_t *x, const ringct20_poly_t *y)
{
    for (int i = 0; i < N; i++) {
        /* y_mont is y * 2^18 mod q, so the 2^18 divided out by the second reduction cancels. Both
           inputs may be any 16-bit value, and the result is congruent to x * y but only below 2q,
           not below q. */
        const uint32_t y_mont = ringct20_mont((uint64_t)MONT_R2 * y->coeffs[i]);
        out->coeffs[i] = (uint16_t)ringct20_mont((uint64_t)x->coeffs[i] * y_mont);
    }
}

void xoq_ringct20_poly_inner(ringct20_poly_t *out, const ringct20_poly_t *x,
                             const ringct20_poly_t *y, size_t k)
{
    /* Each product is below 2q, so 32 bits hold the sum of far more terms than the 14 of the
       largest kind, and one reduction at the end is enough. */
    uint32_t acc[N] = {0};
    ringct20_poly_t prod;
    for (size_t j = 0; j < k; j++) {
        xoq_ringct20_poly_mul(&prod, &x[j], &y[j]);
        for (int i = 0; i < N; i++) {
            acc[i] += prod.coeffs[i];
        }
    }
    for (int i = 0; i < N; i++) {
        out->coeffs[i] = ringct20_reduce(acc[i]);
    }
    /* One operand is often a secret vector, so the products and sums are wiped too. */
    explicit_bzero(&prod, sizeof prod);
    explicit_bzero(acc, sizeof acc);
}

void xoq_ringct20_poly_pack(uint8_t out[RINGCT20_POLY_BYTES], const ringct20_poly_t *x)
{
    /* Four 14-bit coefficients make 56 bits, stored as seven bytes with the lowest first.
       Coefficient 1 starts at bit 14, so a value of 1 there sets byte 1 to 0x40. */
    for (int i = 0; i < N / 4; i++) {
        uint64_t acc = 0;
        for (int k = 0; k < 4; k++) {
            acc |= (uint64_t)ringct20_reduce(x->coeffs[4 * i + k]) << (14 * k);
        }
        for (int b = 0; b < 7; b++) {
            out[7 * i + b] = (uint8_t)(acc >> (8 * b));
        }
    }
}

void xoq_ringct20_poly_unpack(ringct20_poly_t *out, const uint8_t in[RINGCT20_POLY_BYTES])
{
    for (int i = 0; i < N / 4; i++) {
        uint64_t acc = 0;
        for (int b = 0; b < 7; b++) {
            acc |= (uint64_t)in[7 * i + b] << (8 * b);
        }
        for (int k = 0; k < 4; k++) {
            /* The field is stored as it stands, so outside bytes can yield values from q up to
               16383. Callers that need a canonical value reduce it themselves. */
            out->coeffs[4 * i + k] = (uint16_t)((acc >> (14 * k)) & 0x3FFFu);
        }
    }
}

int xoq_ringct20_poly_random(ringct20_poly_t *out)
{
    uint8_t bytes[RINGCT20_POLY_BYTES];
    const int rc = xoq_random_bytes(bytes, sizeof bytes);
    xoq_ringct20_poly_unpack(out, bytes);
    explicit_bzero(bytes, sizeof bytes);
    for (int i = 0; i < N; i++) {
        /* When the random source fails the vector is zeroed, so nothing from the unset buffer
           reaches the caller. */
        out->coeffs[i] = rc == 0 ? ringct20_reduce(out->coeffs[i]) : 0;
    }
    return rc == 0 ? 0 : -1;
}

int xoq_ringct20_poly_random_binary(ringct20_poly_t *out)
{
    /* Two draws of 32 bytes, each giving one bit to 256 coefficients. If either draw fails, the
       whole vector is set to zero. */
    uint8_t bytes[2][N / 16];
    const int rc =
        xoq_random_bytes(bytes[0], sizeof bytes[0]) || xoq_random_bytes(bytes[1], sizeof bytes[1]);
    for (int half = 0; half < 2; half++) {
        for (int i = 0; i < N / 2; i++) {
            const uint16_t bit = (uint16_t)((bytes[half][i / 8] >> (i % 8)) & 1u);
            out->coeffs[half * (N / 2) + i] = rc == 0 ? bit : 0;
        }
    }
    explicit_bzero(bytes, sizeof bytes);
    return rc == 0 ? 0 : -1;
}

void xoq_ringct20_poly_ones(ringct20_poly_t *out)
{
    for (int i = 0; i < N; i++) {
        out->coeffs[i] = 1;
    }
}

void xoq_ringct20_extend(ringct20_poly_t *out, const ringct20_poly_t *X, size_t k,
                         const ringct20_poly_t *v)
{
    for (size_t j = 0; j < k; j++) {
        for (int i = 0; i < N; i++) {
            out[j].coeffs[i] = (uint16_t)(2u * X[j].coeffs[i]);
        }
    }
    /* 3q - 2v equals q - 2v mod 2q but stays positive: v = 0 gives q, v = 1 gives q - 2 and v = q
       - 1 gives q + 2. */
    for (int i = 0; i < N; i++) {
        /* v may be an unreduced 14-bit field of outside bytes: reduce before doubling. */
        out[k].coeffs[i] = (uint16_t)((3u * Q - 2u * ringct20_reduce(v->coeffs[i])) % (2u * Q));
    }
}

void xoq_ringct20_polys_free(ringct20_poly_t *v, size_t n)
{
    if (v) {
        explicit_bzero(v, n * sizeof *v);
        free(v);
    }
}

int xoq_ringct20_hash_begin(Keccak_HashContext *ctx)
{
    /* The sponge takes its lengths in bits, hence the factor 8 here and in the updates below. */
    return Keccak_HashInitialize(ctx, 1088, 512, 8 * RINGCT20_POLY_BYTES, KECCAK_SUFFIX_SHA3) == 0
               ? 0
               : -1;
}

int xoq_ringct20_hash_poly(Keccak_HashContext *ctx, const ringct20_poly_t *x)
{
    uint8_t packed[RINGCT20_POLY_BYTES];
    xoq_ringct20_poly_pack(packed, x);
    return Keccak_HashUpdate(ctx, packed, 8u * sizeof packed) == 0 ? 0 : -1;
}

int xoq_ringct20_hash_bytes(Keccak_HashContext *ctx, const uint8_t *data, size_t len)
{
    /* An empty input leaves the sponge as it is, and data may then be NULL. */
    if (len == 0) {
        return 0;
    }
    return Keccak_HashUpdate(ctx, data, 8u * (uint64_t)len) == 0 ? 0 : -1;
}

int xoq_ringct20_hash_challenge(const Keccak_HashContext *prefix, ringct20_poly_t *c,
                                const ringct20_poly_t *pairs, size_t pair_count)
{
    /* Working on a copy leaves the prefix state unchanged, ready for the next challenge. */
    Keccak_HashContext ctx = *prefix;
    uint8_t out[RINGCT20_POLY_BYTES];
    int rc = 0;
    for (size_t i = 0; i < 2 * pair_count && rc == 0; i++) {
        rc = xoq_ringct20_hash_poly(&ctx, &pairs[i]);
    }
    if (rc == 0 && Keccak_HashFinal(&ctx, out) != 0) {
        rc = -1;
    }
    xoq_ringct20_poly_unpack(c, out);
    for (int i = 0; i < N; i++) {
        /* The hash output is split into 14-bit fields, which can exceed q. */
        c->coeffs[i] = ringct20_reduce(c->coeffs[i]);
    }
    return rc;
}
