#ifndef XOQ_BLISS_H
#define XOQ_BLISS_H

/* Lattice signatures over Z_q[x]/(x^n + 1) with a bimodal Gaussian and a greedy sign choice for
 * the challenge, in five built-in parameter kinds. Every random draw of key generation and
 * signing comes from a deterministic pool that expands a 64-byte seed with SHA3-512, so a seed
 * fixes a key pair byte for byte. Keys and signatures in memory; their serialised forms live in
 * xoq_enc_sig_bliss.h. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

typedef enum bliss_kind {
    BLISS_B_0 = 0, /* n 256, q 7681 */
    BLISS_B_1 = 1, /* n 512, q 12289, kinds 1 to 4 */
    BLISS_B_2 = 2,
    BLISS_B_3 = 3,
    BLISS_B_4 = 4
} bliss_kind_t;

#define BLISS_KIND_COUNT 5u
/* The largest n and kappa of the kinds, for buffers sized once. */
#define BLISS_MAX_N 512u
#define BLISS_MAX_KAPPA 39u
#define BLISS_SEED_BYTES 64u

/* Results of the scheme operations. */
#define BLISS_B_NO_ERROR 0
#define BLISS_B_NO_MEM (-1)
#define BLISS_B_BAD_BOUNDS (-2)
#define BLISS_B_BAD_KIND (-3)
/* Verification only: the signature does not belong to this public key's kind, or names a
 * challenge index outside the ring. */
#define BLISS_B_BAD_SIGNATURE (-4)
/* Verification only: the recomputed challenge differs. */
#define BLISS_B_MISMATCH 1

/* One row of the built-in table. q_inv, q2_inv and m are carried for reference only. */
typedef struct bliss_b_params {
    bliss_kind_t kind;
    uint32_t q;
    uint32_t n;
    uint32_t d;     /* low bits dropped from u */
    uint32_t mod_p; /* floor(2q / 2^d) */
    uint32_t q2;
    uint32_t q_inv;
    uint32_t q2_inv;
    uint32_t one_q2; /* (q + 2)^-1 mod 2q */
    uint32_t kappa;
    uint32_t b_inf;
    uint32_t b_l2; /* square of the L2 bound */
    uint32_t nz1;
    uint32_t nz2;
    uint32_t sigma;
    uint32_t M; /* bound on |v1|^2 + |v2|^2 */
    double m;
    const int32_t *w; /* psi^i mod q, n entries */
    const int32_t *r; /* -psi^i * n^-1 mod q, n entries */
    uint32_t ell;
    uint32_t precision;
} bliss_b_params_t;

/* Key and signature records; each owns its arrays of n (c: kappa) entries. */
typedef struct bliss_private_key {
    int32_t kind;
    int32_t *s1; /* f */
    int32_t *s2; /* 2g - 1 */
    int32_t *a;  /* the public polynomial in NTT form, in [0, q) */
} bliss_private_key_t;

typedef struct bliss_public_key {
    int32_t kind;
    int32_t *a;
} bliss_public_key_t;

typedef struct bliss_signature {
    int32_t kind;
    int32_t *z1;
    int32_t *z2; /* in [-mod_p/2, mod_p/2] */
    uint32_t *c; /* kappa distinct indices below n */
} bliss_signature_t;

/* The entropy pool: 640-byte refills of ten SHA3-512 blocks of a 512-bit little-endian counter,
 * one refill each for bytes, 16-bit and 64-bit values (little-endian). */
#define SHA3_512_DIGEST_LENGTH 64u
#define EPOOL_HASH_COUNT 10u
#define HASH_LEN_UINT16 32u
#define HASH_LEN_UINT64 8u

typedef struct entropy {
    uint64_t bit_pool;
    uint8_t char_pool[SHA3_512_DIGEST_LENGTH * EPOOL_HASH_COUNT];
    uint16_t int16_pool[HASH_LEN_UINT16 * EPOOL_HASH_COUNT];
    uint64_t int64_pool[HASH_LEN_UINT64 * EPOOL_HASH_COUNT];
    uint8_t seed[SHA3_512_DIGEST_LENGTH];
    uint32_t bit_count;
    uint32_t char_index;
    uint32_t int16_index;
    uint32_t int64_index;
} entropy_t;

void bliss_b_entropy_init(entropy_t *entropy, const uint8_t seed[BLISS_SEED_BYTES]);
/* Wipes the pool: its seed and outputs decide the secrets drawn from it. */
void xoq_bliss_entropy_wipe(entropy_t *entropy);
uint8_t entropy_random_bit(entropy_t *entropy);
/* n at most 32; the first bit drawn is the most significant. */
uint32_t entropy_random_bits(entropy_t *entropy, uint32_t n);
uint8_t entropy_random_uint8(entropy_t *entropy);
uint16_t entropy_random_uint16(entropy_t *entropy);
uint64_t entropy_random_uint64(entropy_t *entropy);
/* Writes blocks (at least 1) SHA3-512 blocks of the counter to out, advancing it. */
void entropy_fill(entropy_t *entropy, uint8_t *out, uint32_t blocks);
void entropy_increment_seed(entropy_t *entropy);

/* The Gaussian sampler of one signature: a binary Gaussian widened by k_sigma, with Bernoulli
 * rejections from a table of exp(-2^i / (2 sigma'^2)), sigma' = k_sigma / sqrt(2 ln 2). */
typedef struct sampler {
    entropy_t *entropy;
    const uint8_t *c;
    uint32_t sigma;
    uint32_t ell;
    uint32_t precision;
    uint32_t columns;
    uint16_t k_sigma;
    uint16_t k_sigma_bits;
} sampler_t;

/* False when no table fits: sigma not one of 100, 107, 215, 250, 271, precision not 64 or 128,
 * or ell outside 19 to the rows of that sigma's table (19, 19, 21, 21, 22 in that order). */
bool sampler_init(sampler_t *sampler, uint32_t sigma, uint32_t ell, uint32_t precision,
                  entropy_t *entropy) XOQ_WUR;
int32_t sampler_gauss(sampler_t *sampler);
/* True with probability exp(-x / (2 sigma'^2)) for x below 2^ell; higher bits are not looked at. */
bool sampler_ber_exp(sampler_t *sampler, uint32_t x);
/* True with probability 1 / cosh(x / sigma'^2). */
bool sampler_ber_cosh(sampler_t *sampler, int32_t x);
uint32_t sampler_pos_binary(sampler_t *sampler);
/* One trial against a table row of `columns` bytes, most significant first. */
bool sampler_ber(sampler_t *sampler, const uint8_t *row);
/* Table look-ups: 0 or NULL for arguments without a table. */
uint16_t sampler_k_sigma(uint32_t sigma, uint32_t precision);
uint16_t sampler_k_sigma_bits(uint32_t sigma, uint32_t precision);
const uint8_t *sampler_table(uint32_t sigma, uint32_t ell, uint32_t precision);

/* The negacyclic NTT of one kind: NTT(x)[k] = sum_j x[j] psi^((2k+1)j) mod q, natural order.
 * Vectors hold n signed 32-bit entries in [0, q). */
typedef struct ntt_state {
    int32_t q;
    uint32_t n;
    const int32_t *w;
    const int32_t *r;
} ntt_state_t;

ntt_state_t *bliss_ntt_state_new(bliss_kind_t kind) XOQ_WUR;
void bliss_ntt_state_delete(ntt_state_t *state);
int32_t *bliss_ntt_new(const ntt_state_t *state) XOQ_WUR;
/* Zeroes and frees a vector (NULL ignored). */
void bliss_ntt_delete(const ntt_state_t *state, int32_t *v);
void bliss_ntt_forward(const ntt_state_t *state, int32_t *out, const int32_t *in);
void bliss_ntt_inverse(const ntt_state_t *state, int32_t *out, const int32_t *in);
void bliss_ntt_product(const ntt_state_t *state, int32_t *out, const int32_t *x, const int32_t *y);
void bliss_ntt_negate(const ntt_state_t *state, int32_t *v);
/* out = the coefficient-wise inverse of NTT(f); false when NTT(f) has a zero entry. */
bool bliss_ntt_invert(const ntt_state_t *state, int32_t *out, const int32_t *f) XOQ_WUR;
/* out = INTT(NTT(y) o a): the product y * A mod (x^n + 1, q) where a = NTT(A). */
void bliss_ntt_multiply(const ntt_state_t *state, int32_t *out, const int32_t *y, const int32_t *a);

/* The scheme. Results: BLISS_B_NO_ERROR, BLISS_B_NO_MEM, BLISS_B_BAD_KIND unless said. */
bool bliss_b_params_init(bliss_b_params_t *params, bliss_kind_t kind) XOQ_WUR;
/* Draws g and then f from the caller's seeded pool; the same pool state gives the same key. */
int32_t bliss_b_private_key_gen(bliss_private_key_t *key, bliss_kind_t kind,
                                entropy_t *entropy) XOQ_WUR;
/* Copies kind and a; -1 also when the private key has no a. */
int32_t bliss_b_public_key_extract(bliss_public_key_t *pub,
                                   const bliss_private_key_t *priv) XOQ_WUR;
/* Draws every attempt from the caller's seeded pool; also BLISS_B_BAD_BOUNDS for a key whose
 * secret is larger than its kind allows (no attempt could ever pass), and BLISS_B_NO_MEM for a
 * key without its arrays or a message longer than 2^32 - 1 bytes. */
int32_t bliss_b_sign(bliss_signature_t *signature, const bliss_private_key_t *key,
                     const uint8_t *msg, size_t msg_sz, entropy_t *entropy) XOQ_WUR;
/* 0 valid, BLISS_B_MISMATCH, BLISS_B_BAD_BOUNDS, BLISS_B_BAD_KIND, BLISS_B_NO_MEM, or
 * BLISS_B_BAD_SIGNATURE for a kind other than the key's or an index of n or more. */
int32_t bliss_b_verify(const bliss_signature_t *signature, const bliss_public_key_t *pub,
                       const uint8_t *msg, size_t msg_sz) XOQ_WUR;
/* Release a record's arrays (private ones zeroed first) and clear its pointers; the record
 * itself is the caller's. NULL is ignored. */
void bliss_b_private_key_delete(bliss_private_key_t *key);
void bliss_b_public_key_delete(bliss_public_key_t *key);
void bliss_b_signature_delete(bliss_signature_t *signature);
/* Zeroes, frees and clears *array of count entries; a NULL array is skipped. */
void bliss_b_secure_free(int32_t **array, size_t count);

/* The building blocks, exported for their tests. */
/* v = n coefficients with nz1 entries of +-1 and nz2 of +-2 at positions drawn from the pool. */
void bliss_b_uniform_poly(int32_t *v, uint32_t n, uint32_t nz1, uint32_t nz2, entropy_t *entropy);
/* c = kappa distinct indices below n from SHA3-512 of hash (hash_sz = 64 + 2n bytes, the first
 * 64 already the message digest) with du's low 16 bits appended and a round counter in the
 * last byte. False only if 256 rounds cannot fill c, which no kind reaches. */
bool bliss_b_generate_c(uint32_t *c, uint32_t kappa, const int32_t *du, uint32_t n, uint8_t *hash,
                        size_t hash_sz);
/* v = sum of +-x^c[i] * S over the challenge, each sign chosen to keep |v| small. */
void bliss_b_greedy_sc(const int32_t *s1, const int32_t *s2, uint32_t n, const uint32_t *c,
                       uint32_t kappa, int32_t *v1, int32_t *v2);

XOQ_END_DECLS

#endif
