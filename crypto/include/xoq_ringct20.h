#ifndef XOQ_RINGCT20_H
#define XOQ_RINGCT20_H

/* Linkable ring signatures over vectors of 512 coefficients modulo q = 12289, for rings of three
 * public keys, with the coin commitments and multi-input signatures built on the same vectors.
 *
 * This scheme gives no security: every product is coefficient-wise, so each coefficient of a
 * public key (and of a linking tag) is a subset sum of at most 14 known numbers and gives the
 * private key away, and the challenge chain does not bind the signer's response, so anyone can
 * make a signature that verifies. It exists for its key and signature formats only. Never rely
 * on it to prove anything.
 *
 * Keys and signatures in memory; their serialised forms live in xoq_enc_sig_ringct20.h. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define RINGCT20_Q 12289
#define RINGCT20_N 512
#define RINGCT20_POLY_BYTES 896u /* a packed vector: 14 bits per coefficient */
#define RINGCT20_UNPACKED_BYTES 1024u
#define RINGCT20_KIND_COUNT 3u
#define RINGCT20_RING_SIZE 3
#define RINGCT20_LIST_ENTRY_BYTES 900u /* u32 kind, packed public key */
#define RINGCT20_SEED_BYTES 32u
#define RINGCT20_COMPRESSED_BYTES 192u
#define RINGCT20_MSG_BYTES 32u
#define RINGCT20_MAX_VALUE_BYTES 64u /* a commitment's value: one bit per coefficient */

/* A vector, unpacked. Coefficients are below 2^16; most operations keep them below 2q. */
typedef struct ringct20_poly {
    uint16_t coeffs[RINGCT20_N];
} ringct20_poly_t;

/* A kind's sizes and its public matrices A and H (m - 1 unpacked vectors each, owned). */
typedef struct ringct20_params {
    uint32_t kind;
    int32_t m;
    int32_t secret_count; /* m - 1 */
    int32_t w;            /* ring size */
    ringct20_poly_t *A;
    ringct20_poly_t *H;
    uint64_t poly_bytes;     /* 896 */
    uint64_t unpacked_bytes; /* 1024 */
    uint64_t pk_bytes;
    uint64_t sk_bytes;
    uint64_t sig_bytes;
} ringct20_params_t;

/* A private or public key: the kind and its key bytes (owned). */
typedef struct ringct20_key {
    uint32_t kind;
    uint8_t *data;
} ringct20_key_t;

/* A signature: the kind, the signature bytes (owned) and their length. */
typedef struct ringct20_signature {
    uint32_t kind;
    uint8_t *sig_data;
    uint64_t sig_len;
} ringct20_signature_t;

/* ringct20_params_init fills *p for kind 0, 1 or 2 and returns true; false (and a zeroed record)
 * for any other kind or without memory. ringct20_params_free releases the matrices. */
bool ringct20_params_init(ringct20_params_t *p, uint32_t kind) XOQ_WUR;
void ringct20_params_free(ringct20_params_t *p);

/* Vector operations. Results of add, sub and inner are below q; mul is congruent to x * y and
 * below 2q. */
void xoq_ringct20_poly_add(ringct20_poly_t *out, const ringct20_poly_t *x,
                           const ringct20_poly_t *y);
void xoq_ringct20_poly_sub(ringct20_poly_t *out, const ringct20_poly_t *x,
                           const ringct20_poly_t *y);
void xoq_ringct20_poly_mul(ringct20_poly_t *out, const ringct20_poly_t *x,
                           const ringct20_poly_t *y);
void xoq_ringct20_poly_inner(ringct20_poly_t *out, const ringct20_poly_t *x,
                             const ringct20_poly_t *y, size_t k);
/* Packing reduces modulo q; unpacking gives the 14-bit fields as they are. */
void xoq_ringct20_poly_pack(uint8_t out[RINGCT20_POLY_BYTES], const ringct20_poly_t *x);
void xoq_ringct20_poly_unpack(ringct20_poly_t *out, const uint8_t in[RINGCT20_POLY_BYTES]);
/* Random vectors from xoq_random_bytes: 0, or -1 when the source fails (out then all zero). */
int xoq_ringct20_poly_random(ringct20_poly_t *out) XOQ_WUR;
int xoq_ringct20_poly_random_binary(ringct20_poly_t *out) XOQ_WUR;
void xoq_ringct20_poly_ones(ringct20_poly_t *out);

/* ringct20_keypair makes a key pair of the kind into both records, whose old bytes (if any) it
 * releases: 0, or -1 for an unknown kind, a failing random source or no memory (neither record
 * then holds bytes). */
int ringct20_keypair(ringct20_key_t *pub, ringct20_key_t *priv, uint32_t kind) XOQ_WUR;

/* The signing core: c0, the w * m responses t and the tag h of a signature of msg by the secret
 * s (m - 1 vectors) at ring position pi of the w ring vectors, with the m vectors u as the
 * signer's commitment. 0, or -1 when the random source fails or memory runs out. */
int ringct20_lrct_sign(const ringct20_params_t *p, ringct20_poly_t *c0, ringct20_poly_t *t,
                       ringct20_poly_t *h, const ringct20_poly_t *s, const ringct20_poly_t *ring,
                       int w, int pi, const ringct20_poly_t *u, const uint8_t *msg,
                       size_t msg_len) XOQ_WUR;
/* The verification core: 1 when the chain closes on c0, 0 when it does not or on no memory. */
int ringct20_lrct_verify(const ringct20_params_t *p, const ringct20_poly_t *c0,
                         const ringct20_poly_t *t, const ringct20_poly_t *h,
                         const ringct20_poly_t *ring, int w, const uint8_t *msg,
                         size_t msg_len) XOQ_WUR;

/* ringct20_sign_with_pbk_list signs with a ring whose other members come from list_bytes,
 * entries of RINGCT20_LIST_ENTRY_BYTES taken in order for the slots other than the signer's
 * randomly drawn one; w - 1 entries of the key's kind are enough. Replaces sig's bytes and sets
 * its kind to the key's. 0, or -1 when the list cannot fill the ring (logged), the key is
 * unusable or a resource fails. */
int ringct20_sign_with_pbk_list(ringct20_signature_t *sig, const uint8_t *msg, size_t msg_len,
                                const ringct20_key_t *priv, const uint8_t *list_bytes,
                                size_t list_size) XOQ_WUR;
/* ringct20_sign signs with a ring filled from fresh random public keys. 0, or -1. */
int ringct20_sign(ringct20_signature_t *sig, const uint8_t *msg, size_t msg_len,
                  const ringct20_key_t *priv) XOQ_WUR;
/* ringct20_verify: 0 when sig is a valid signature of msg by a ring holding pub, 1 when it is not
 * (or pub is not in its ring), -1 when sig is malformed or of another kind than pub. */
int ringct20_verify(const uint8_t *msg, size_t msg_len, const ringct20_signature_t *sig,
                    const ringct20_key_t *pub) XOQ_WUR;
/* ringct20_verify_with_pbk_list verifies against the ring of count list entries (count 0: the
 * signature's own ring): 0 valid, 1 invalid, -1 malformed or a list that does not fit. */
int ringct20_verify_with_pbk_list(const uint8_t *msg, size_t msg_len,
                                  const ringct20_signature_t *sig, const uint8_t *list_bytes,
                                  int count) XOQ_WUR;

/* One public key of a pool that ring members are picked from. */
typedef struct ringct20_pool_entry {
    uint32_t kind;
    const uint8_t *key; /* a packed public key */
} ringct20_pool_entry_t;

/* ringct20_pick_pbk_list fills the ring slots 0 .. wlen - 1 other than pi with distinct pool
 * entries of p's kind, drawn at random: 0, or -1 (logged) for an empty pool, a wlen above n / 2,
 * or when 3 * wlen draws did not find enough. */
int ringct20_pick_pbk_list(ringct20_poly_t *ring, const ringct20_params_t *p, int pi, int wlen,
                           const ringct20_pool_entry_t *pool, uint32_t n) XOQ_WUR;

/* Commitments: out = <X, Y> over k vectors plus the value's bit vector (transformed: its inverse
 * transform). -1 for a value longer than RINGCT20_MAX_VALUE_BYTES, else 0. */
int ringct20_commit(ringct20_poly_t *out, const ringct20_poly_t *x, const ringct20_poly_t *y,
                    size_t k, const uint8_t *value, size_t value_len) XOQ_WUR;
int ringct20_commit_transformed(ringct20_poly_t *out, const ringct20_poly_t *x,
                                const ringct20_poly_t *y, size_t k, const uint8_t *value,
                                size_t value_len) XOQ_WUR;

/* A coin: a public vector and its commitment. */
typedef struct ringct20_coin {
    ringct20_poly_t pub;
    ringct20_poly_t commitment;
} ringct20_coin_t;

/* ringct20_mint makes a coin of the value for the public vector, with its secret (k binary
 * vectors): 0, or -1 (random source, value too long). */
int ringct20_mint(ringct20_coin_t *coin, ringct20_poly_t *secret, const ringct20_poly_t *pub,
                  const ringct20_poly_t *A, size_t k, const uint8_t *value,
                  size_t value_len) XOQ_WUR;
/* ringct20_spend spends input coin pi of the w coins into a new coin of the value for out_pub;
 * the ring signature's c0, responses (w lists of k + 1), tag and ring (w vectors) are written
 * out. sk and ck are the signer's key secret and coin secret (k vectors each). 0, or -1. */
int ringct20_spend(ringct20_coin_t *out_coin, ringct20_poly_t *out_secret, ringct20_poly_t *c0,
                   ringct20_poly_t *t, ringct20_poly_t *h, ringct20_poly_t *ring,
                   const uint8_t *msg, size_t msg_len, const ringct20_coin_t *coins, int w, int pi,
                   const ringct20_poly_t *sk, const ringct20_poly_t *ck, const uint8_t *value,
                   size_t value_len, const ringct20_poly_t *out_pub, const ringct20_poly_t *A,
                   const ringct20_poly_t *H, size_t k) XOQ_WUR;
/* 1 when the spend's signature verifies on its ring, else 0. */
int ringct20_spend_verify(const ringct20_poly_t *c0, const ringct20_poly_t *t,
                          const ringct20_poly_t *h, const ringct20_poly_t *A,
                          const ringct20_poly_t *H, size_t k, const uint8_t *msg, size_t msg_len,
                          const ringct20_poly_t *ring, int w) XOQ_WUR;

/* Multi-input signatures: ni inputs signed at one ring position (1 to w) with one challenge
 * chain. secrets: ni lists of k = m - 1 vectors; ring: ni * w vectors, input by input; t: ni * w
 * * (k + 1) responses, input by input, then member by member; tags: ni vectors. 0 or -1 (also
 * for a position outside 1 to w); verification 1 valid, 0 invalid. */
int ringct20_mimo_sign(ringct20_poly_t *c0, ringct20_poly_t *t, ringct20_poly_t *tags,
                       const ringct20_poly_t *secrets, int ni, const ringct20_poly_t *A,
                       const ringct20_poly_t *H, size_t k, const ringct20_poly_t *ring, int w,
                       int position, const uint8_t *msg, size_t msg_len) XOQ_WUR;
int ringct20_mimo_verify(const ringct20_poly_t *c0, const ringct20_poly_t *t,
                         const ringct20_poly_t *tags, int ni, const ringct20_poly_t *A,
                         const ringct20_poly_t *H, size_t k, const ringct20_poly_t *ring, int w,
                         const uint8_t *msg, size_t msg_len) XOQ_WUR;

/* ringct20_gen_matrices draws k fresh uniform vectors each for A and H: 0, or -1 when the random
 * source fails. ringct20_print_matrices writes freshly drawn ones to standard output as the C
 * source of a matrix table; 0 or -1. */
int ringct20_gen_matrices(ringct20_poly_t *A, ringct20_poly_t *H, size_t k) XOQ_WUR;
int ringct20_print_matrices(size_t k) XOQ_WUR;

/* Samplers, encodings and transforms. */
/* Uniform coefficients below 5q, unreduced, from SHAKE128 of the seed and a block byte. */
void ringct20_poly_uniform(ringct20_poly_t *out, const uint8_t seed[RINGCT20_SEED_BYTES]);
/* Centred binomial coefficients plus q (q - 8 to q + 8) from SHAKE256 of seed, nonce, block. */
void ringct20_poly_sample(ringct20_poly_t *out, const uint8_t seed[RINGCT20_SEED_BYTES],
                          uint8_t nonce);
void ringct20_poly_compress(uint8_t out[RINGCT20_COMPRESSED_BYTES], const ringct20_poly_t *x);
void ringct20_poly_tomsg(uint8_t out[RINGCT20_MSG_BYTES], const ringct20_poly_t *x);
/* The 512-point transform and its inverse, in place; results congruent modulo q. */
void ringct20_poly_ntt(ringct20_poly_t *x);
void ringct20_poly_invntt(ringct20_poly_t *x);
/* out = x (.) inverse transform of the unit vector e_j (j below 512). */
void ringct20_poly_mul_monomial(ringct20_poly_t *out, const ringct20_poly_t *x, size_t j);
/* out = x - sum over i of r_i (.) inverse transform of e_(i + 1), component by component, for
 * lists of k vectors: out and x k vectors, r n lists of k (list by list); n below 511. */
void xoq_ringct20_poly_combine_monomials(ringct20_poly_t *out, const ringct20_poly_t *x,
                                         const ringct20_poly_t *r, size_t n, size_t k);
/* Multiplies every coefficient of the k vectors by factor, as 16-bit products, unreduced. */
void xoq_ringct20_poly_scale(ringct20_poly_t *x, size_t k, uint16_t factor);

/* Release the bytes of both key records (either may be NULL; private bytes wiped). */
void xoq_ringct20_keys_delete(ringct20_key_t *priv, ringct20_key_t *pub);
/* Release a record's bytes and the record itself. */
void xoq_ringct20_private_key_free(ringct20_key_t *priv);
void xoq_ringct20_public_key_free(ringct20_key_t *pub);
/* Release a signature's bytes; the record stays with the caller. */
void xoq_ringct20_signature_delete(ringct20_signature_t *sig);

XOQ_END_DECLS

#endif
