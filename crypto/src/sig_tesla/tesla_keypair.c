/* Key generation and the records' lifetimes. */
#include <stdlib.h>
#include <string.h>

#include "tesla_internal.h"
#include "xoq_random.h"

/* The 32-byte start value: a hash of the seed, or fresh randomness. 0, or -1 when the random
 * source fails. */
static int start_value(uint8_t out[32], const void *seed, size_t seed_len)
{
    /* A null or empty seed selects fresh randomness; with a seed the whole key pair is
       reproducible. */
    if (seed && seed_len) {
        keccak_sha3_256(out, seed, seed_len);
        return 0;
    }
    return xoq_random_bytes(out, 32) == 0 ? 0 : -1;
}

/* A Gaussian polynomial from seed, drawn again until its h largest coefficients stay within
 * bound; nonce counts every draw of the key pair. */
static int bounded_gauss(const tesla_ctx_t *ctx, int64_t *v, const uint8_t *seed, uint8_t *nonce,
                         uint32_t bound)
{
    /* The nonce is raised before each draw, so the first one uses 1, and a refused draw is never
       repeated with the same nonce. */
    do {
        *nonce = (uint8_t)(*nonce + 1);
        if (tesla_sample_gauss_poly(ctx, v, seed, *nonce) != 0) {
            return -1;
        }
    } while (tesla_check_es(&ctx->p, v, bound));
    return 0;
}

/* Brings a coefficient of t into the packable range [0, 2^q_log) without changing it mod q;
 * values already in range stay as they are. */
static int64_t packable(const tesla_param_t *p, int64_t t)
{
    /* With q = 13 and q_log = 4 the range is 0 to 15: -3 becomes 10, 17 becomes 4 and 14 stays 14.
       q must not exceed 2^q_log, or the subtraction could go below zero. */
    const int64_t top = (int64_t)1 << p->q_log;
    while (t < 0) {
        t += p->q;
    }
    while (t >= top) {
        t -= p->q;
    }
    return t;
}

/* t_i = a_i * s + e_i for every row; work holds n scratch coefficients. */
static void public_rows(const tesla_ctx_t *ctx, int64_t *t, const int64_t *a, const int64_t *s,
                        const int64_t *e, int64_t *work)
{
    const tesla_param_t *p = &ctx->p;
    const uint32_t n = p->n;
    /* With several rows s is transformed once, into work. s itself must stay in coefficient form
       because fill_keys encodes it into the private key afterwards. */
    if (p->k > 1) {
        tesla_poly_ntt(ctx, work, s);
    }
    for (uint32_t i = 0; i < p->k; i++) {
        int64_t *row = t + (size_t)i * n;
        tesla_poly_mul(ctx, row, a + (size_t)i * n, p->k == 1 ? s : work);
        tesla_poly_add(ctx, row, row, e + (size_t)i * n);
        for (uint32_t j = 0; j < n; j++) {
            if (p->k > 1 && row[j] > (int64_t)p->q) {
                row[j] -= p->q;
            }
            row[j] = packable(p, row[j]);
        }
    }
}

static int fill_keys(const tesla_ctx_t *ctx, uint8_t *pk, uint8_t *sk, const uint8_t start[32],
                     int64_t *work)
{
    const tesla_param_t *p = &ctx->p;
    const size_t kn = (size_t)p->k * p->n;
    /* The single work block is cut into e (k*n), s (n), a (k*n), t (k*n) and scratch (n), which is
       the n * (3k + 2) words the caller allocates. */
    int64_t *e = work, *s = e + kn, *a = s + p->n, *t = a + kn, *scratch = t + kn;
    uint8_t re[8 * 32]; /* (k + 3) seeds for k up to 5 */
    uint8_t nonce = 0;
    keccak_sponge xof;
    int rc = -1;
    (void)!xoq_tesla_xof_init(&xof, p->kind);
    xoq_tesla_xof_absorb(&xof, start, 32);
    xoq_tesla_xof_final(&xof, re, (size_t)(p->k + 3) * 32);
    /* The seeds lie in the order e rows, s, a, y. For k = 1 they start at bytes 0, 32, 64 and 96. */
    const uint8_t *seed_a = re + 32 * (p->k + 1), *seed_y = re + 32 * (p->k + 2);
    /* One nonce runs on through all e rows and then s, so changing the order of the draws changes
       the keys a given seed yields. */
    for (uint32_t i = 0; i < p->k; i++) {
        if (bounded_gauss(ctx, e + (size_t)i * p->n, re + 32 * i, &nonce, p->l_e) != 0) {
            goto out;
        }
    }
    if (bounded_gauss(ctx, s, re + 32 * p->k, &nonce, p->l_s) != 0 ||
        tesla_poly_uniform(ctx, a, seed_a) != 0) {
        goto out;
    }
    public_rows(ctx, t, a, s, e, scratch);
    tesla_encode_sk(p, sk, s, e, seed_a, seed_y);
    tesla_encode_pk(p, pk, t, seed_a);
    rc = 0;
out:
    /* Every exit after the seeds are expanded comes through here, so they are wiped on failure
       too. */
    explicit_bzero(re, sizeof re);
    explicit_bzero(&xof, sizeof xof);
    return rc;
}

int tesla_sign_keypair(tesla_public_key_t *pub, tesla_private_key_t *priv, uint32_t kind,
                       const void *seed, size_t seed_len)
{
    tesla_ctx_t ctx;
    /* The context is opened last, so a null record leaves nothing to close. */
    if (!priv || !pub || xoq_tesla_ctx_open(&ctx, kind) != 0) {
        return -1;
    }
    const tesla_param_t *p = &ctx.p;
    const size_t words = (size_t)p->n * (3 * p->k + 2);
    uint8_t *sk = calloc(p->sk_bytes, 1), *pk = calloc(p->pk_bytes, 1);
    int64_t *work = calloc(words, sizeof *work);
    uint8_t start[32];
    int rc = -1;
    if (sk && pk && work && start_value(start, seed, seed_len) == 0) {
        rc = fill_keys(&ctx, pk, sk, start, work);
    }
    explicit_bzero(start, sizeof start);
    if (work) {
        explicit_bzero(work, words * sizeof *work);
    }
    free(work);
    /* Closing frees only the tables; p points into ctx itself and stays valid for the wipe below. */
    xoq_tesla_ctx_close(&ctx);
    if (rc != 0) {
        if (sk) {
            explicit_bzero(sk, p->sk_bytes);
        }
        free(sk);
        free(pk);
        return -1;
    }
    /* The records are written only on success and then own both buffers. Earlier data pointers are
       overwritten without being freed, so the records should be empty on entry. */
    priv->kind = pub->kind = kind;
    priv->data = sk;
    pub->data = pk;
    return 0;
}

void tesla_keys_init(tesla_private_key_t *priv, tesla_public_key_t *pub)
{
    if (priv) {
        memset(priv, 0, sizeof *priv);
    }
    if (pub) {
        memset(pub, 0, sizeof *pub);
    }
}

void tesla_keys_delete(tesla_private_key_t *priv, tesla_public_key_t *pub)
{
    tesla_param_t p;
    if (priv && priv->data) {
        /* The wipe length comes from kind, so kind must still describe the buffer when the record
           is deleted. */
        if (tesla_params_init(&p, priv->kind)) {
            explicit_bzero(priv->data, p.sk_bytes);
        }
        free(priv->data);
        /* Clearing the pointer lets the record be deleted again without a double free. */
        priv->data = NULL;
    }
    if (pub) {
        free(pub->data);
        pub->data = NULL;
    }
}

void tesla_private_key_free(tesla_private_key_t *priv)
{
    if (!priv) {
        return;
    }
    /* Contents go first, then the record, which must therefore come from the heap; for other
       records use tesla_keys_delete. */
    tesla_keys_delete(priv, NULL);
    free(priv);
}

void tesla_public_key_free(tesla_public_key_t *pub)
{
    if (!pub) {
        return;
    }
    tesla_keys_delete(NULL, pub);
    free(pub);
}

void tesla_signature_delete(tesla_signature_t *sig)
{
    if (!sig) {
        return;
    }
    /* Only the contents are released; the record stays with the caller. */
    free(sig->sig_data);
    sig->sig_data = NULL;
    sig->sig_len = 0;
}
