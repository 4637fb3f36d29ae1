#ifndef XOQ_RINGCT20_INTERNAL_H
#define XOQ_RINGCT20_INTERNAL_H

/* What the RingCT20 sources share: the compiled tables, the challenge hash and the chain that
 * single- and multi-input signatures both run. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_keccak.h"
#include "xoq_ringct20.h"

#define RINGCT20_LOG_TAG "xoq_enc_sig_ringct20"
/* A, then H, of kinds 2, 1, 0: 14 + 9 + 5 vectors each. */
#define RINGCT20_MATRIX_VECTORS 56

extern const uint8_t xoq_ringct20_matrices[RINGCT20_MATRIX_VECTORS][RINGCT20_POLY_BYTES];
extern const uint16_t xoq_ringct20_twiddles_fwd[256];
extern const uint16_t xoq_ringct20_twiddles_inv[256];
extern const uint16_t xoq_ringct20_factors_fwd[RINGCT20_N];
extern const uint16_t xoq_ringct20_factors_inv[RINGCT20_N];

/* The m of a kind (its secret vectors plus one), 0 for an unknown kind; and the byte sizes that
 * follow from it, 0 for an unknown kind. */
int32_t xoq_ringct20_kind_m(uint32_t kind);
static inline uint64_t xoq_ringct20_sk_bytes(uint32_t kind)
{
    const int32_t m = xoq_ringct20_kind_m(kind);
    return m ? (uint64_t)RINGCT20_POLY_BYTES * (uint64_t)(m - 1) : 0;
}
static inline uint64_t xoq_ringct20_sig_bytes(uint32_t kind)
{
    const int32_t m = xoq_ringct20_kind_m(kind);
    return m ? 8u + (uint64_t)RINGCT20_POLY_BYTES * (uint64_t)((m + 1) * RINGCT20_RING_SIZE + 2)
             : 0;
}

/* x mod q for any 16-bit value. */
static inline uint16_t ringct20_reduce(uint32_t x)
{
    return (uint16_t)(x % RINGCT20_Q);
}

/* Montgomery reduction with R = 2^18: congruent to z / R, below 2q for z below 2^18 q. */
static inline uint32_t ringct20_mont(uint64_t z)
{
    const uint64_t t = (z * 12287u) & ((1u << 18) - 1u);
    return (uint32_t)((z + t * RINGCT20_Q) >> 18);
}

/* The challenge hash: Keccak at rate 1088 / capacity 512, 7168 bits out, suffix 0x06. The
 * prefix common to every challenge of a signature is absorbed once and each challenge starts from
 * a copy. Calls return 0, or -1 when the sponge refuses. */
int xoq_ringct20_hash_begin(Keccak_HashContext *ctx);
/* Absorbs pack(x). */
int xoq_ringct20_hash_poly(Keccak_HashContext *ctx, const ringct20_poly_t *x);
int xoq_ringct20_hash_bytes(Keccak_HashContext *ctx, const uint8_t *data, size_t len);
/* c = the challenge over the prefix followed by pack of the 2 * pair_count vectors. */
int xoq_ringct20_hash_challenge(const Keccak_HashContext *prefix, ringct20_poly_t *c,
                                const ringct20_poly_t *pairs, size_t pair_count);

/* The extended vectors of one member or tag: 2X_1 .. 2X_k, (q - 2v) mod 2q. */
void xoq_ringct20_extend(ringct20_poly_t *out, const ringct20_poly_t *X, size_t k,
                         const ringct20_poly_t *v);

/* The challenge chain for ni inputs at ring position pi of w members with k = m - 1 secret
 * vectors each: ring ni * w vectors, secrets ni * k, u ni * (k + 1); writes c0, t (ni * w *
 * (k + 1)) and the tags. 0, or -1 on no memory or a failing random source. */
int xoq_ringct20_chain_sign(ringct20_poly_t *c0, ringct20_poly_t *t, ringct20_poly_t *tags,
                            const ringct20_poly_t *secrets, const ringct20_poly_t *u, int ni,
                            const ringct20_poly_t *A, const ringct20_poly_t *H, size_t k,
                            const ringct20_poly_t *ring, int w, int pi, const uint8_t *msg,
                            size_t msg_len);
/* 1 when the chain closes on c0, 0 when not or on no memory. */
int xoq_ringct20_chain_verify(const ringct20_poly_t *c0, const ringct20_poly_t *t,
                              const ringct20_poly_t *tags, int ni, const ringct20_poly_t *A,
                              const ringct20_poly_t *H, size_t k, const ringct20_poly_t *ring,
                              int w, const uint8_t *msg, size_t msg_len);

/* Wipes n vectors and frees them; NULL is ignored. */
void xoq_ringct20_polys_free(ringct20_poly_t *v, size_t n);

/* The value's bit vector, coefficient 8i + j = bit j of byte i. -1 above 64 bytes. */
int xoq_ringct20_value_bits(ringct20_poly_t *out, const uint8_t *value, size_t value_len);

#endif
