/* Signing by rejection sampling, and verification. */
#include <stdlib.h>
#include <string.h>

#include "tesla_internal.h"
#include "xoq_random.h"

/* c * (s or a row of e) from the secret key's 16-bit (one row) or 8-bit values. */
static void secret_times_c(const tesla_ctx_t *ctx, int64_t *out, const uint8_t *v,
                           const tesla_challenge_t *c)
{
    /* This choice has to match the widths tesla_encode_sk writes. */
    if (ctx->p.k == 1) {
        tesla_sparse_mul16(ctx, out, v, c);
    } else {
        tesla_sparse_mul8(ctx, out, v, c);
    }
}

/* v_i = a_i * x for every row; x is transformed once into work when k > 1. */
static void public_products(const tesla_ctx_t *ctx, int64_t *v, const int64_t *a, const int64_t *x,
                            int64_t *work)
{
    const uint32_t n = ctx->p.n, k = ctx->p.k;
    if (k > 1) {
        /* With one row work stays unused here, as tesla_poly_mul transforms x itself. */
        tesla_poly_ntt(ctx, work, x);
    }
    for (uint32_t i = 0; i < k; i++) {
        tesla_poly_mul(ctx, v + (size_t)i * n, a + (size_t)i * n, k == 1 ? x : work);
    }
}

/* One signing attempt with y already drawn: true when z and every row of v pass, with z and c
 * filled. */
static bool sign_attempt(const tesla_ctx_t *ctx, const uint8_t *sk, const int64_t *a,
                         const int64_t *y, int64_t *v, int64_t *z, int64_t *work, uint8_t c[32],
                         const uint8_t *msg, size_t msg_len)
{
    const tesla_param_t *p = &ctx->p;
    /* width is the number of bytes one secret coefficient takes in sk. */
    const size_t n = p->n, width = p->k == 1 ? 2 : 1;
    tesla_challenge_t ch;
    public_products(ctx, v, a, y, work);
    /* The hash must be taken before the loop below overwrites the rows of v. */
    tesla_hash_vm(p, c, v, msg, msg_len);
    tesla_encode_c(p, &ch, c);
    /* s stands at the start of sk, so work becomes s * c and z becomes y + s * c. */
    secret_times_c(ctx, work, sk, &ch);
    tesla_poly_add(ctx, z, y, work);
    /* True means rejected. The caller then draws another y, and this z is never encoded. */
    if (tesla_test_rejection(p, z)) {
        return false;
    }
    for (uint32_t i = 0; i < p->k; i++) {
        int64_t *row = v + i * n;
        /* Row i of e follows s and the i rows before it: with one-byte values and n = 1024, row 1
           starts at byte 2048. */
        secret_times_c(ctx, work, sk + width * n * (1 + i), &ch);
        tesla_poly_sub(ctx, row, row, work);
        if (tesla_test_v(p, row)) {
            return false;
        }
    }
    return true;
}

/* Derives the seed r, expands a and repeats sign_attempt until one passes. Returns 0 with the
   signature in out, or 1 when random bytes or memory are lacking; out is written only on success. */
static int sign_with(const tesla_ctx_t *ctx, uint8_t *out, const uint8_t *sk, const uint8_t *msg,
                     size_t msg_len, int64_t *work)
{
    const tesla_param_t *p = &ctx->p;
    const size_t n = p->n, kn = (size_t)p->k * n;
    /* The seeds are found from the end of the key: seed_a, then seed_y as the last 32 bytes. */
    const uint8_t *seed_y = sk + p->sk_bytes - 32, *seed_a = seed_y - 32;
    /* The slices take kn + kn + n + n + n values, the (2k + 3) * n that tesla_sign_sign allocates. */
    int64_t *a = work, *v = a + kn, *y = v + kn, *z = y + n, *scratch = z + n;
    uint8_t fresh[32], r[32], c[32];
    keccak_sponge xof;
    int rc = 1;
    if (xoq_random_bytes(fresh, sizeof fresh) != 0) {
        goto out;
    }
    (void)!xoq_tesla_xof_init(&xof, p->kind);
    /* r depends on the key's own seed, on fresh randomness and on the message. Two signatures with
       the same y but different challenges would give s away, since their z values differ by s *
       (c1 - c2). */
    xoq_tesla_xof_absorb(&xof, seed_y, 32);
    xoq_tesla_xof_absorb(&xof, fresh, sizeof fresh);
    xoq_tesla_xof_absorb(&xof, msg, msg_len);
    xoq_tesla_xof_final(&xof, r, sizeof r);
    /* a depends on seed_a alone, so one expansion serves all attempts. */
    if (tesla_poly_uniform(ctx, a, seed_a) != 0) {
        goto out;
    }
    /* r is fixed for the whole loop; the nonce is what sets a retry's y apart from the one before. */
    for (uint8_t nonce = 1;; nonce++) {
        if (tesla_sample_y(ctx, y, r, nonce) != 0) {
            goto out;
        }
        if (sign_attempt(ctx, sk, a, y, v, z, scratch, c, msg, msg_len)) {
            break;
        }
    }
    tesla_encode_sig(p, out, z, c);
    rc = 0;
/* Success and failure both pass here, because y can be recomputed from r, and r from the sponge's
   input. */
out:
    explicit_bzero(fresh, sizeof fresh);
    explicit_bzero(r, sizeof r);
    explicit_bzero(&xof, sizeof xof);
    return rc;
}

/* On success the old sig_data is freed and replaced, so it must be NULL or a heap block. On
   failure sig is left as it was. Returns 0 or 1. */
int tesla_sign_sign(tesla_signature_t *sig, const uint8_t *msg, size_t msg_len,
                    const tesla_private_key_t *priv)
{
    tesla_ctx_t ctx;
    /* The context is opened last, after the pointer checks, so this early return has nothing to
       close. */
    if (!sig || !priv || !priv->data || (!msg && msg_len) ||
        xoq_tesla_ctx_open(&ctx, priv->kind) != 0) {
        return 1;
    }
    const size_t words = (size_t)ctx.p.n * (2 * ctx.p.k + 3);
    int64_t *work = calloc(words, sizeof *work);
    uint8_t *out = calloc(ctx.p.sig_bytes, 1);
    int rc = 1;
    if (work && out) {
        rc = sign_with(&ctx, out, priv->data, msg, msg_len, work);
    }
    if (work) {
        /* The buffer held y, products with the secret and rejected z values. explicit_bzero is
           used because a plain memset right before free may be optimised away. */
        explicit_bzero(work, words * sizeof *work);
    }
    free(work);
    if (rc == 0) {
        free(sig->sig_data);
        sig->kind = priv->kind;
        sig->sig_data = out;
        sig->sig_len = ctx.p.sig_bytes;
    } else {
        free(out);
    }
    xoq_tesla_ctx_close(&ctx);
    return rc;
}

/* Returns 0 for a match, -2 for a z out of bounds, -3 for a different hash and -4 without memory. */
static int verify_with(const tesla_ctx_t *ctx, const uint8_t *sig, const uint8_t *pk,
                       const uint8_t *msg, size_t msg_len, int64_t *work)
{
    const tesla_param_t *p = &ctx->p;
    const size_t n = p->n, kn = (size_t)p->k * n;
    /* The slices take n + 3kn + n + n values, the (3k + 3) * n that tesla_sign_verify allocates. */
    int64_t *z = work, *t = z + n, *a = t + kn, *w = a + kn, *scratch = w + kn, *tc = scratch + n;
    uint8_t c[32], c_again[32], seed_a[32];
    tesla_challenge_t ch;
    tesla_decode_sig(p, c, z, sig);
    if (tesla_test_z(p, z)) {
        return -2;
    }
    tesla_decode_pk(p, t, seed_a, pk);
    if (tesla_poly_uniform(ctx, a, seed_a) != 0) {
        return -4;
    }
    tesla_encode_c(p, &ch, c);
    public_products(ctx, w, a, z, scratch);
    for (uint32_t i = 0; i < p->k; i++) {
        tesla_sparse_mul32(ctx, tc, t + i * n, &ch);
        /* For a key with t = a * s + e, a * z - t * c equals a * y - e * c, the rows tesla_test_v
           passed while signing. The signer hashed a * y itself, so a match rests on both rounding
           to the same bytes in tesla_hash_vm. */
        tesla_poly_sub(ctx, w + i * n, w + i * n, tc);
    }
    tesla_hash_vm(p, c_again, w, msg, msg_len);
    return memcmp(c, c_again, sizeof c) == 0 ? 0 : -3;
}

int tesla_sign_verify(const tesla_signature_t *sig, const uint8_t *msg, size_t msg_len,
                      const tesla_public_key_t *pub)
{
    tesla_ctx_t ctx;
    if (!sig || !pub || !sig->sig_data || !pub->data || (!msg && msg_len) ||
        sig->kind != pub->kind || xoq_tesla_ctx_open(&ctx, pub->kind) != 0) {
        return -1;
    }
    /* This value stays in place for a signature of the wrong length. */
    int rc = -1;
    /* bytes behind the signature would be read by nothing, and so give it a second encoding */
    if (sig->sig_len == ctx.p.sig_bytes) {
        const size_t words = (size_t)ctx.p.n * (3 * ctx.p.k + 3);
        int64_t *work = calloc(words, sizeof *work);
        /* The buffer holds only values derived from the signature and the public key, so it is
           freed without wiping. */
        rc = work ? verify_with(&ctx, sig->sig_data, pub->data, msg, msg_len, work) : -4;
        free(work);
    }
    xoq_tesla_ctx_close(&ctx);
    return rc;
}
