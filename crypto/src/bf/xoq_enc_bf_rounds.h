#ifndef XOQ_ENC_BF_ROUNDS_H
#define XOQ_ENC_BF_ROUNDS_H

/* Blowfish's sixteen rounds over OpenSSL's key schedule (BF_KEY: the 18 P words, then the four
 * S-boxes of 256 words), inlined so that a block costs no call. Each function runs up to
 * XOQ_BF_LANES independent blocks at once, round by round: a round of one block waits on four
 * S-box loads of the round before, and the other blocks' loads fill that wait. A block is its
 * two big-endian words x0[k], x1[k], replaced by the result as BF_encrypt and BF_decrypt do.
 * Callers pass a constant lane count, at most XOQ_BF_LANES, so the lane loops unroll and the
 * words stay in registers. */

#include "xoq_enc_bf_internal.h"

#define XOQ_BF_LANES 8

_Static_assert(BF_ROUNDS == 16, "the rounds below are the 16 of the P array");

#define XOQ_BF_INLINE static inline __attribute__((always_inline))

XOQ_BF_INLINE BF_LONG xoq_bf_f(const BF_LONG *s, BF_LONG x)
{
    return ((s[x >> 24] + s[0x100 + ((x >> 16) & 0xff)]) ^ s[0x200 + ((x >> 8) & 0xff)]) +
           s[0x300 + (x & 0xff)];
}

XOQ_BF_INLINE void xoq_bf_encrypt_lanes(const BF_KEY *ks, BF_LONG *x0, BF_LONG *x1, size_t lanes)
{
    const BF_LONG *p = ks->P, *s = ks->S;
    BF_LONG l[XOQ_BF_LANES], r[XOQ_BF_LANES];
    for (size_t k = 0; k < lanes; k++) {
        l[k] = x0[k] ^ p[0];
        r[k] = x1[k];
    }
    /* A lone chain waits on every round: the P word is mixed in before F is ready, and unrolled
     * it is a load at a fixed offset with no loop counter beside the chain. */
#pragma GCC unroll 8
    for (int i = 1; i < BF_ROUNDS; i += 2) {
        for (size_t k = 0; k < lanes; k++) {
            r[k] = (r[k] ^ p[i]) ^ xoq_bf_f(s, l[k]);
        }
        for (size_t k = 0; k < lanes; k++) {
            l[k] = (l[k] ^ p[i + 1]) ^ xoq_bf_f(s, r[k]);
        }
    }
    for (size_t k = 0; k < lanes; k++) {
        x0[k] = r[k] ^ p[BF_ROUNDS + 1];
        x1[k] = l[k];
    }
}

XOQ_BF_INLINE void xoq_bf_decrypt_lanes(const BF_KEY *ks, BF_LONG *x0, BF_LONG *x1, size_t lanes)
{
    const BF_LONG *p = ks->P, *s = ks->S;
    BF_LONG l[XOQ_BF_LANES], r[XOQ_BF_LANES];
    for (size_t k = 0; k < lanes; k++) {
        l[k] = x0[k] ^ p[BF_ROUNDS + 1];
        r[k] = x1[k];
    }
    for (int i = BF_ROUNDS; i > 0; i -= 2) {
        for (size_t k = 0; k < lanes; k++) {
            r[k] ^= p[i] ^ xoq_bf_f(s, l[k]);
        }
        for (size_t k = 0; k < lanes; k++) {
            l[k] ^= p[i - 1] ^ xoq_bf_f(s, r[k]);
        }
    }
    for (size_t k = 0; k < lanes; k++) {
        x0[k] = r[k] ^ p[0];
        x1[k] = l[k];
    }
}

#endif
