/* GF(p) and GF(p^2) for p751 = 2^372 * 3^239 - 1. Every sum, difference and product goes through
 * the same instructions whatever the values: carries and borrows become masks, never branches. */
#include <string.h>

#include "sidh_internal.h"

__extension__ typedef unsigned __int128 sidh_u128;

#define IM(x) ((x) + SIDH_NWORDS)

/* c = a + b + carry_in over n words; returns the carry out. */
static uint64_t add_words(const uint64_t *a, const uint64_t *b, uint64_t *c, int n)
{
    uint64_t carry = 0;
    for (int i = 0; i < n; i++) {
        const sidh_u128 s = (sidh_u128)a[i] + b[i] + carry;
        c[i] = (uint64_t)s;
        carry = (uint64_t)(s >> 64);
    }
    return carry;
}

/* c = a - b over n words; returns the borrow (0 or 1). */
static uint64_t sub_words(const uint64_t *a, const uint64_t *b, uint64_t *c, int n)
{
    uint64_t borrow = 0;
    for (int i = 0; i < n; i++) {
        const sidh_u128 d = (sidh_u128)a[i] - b[i] - borrow;
        c[i] = (uint64_t)d;
        borrow = (uint64_t)(d >> 64) & 1;
    }
    return borrow;
}

/* c = a + (m AND mask) for a mask of all zeros or all ones. */
static void add_masked(const uint64_t *a, const uint64_t *m, uint64_t mask, uint64_t *c)
{
    uint64_t t[SIDH_NWORDS];
    for (int i = 0; i < SIDH_NWORDS; i++) {
        t[i] = m[i] & mask;
    }
    (void)add_words(a, t, c, SIDH_NWORDS);
}

void xoq_sidh_fp_add(const sidh_fp a, const sidh_fp b, sidh_fp c)
{
    /* a + b < 4p < 2^768: no carry out of the top word */
    (void)add_words(a, b, c, SIDH_NWORDS);
    const uint64_t borrow = sub_words(c, xoq_sidh_p751x2, c, SIDH_NWORDS);
    add_masked(c, xoq_sidh_p751x2, 0 - borrow, c);
}

void xoq_sidh_fp_sub(const sidh_fp a, const sidh_fp b, sidh_fp c)
{
    const uint64_t borrow = sub_words(a, b, c, SIDH_NWORDS);
    add_masked(c, xoq_sidh_p751x2, 0 - borrow, c);
}

/* [0, 2p) into [0, p). */
static void fp_correct(const sidh_fp a, sidh_fp c)
{
    const uint64_t borrow = sub_words(a, xoq_sidh_p751, c, SIDH_NWORDS);
    add_masked(c, xoq_sidh_p751, 0 - borrow, c);
}

/* Montgomery reduction of a 24-word t < 4p^2: c = t / R mod p in [0, 2p). As p = -1 mod 2^64,
 * each step's multiplier is the current low word itself, and adding it times p clears that word
 * while adding it times p + 1, whose low five words are zero. */
static void fp_reduce(uint64_t t[2 * SIDH_NWORDS + 1], sidh_fp c)
{
    t[2 * SIDH_NWORDS] = 0;
    for (int i = 0; i < SIDH_NWORDS; i++) {
        const uint64_t m = t[i];
        uint64_t carry = 0;
        for (int j = 5; j < SIDH_NWORDS; j++) {
            const sidh_u128 s = (sidh_u128)m * xoq_sidh_p751p1[j] + t[i + j] + carry;
            t[i + j] = (uint64_t)s;
            carry = (uint64_t)(s >> 64);
        }
        for (int k = i + SIDH_NWORDS; k <= 2 * SIDH_NWORDS; k++) {
            const sidh_u128 s = (sidh_u128)t[k] + carry;
            t[k] = (uint64_t)s;
            carry = (uint64_t)(s >> 64);
        }
    }
    memcpy(c, t + SIDH_NWORDS, sizeof(sidh_fp));
}

void xoq_sidh_fp_mul(const sidh_fp a, const sidh_fp b, sidh_fp c)
{
    uint64_t t[2 * SIDH_NWORDS + 1] = {0};
    for (int i = 0; i < SIDH_NWORDS; i++) {
        uint64_t carry = 0;
        for (int j = 0; j < SIDH_NWORDS; j++) {
            const sidh_u128 s = (sidh_u128)a[i] * b[j] + t[i + j] + carry;
            t[i + j] = (uint64_t)s;
            carry = (uint64_t)(s >> 64);
        }
        t[i + SIDH_NWORDS] = carry;
    }
    fp_reduce(t, c);
}

/* a^(p-2): Fermat's inversion. The exponent is public, so walking its bits may branch. */
void xoq_sidh_fp_inv(const sidh_fp a, sidh_fp c)
{
    sidh_fp e;
    const sidh_fp two = {2};
    (void)sub_words(xoq_sidh_p751, two, e, SIDH_NWORDS);
    sidh_fp base;
    sidh_fp r;
    memcpy(base, a, sizeof base);
    memcpy(r, xoq_sidh_mont_one, sizeof r);
    for (int bit = 64 * SIDH_NWORDS - 1; bit >= 0; bit--) {
        xoq_sidh_fp_mul(r, r, r);
        if ((e[bit / 64] >> (bit % 64)) & 1) {
            xoq_sidh_fp_mul(r, base, r);
        }
    }
    memcpy(c, r, sizeof r);
}

void xoq_sidh_fp2_copy(const sidh_fp2 a, sidh_fp2 c)
{
    memmove(c, a, sizeof(sidh_fp2));
}

void xoq_sidh_fp2_set_one(sidh_fp2 c)
{
    memcpy(c, xoq_sidh_mont_one, sizeof(sidh_fp));
    memset(IM(c), 0, sizeof(sidh_fp));
}

void xoq_sidh_fp2_add(const sidh_fp2 a, const sidh_fp2 b, sidh_fp2 c)
{
    xoq_sidh_fp_add(a, b, c);
    xoq_sidh_fp_add(IM(a), IM(b), IM(c));
}

void xoq_sidh_fp2_sub(const sidh_fp2 a, const sidh_fp2 b, sidh_fp2 c)
{
    xoq_sidh_fp_sub(a, b, c);
    xoq_sidh_fp_sub(IM(a), IM(b), IM(c));
}

/* Three products: (a0 + a1 i)(b0 + b1 i) = a0 b0 - a1 b1 + ((a0 + a1)(b0 + b1) - a0 b0 - a1 b1) i
 */
void xoq_sidh_fp2_mul(const sidh_fp2 a, const sidh_fp2 b, sidh_fp2 c)
{
    sidh_fp t0, t1, s0, s1;
    xoq_sidh_fp_mul(a, b, t0);
    xoq_sidh_fp_mul(IM(a), IM(b), t1);
    xoq_sidh_fp_add(a, IM(a), s0);
    xoq_sidh_fp_add(b, IM(b), s1);
    xoq_sidh_fp_mul(s0, s1, s0);
    xoq_sidh_fp_sub(t0, t1, c);
    xoq_sidh_fp_sub(s0, t0, s0);
    xoq_sidh_fp_sub(s0, t1, IM(c));
}

/* (a0 + a1 i)^2 = (a0 + a1)(a0 - a1) + 2 a0 a1 i */
void xoq_sidh_fp2_sqr(const sidh_fp2 a, sidh_fp2 c)
{
    sidh_fp s, d, twice;
    xoq_sidh_fp_add(a, IM(a), s);
    xoq_sidh_fp_sub(a, IM(a), d);
    xoq_sidh_fp_add(a, a, twice);
    xoq_sidh_fp_mul(twice, IM(a), IM(c));
    xoq_sidh_fp_mul(s, d, c);
}

/* 1 / (a0 + a1 i) = (a0 - a1 i) / (a0^2 + a1^2) */
void xoq_sidh_fp2_inv(const sidh_fp2 a, sidh_fp2 c)
{
    sidh_fp n, t;
    const sidh_fp zero = {0};
    xoq_sidh_fp_mul(a, a, n);
    xoq_sidh_fp_mul(IM(a), IM(a), t);
    xoq_sidh_fp_add(n, t, n);
    xoq_sidh_fp_inv(n, n);
    xoq_sidh_fp_sub(zero, IM(a), t);
    xoq_sidh_fp_mul(a, n, c);
    xoq_sidh_fp_mul(t, n, IM(c));
}

static void fp_encode(const sidh_fp a, uint8_t out[SIDH_FP_BYTES])
{
    const sidh_fp one = {1};
    sidh_fp t;
    xoq_sidh_fp_mul(a, one, t); /* out of Montgomery form */
    fp_correct(t, t);
    for (int i = 0; i < SIDH_FP_BYTES; i++) {
        out[i] = (uint8_t)(t[i / 8] >> (8 * (i % 8)));
    }
}

static void fp_decode(const uint8_t in[SIDH_FP_BYTES], sidh_fp c)
{
    sidh_fp t = {0};
    for (int i = 0; i < SIDH_FP_BYTES; i++) {
        t[i / 8] |= (uint64_t)in[i] << (8 * (i % 8));
    }
    /* t < 2^752 < 3p, so one product with R^2 lands in [0, 2p) again */
    xoq_sidh_fp_mul(t, xoq_sidh_mont_r2, c);
}

void xoq_sidh_fp2_encode(const sidh_fp2 a, uint8_t out[SIDH_FP2_BYTES])
{
    fp_encode(a, out);
    fp_encode(IM(a), out + SIDH_FP_BYTES);
}

void xoq_sidh_fp2_decode(const uint8_t in[SIDH_FP2_BYTES], sidh_fp2 c)
{
    fp_decode(in, c);
    fp_decode(in + SIDH_FP_BYTES, IM(c));
}

static void fp2_cswap(sidh_fp2 a, sidh_fp2 b, uint64_t mask)
{
    for (int i = 0; i < 2 * SIDH_NWORDS; i++) {
        const uint64_t d = (a[i] ^ b[i]) & mask;
        a[i] ^= d;
        b[i] ^= d;
    }
}

void xoq_sidh_point_cswap(sidh_point *a, sidh_point *b, uint64_t swap)
{
    const uint64_t mask = 0 - swap;
    fp2_cswap(a->X, b->X, mask);
    fp2_cswap(a->Z, b->Z, mask);
}
