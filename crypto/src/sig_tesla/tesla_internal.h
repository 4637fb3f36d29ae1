#ifndef XOQ_TESLA_INTERNAL_H
#define XOQ_TESLA_INTERNAL_H

/* Building blocks shared by key generation, signing and verification. Polynomials are n signed
 * 64-bit coefficients; the k public polynomials lie row after row in one k*n array. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_keccak.h"
#include "xoq_tesla.h"

/* The parameters of one operation with the kind's twiddle tables (n entries each). */
typedef struct tesla_ctx {
    tesla_param_t p;
    int64_t *zeta;
    int64_t *zeta_inv;
} tesla_ctx_t;

/* The challenge in sparse form: h distinct positions below n with their signs. */
typedef struct tesla_challenge {
    uint32_t pos[64];
    int16_t sign[64];
} tesla_challenge_t;

/* xoq_tesla_ctx_open fills ctx for the kind and computes its twiddle tables. 0, or -1 for an
 * unknown kind or no memory (nothing is then held). xoq_tesla_ctx_close releases the tables. */
int xoq_tesla_ctx_open(tesla_ctx_t *ctx, uint32_t kind);
void xoq_tesla_ctx_close(tesla_ctx_t *ctx);

int64_t tesla_reduce(const tesla_param_t *p, int64_t a);
int64_t tesla_barr_reduce(const tesla_param_t *p, int64_t a);
void tesla_ntt(const tesla_ctx_t *ctx, int64_t *x);
void tesla_nttinv(const tesla_ctx_t *ctx, int64_t *x);
void tesla_poly_ntt(const tesla_ctx_t *ctx, int64_t *out, const int64_t *x);
void tesla_poly_pointwise(const tesla_ctx_t *ctx, int64_t *out, const int64_t *a, const int64_t *x);
/* k = 1: out = a * x with x in the coefficient domain; k > 1: x already transformed. */
void tesla_poly_mul(const tesla_ctx_t *ctx, int64_t *out, const int64_t *a, const int64_t *x);
void tesla_poly_add(const tesla_ctx_t *ctx, int64_t *out, const int64_t *x, const int64_t *y);
void tesla_poly_sub(const tesla_ctx_t *ctx, int64_t *out, const int64_t *x, const int64_t *y);
/* out = c * v, v being n signed 16-bit (mul16) or 8-bit (mul8) little-endian values. */
void tesla_sparse_mul16(const tesla_ctx_t *ctx, int64_t *out, const uint8_t *v,
                        const tesla_challenge_t *c);
void tesla_sparse_mul8(const tesla_ctx_t *ctx, int64_t *out, const uint8_t *v,
                       const tesla_challenge_t *c);
void tesla_sparse_mul32(const tesla_ctx_t *ctx, int64_t *out, const int64_t *t,
                        const tesla_challenge_t *c);

/* Samplers; 0, or -1 without memory for the XOF buffer. */
int tesla_poly_uniform(const tesla_ctx_t *ctx, int64_t *a, const uint8_t seed_a[32]);
int tesla_sample_y(const tesla_ctx_t *ctx, int64_t *y, const uint8_t r[32], uint8_t nonce);
int tesla_sample_gauss_poly(const tesla_ctx_t *ctx, int64_t *v, const uint8_t seed[32],
                            uint8_t nonce);
bool tesla_bernoulli(uint64_t w, int64_t x, uint32_t kind);

/* The kind's SHAKE, incrementally: SHAKE128 for kinds 0 and 3, SHAKE256 otherwise. */
int xoq_tesla_xof_init(keccak_sponge *s, uint32_t kind);
void xoq_tesla_xof_absorb(keccak_sponge *s, const uint8_t *data, size_t len);
void xoq_tesla_xof_final(keccak_sponge *s, uint8_t *out, size_t len);

/* c = the kind's SHAKE of the rounded k*n coefficients of v and the message. */
void tesla_hash_vm(const tesla_param_t *p, uint8_t c[32], const int64_t *v, const uint8_t *msg,
                   size_t msg_len);
void tesla_encode_c(const tesla_param_t *p, tesla_challenge_t *out, const uint8_t c[32]);

bool tesla_check_es(const tesla_param_t *p, const int64_t *v, uint32_t bound);
bool tesla_test_rejection(const tesla_param_t *p, const int64_t *z);
bool tesla_test_v(const tesla_param_t *p, const int64_t *v);
bool tesla_test_z(const tesla_param_t *p, const int64_t *z);

void tesla_encode_sk(const tesla_param_t *p, uint8_t *sk, const int64_t *s, const int64_t *e,
                     const uint8_t seed_a[32], const uint8_t seed_y[32]);
void tesla_encode_pk(const tesla_param_t *p, uint8_t *pk, const int64_t *t,
                     const uint8_t seed_a[32]);
void tesla_decode_pk(const tesla_param_t *p, int64_t *t, uint8_t seed_a[32], const uint8_t *pk);
void tesla_encode_sig(const tesla_param_t *p, uint8_t *sig, const int64_t *z, const uint8_t c[32]);
void tesla_decode_sig(const tesla_param_t *p, uint8_t c[32], int64_t *z, const uint8_t *sig);

#endif
