/* The challenge chain of the ring signatures: one member's pair of inner products is hashed into
 * the challenge of the next, around the ring. A single-input signature is the chain with one
 * input; multi-input signatures run every input through the same challenges. */
#include <stdlib.h>
#include <string.h>

#include "ringct20_internal.h"
#include "xoq_random.h"

/* Working vectors of one run: the inputs' extended tags, one member's extended ring vector, the
 * hashed pairs and the signer's extended secret. */
struct chain {
    int ni, w;
    size_t k, m;
    ringct20_poly_t *tag_ext;  /* ni * m */
    ringct20_poly_t *ring_ext; /* m */
    ringct20_poly_t *pairs;    /* 2 * ni */
    Keccak_HashContext prefix;
};

static void chain_free(struct chain *ch)
{
    xoq_ringct20_polys_free(ch->tag_ext, (size_t)ch->ni * ch->m);
    xoq_ringct20_polys_free(ch->ring_ext, ch->m);
    xoq_ringct20_polys_free(ch->pairs, 2u * (size_t)ch->ni);
    explicit_bzero(&ch->prefix, sizeof ch->prefix);
}

/* Extends the tags and absorbs the prefix: every ring vector, every extended tag, the message. */
static int chain_init(struct chain *ch, int ni, int w, size_t k, const ringct20_poly_t *H,
                      const ringct20_poly_t *tags, const ringct20_poly_t *ring, const uint8_t *msg,
                      size_t msg_len)
{
    memset(ch, 0, sizeof *ch);
    if (ni < 1 || w < 1 || k < 1 || (!msg && msg_len)) {
        return -1;
    }
    ch->ni = ni;
    ch->w = w;
    ch->k = k;
    ch->m = k + 1;
    ch->tag_ext = calloc((size_t)ni * ch->m, sizeof *ch->tag_ext);
    ch->ring_ext = calloc(ch->m, sizeof *ch->ring_ext);
    ch->pairs = calloc(2u * (size_t)ni, sizeof *ch->pairs);
    if (!ch->tag_ext || !ch->ring_ext || !ch->pairs) {
        return -1;
    }
    int rc = xoq_ringct20_hash_begin(&ch->prefix);
    for (size_t i = 0; i < (size_t)ni * (size_t)w && rc == 0; i++) {
        rc = xoq_ringct20_hash_poly(&ch->prefix, &ring[i]);
    }
    for (int in = 0; in < ni; in++) {
        ringct20_poly_t *ext = &ch->tag_ext[(size_t)in * ch->m];
        xoq_ringct20_extend(ext, H, k, &tags[in]);
        for (size_t j = 0; j < ch->m && rc == 0; j++) {
            rc = xoq_ringct20_hash_poly(&ch->prefix, &ext[j]);
        }
    }
    return rc == 0 ? xoq_ringct20_hash_bytes(&ch->prefix, msg, msg_len) : -1;
}

/* c = the challenge after member g, whose vectors for input i are at resp[i * w * m]. */
static int chain_step(struct chain *ch, ringct20_poly_t *c, const ringct20_poly_t *A,
                      const ringct20_poly_t *ring, int g, const ringct20_poly_t *resp,
                      size_t input_stride)
{
    for (int in = 0; in < ch->ni; in++) {
        const ringct20_poly_t *v = &resp[(size_t)in * input_stride];
        xoq_ringct20_extend(ch->ring_ext, A, ch->k, &ring[(size_t)in * ch->w + g]);
        xoq_ringct20_poly_inner(&ch->pairs[2 * in], ch->ring_ext, v, ch->m);
        xoq_ringct20_poly_inner(&ch->pairs[2 * in + 1], &ch->tag_ext[(size_t)in * ch->m], v, ch->m);
    }
    /* Adding q * c modulo 2q to both vectors, as the published chain does, vanishes in the
     * packing's reduction and is left out. */
    return xoq_ringct20_hash_challenge(&ch->prefix, c, ch->pairs, (size_t)ch->ni);
}

static ringct20_poly_t *response(ringct20_poly_t *t, const struct chain *ch, int in, int g)
{
    return &t[((size_t)in * ch->w + (size_t)g) * ch->m];
}

/* t = u -+ S' (.) c for S' = (s, ones), the sign chosen by one random bit. */
static int respond(ringct20_poly_t *t, const ringct20_poly_t *u, const ringct20_poly_t *s, size_t k,
                   const ringct20_poly_t *c)
{
    uint8_t sign = 0;
    if (xoq_random_bytes(&sign, 1) != 0) {
        return -1;
    }
    ringct20_poly_t prod, ones;
    xoq_ringct20_poly_ones(&ones);
    for (size_t j = 0; j <= k; j++) {
        xoq_ringct20_poly_mul(&prod, j < k ? &s[j] : &ones, c);
        if (sign & 1u) {
            xoq_ringct20_poly_sub(&t[j], &u[j], &prod);
        } else {
            xoq_ringct20_poly_add(&t[j], &u[j], &prod);
        }
    }
    explicit_bzero(&prod, sizeof prod);
    explicit_bzero(&sign, sizeof sign);
    return 0;
}

int xoq_ringct20_chain_sign(ringct20_poly_t *c0, ringct20_poly_t *t, ringct20_poly_t *tags,
                            const ringct20_poly_t *secrets, const ringct20_poly_t *u, int ni,
                            const ringct20_poly_t *A, const ringct20_poly_t *H, size_t k,
                            const ringct20_poly_t *ring, int w, int pi, const uint8_t *msg,
                            size_t msg_len)
{
    if (ni < 1 || k < 1 || pi < 0 || pi >= w) {
        return -1;
    }
    for (int in = 0; in < ni; in++) {
        xoq_ringct20_poly_inner(&tags[in], H, &secrets[(size_t)in * k], k);
    }
    struct chain ch;
    ringct20_poly_t c = {{0}};
    const size_t stride = (size_t)w * (k + 1);
    int rc = chain_init(&ch, ni, w, k, H, tags, ring, msg, msg_len);
    if (rc == 0) {
        rc = chain_step(&ch, &c, A, ring, pi, u, k + 1);
    }
    for (int i = 1; i < w && rc == 0; i++) {
        const int g = (pi + i) % w;
        if (g == 0) {
            *c0 = c;
        }
        for (int in = 0; in < ni && rc == 0; in++) {
            ringct20_poly_t *tg = response(t, &ch, in, g);
            for (size_t j = 0; j <= k && rc == 0; j++) {
                rc = xoq_ringct20_poly_random(&tg[j]);
            }
        }
        if (rc == 0) {
            rc = chain_step(&ch, &c, A, ring, g, response(t, &ch, 0, g), stride);
        }
    }
    if (rc == 0 && pi == 0) {
        *c0 = c;
    }
    for (int in = 0; in < ni && rc == 0; in++) {
        rc = respond(response(t, &ch, in, pi), &u[(size_t)in * (k + 1)], &secrets[(size_t)in * k],
                     k, &c);
    }
    chain_free(&ch);
    return rc;
}

int xoq_ringct20_chain_verify(const ringct20_poly_t *c0, const ringct20_poly_t *t,
                              const ringct20_poly_t *tags, int ni, const ringct20_poly_t *A,
                              const ringct20_poly_t *H, size_t k, const ringct20_poly_t *ring,
                              int w, const uint8_t *msg, size_t msg_len)
{
    struct chain ch;
    ringct20_poly_t c = *c0;
    int rc = chain_init(&ch, ni, w, k, H, tags, ring, msg, msg_len);
    for (int i = 0; i < w && rc == 0; i++) {
        rc = chain_step(&ch, &c, A, ring, i, &t[(size_t)i * (k + 1)], (size_t)w * (k + 1));
    }
    chain_free(&ch);
    /* c0 as stored, unreduced: a coefficient of q or more never matches a challenge. */
    return rc == 0 && memcmp(&c, c0, sizeof c) == 0;
}

int ringct20_lrct_sign(const ringct20_params_t *p, ringct20_poly_t *c0, ringct20_poly_t *t,
                       ringct20_poly_t *h, const ringct20_poly_t *s, const ringct20_poly_t *ring,
                       int w, int pi, const ringct20_poly_t *u, const uint8_t *msg, size_t msg_len)
{
    return xoq_ringct20_chain_sign(c0, t, h, s, u, 1, p->A, p->H, (size_t)p->secret_count, ring, w,
                                   pi, msg, msg_len);
}

int ringct20_lrct_verify(const ringct20_params_t *p, const ringct20_poly_t *c0,
                         const ringct20_poly_t *t, const ringct20_poly_t *h,
                         const ringct20_poly_t *ring, int w, const uint8_t *msg, size_t msg_len)
{
    return xoq_ringct20_chain_verify(c0, t, h, 1, p->A, p->H, (size_t)p->secret_count, ring, w, msg,
                                     msg_len);
}

int ringct20_mimo_sign(ringct20_poly_t *c0, ringct20_poly_t *t, ringct20_poly_t *tags,
                       const ringct20_poly_t *secrets, int ni, const ringct20_poly_t *A,
                       const ringct20_poly_t *H, size_t k, const ringct20_poly_t *ring, int w,
                       int position, const uint8_t *msg, size_t msg_len)
{
    /* Positions count from 1 here; anything outside the ring would index past its vectors. */
    if (ni < 1 || w < 1 || position < 1 || position > w) {
        return -1;
    }
    const size_t count = (size_t)ni * (k + 1);
    ringct20_poly_t *u = calloc(count, sizeof *u);
    int rc = u ? 0 : -1;
    for (size_t i = 0; i < count && rc == 0; i++) {
        rc = xoq_ringct20_poly_random(&u[i]);
    }
    if (rc == 0) {
        rc = xoq_ringct20_chain_sign(c0, t, tags, secrets, u, ni, A, H, k, ring, w, position - 1,
                                     msg, msg_len);
    }
    xoq_ringct20_polys_free(u, count);
    return rc;
}

int ringct20_mimo_verify(const ringct20_poly_t *c0, const ringct20_poly_t *t,
                         const ringct20_poly_t *tags, int ni, const ringct20_poly_t *A,
                         const ringct20_poly_t *H, size_t k, const ringct20_poly_t *ring, int w,
                         const uint8_t *msg, size_t msg_len)
{
    return xoq_ringct20_chain_verify(c0, t, tags, ni, A, H, k, ring, w, msg, msg_len);
}
