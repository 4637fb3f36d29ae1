/* Deterministic signing. */
#include <stdlib.h>
#include <string.h>

#include "dil_pack.h"
#include "dil_poly.h"
#include "dil_wipe.h"
#include "dil_xof.h"

/* Everything one signing needs, kept together so it can be wiped in one go. */
typedef struct sign_ws {
    dil_secret s; /* s1, s2, t0 in the NTT domain after setup */
    /* The secret key seed followed by mu, adjacent because the mask sampler takes both as one
       seed. */
    uint8_t keymu[DILITHIUM_SEED_BYTES + DILITHIUM_CRH_BYTES];
    dil_polyvec mat[DIL_KMAX];
    dil_polyvec y, z, w, w1, w0, h, wcs2, ct0;
    /* c stays in normal form for packing into the signature; chat is its NTT copy for the
       products. */
    dil_poly c, chat;
} sign_ws;

/* cs[i] = c * v[i] back in normal form, for count polynomials. */
static void mul_challenge(dil_polyvec *cs, const dil_poly *chat, const dil_polyvec *v,
                          unsigned count)
{
    /* Both factors must already be in the NTT domain. The results are not frozen here; the callers
       do that after their own additions or subtractions. */
    for (unsigned i = 0; i < count; ++i) {
        xoq_dil_poly_pointwise(&cs->vec[i], chat, &v->vec[i]);
        xoq_dil_poly_invntt_montgomery(&cs->vec[i]);
    }
}

/* w = A * y and its high parts w1, for the mask drawn with the given first nonce. */
static void commit(sign_ws *ws, uint16_t nonce, const dilithium_params_t *p)
{
    dil_polyvec yhat;
    for (unsigned i = 0; i < p->l; ++i) {
        xoq_dil_poly_uniform_gamma1m1(&ws->y.vec[i], ws->keymu, (uint16_t)(nonce + i));
        /* y itself stays in normal form because response() adds it to c * s1; the copy alone is
           transformed. */
        yhat.vec[i] = ws->y.vec[i];
        xoq_dil_poly_ntt(&yhat.vec[i]);
    }
    for (unsigned i = 0; i < p->k; ++i) {
        xoq_dil_poly_pointwise_acc(&ws->w.vec[i], ws->mat[i].vec, yhat.vec, p->l);
        xoq_dil_poly_invntt_montgomery(&ws->w.vec[i]);
        xoq_dil_poly_freeze(&ws->w.vec[i]);
        for (unsigned j = 0; j < DIL_N; ++j) {
            ws->w1.vec[i].coeffs[j] =
                xoq_dil_decompose(ws->w.vec[i].coeffs[j], &ws->w0.vec[i].coeffs[j]);
        }
    }
    /* The mask is as sensitive as the key: with a published z it would reveal c * s1. */
    xoq_dil_wipe(&yhat, sizeof yhat);
}

/* z = y + c * s1; 0 when it may be published. */
static int response(sign_ws *ws, const dilithium_params_t *p)
{
    mul_challenge(&ws->z, &ws->chat, &ws->s.s1, p->l);
    for (unsigned i = 0; i < p->l; ++i) {
        xoq_dil_poly_add(&ws->z.vec[i], &ws->z.vec[i], &ws->y.vec[i]);
        xoq_dil_poly_freeze(&ws->z.vec[i]);
        /* Coefficients too close to the edge of the mask range would make the distribution of z
           depend on s1, so the whole attempt is given up. */
        if (xoq_dil_poly_chknorm(&ws->z.vec[i], DILITHIUM_GAMMA1 - p->beta)) {
            return 1;
        }
    }
    return 0;
}

/* Checks w - c * s2 and c * t0 and builds the hints; 0 when the attempt stands. */
static int hints(sign_ws *ws, const dilithium_params_t *p)
{
    unsigned count = 0;
    mul_challenge(&ws->wcs2, &ws->chat, &ws->s.s2, p->k);
    mul_challenge(&ws->ct0, &ws->chat, &ws->s.t0, p->k);
    for (unsigned i = 0; i < p->k; ++i) {
        dil_poly *r = &ws->wcs2.vec[i], *ct0 = &ws->ct0.vec[i];
        /* r holds c * s2 on entry and w - c * s2 afterwards. */
        xoq_dil_poly_sub(r, &ws->w.vec[i], r);
        xoq_dil_poly_freeze(r);
        xoq_dil_poly_freeze(ct0);
        if (xoq_dil_poly_chknorm(ct0, DILITHIUM_GAMMA2)) {
            return 1;
        }
        for (unsigned j = 0; j < DIL_N; ++j) {
            uint32_t r0, a = r->coeffs[j];
            /* The high parts must survive the subtraction of c * s2, since the verifier has to
               arrive at this same w1 to reproduce the challenge. */
            if (xoq_dil_decompose(a, &r0) != ws->w1.vec[i].coeffs[j]) {
                return 1;
            }
            ws->w0.vec[i].coeffs[j] = xoq_dil_freeze(r0);
            /* b equals A * z - c * t1 * 2^d, which the verifier can compute without t0; the hint
               lets it get from there to the high part of a. */
            uint32_t b = xoq_dil_freeze(a + ct0->coeffs[j]);
            ws->h.vec[i].coeffs[j] = xoq_dil_make_hint(a, b);
            count += ws->h.vec[i].coeffs[j];
        }
        if (xoq_dil_poly_chknorm(&ws->w0.vec[i], DILITHIUM_GAMMA2 - p->beta)) {
            return 1;
        }
    }
    /* The signature encoding has room for omega hints, so a larger count also rejects the attempt. */
    return count > p->omega;
}

/* Must run before mu is computed, because it unpacks the tr that is hashed with the message. It
   also puts the key seed in front of mu and transforms the secrets once for all attempts. */
static void setup(sign_ws *ws, const uint8_t *sk, const dilithium_params_t *p)
{
    xoq_dil_unpack_sk(&ws->s, sk, p);
    memcpy(ws->keymu, ws->s.key, DILITHIUM_SEED_BYTES);
    xoq_dil_expand_mat(ws->mat, ws->s.rho, p);
    for (unsigned i = 0; i < p->l; ++i) {
        xoq_dil_poly_ntt(&ws->s.s1.vec[i]);
    }
    for (unsigned i = 0; i < p->k; ++i) {
        xoq_dil_poly_ntt(&ws->s.s2.vec[i]);
        xoq_dil_poly_ntt(&ws->s.t0.vec[i]);
    }
}

/* Writes the packed signature of msg to sig (sig_bytes). Returns 0 or -1. */
static int sign_packed(uint8_t *sig, const uint8_t *msg, size_t msg_len, const uint8_t *sk,
                       const dilithium_params_t *p)
{
    sign_ws *ws = malloc(sizeof *ws);
    if (!ws) {
        return -1;
    }
    setup(ws, sk, p);
    int rc =
        xoq_dil_crh(ws->keymu + DILITHIUM_SEED_BYTES, ws->s.tr, DILITHIUM_CRH_BYTES, msg, msg_len);
    /* Each attempt uses l nonces, so with l = 4 the first takes 0..3 and the next 4..7. Without
       the step a rejected attempt would repeat itself forever, as nothing else changes between
       rounds. A failed hash skips the loop. */
    for (uint16_t nonce = 0; rc == 0; nonce = (uint16_t)(nonce + p->l)) {
        commit(ws, nonce, p);
        xoq_dil_challenge(&ws->c, ws->keymu + DILITHIUM_SEED_BYTES, &ws->w1, p);
        ws->chat = ws->c;
        xoq_dil_poly_ntt(&ws->chat);
        /* hints() relies on w and w1 from commit() and is skipped once z is rejected. */
        if (response(ws, p) == 0 && hints(ws, p) == 0) {
            break;
        }
    }
    if (rc == 0) {
        xoq_dil_pack_sig(sig, &ws->z, &ws->h, &ws->c, p);
    }
    xoq_dil_free_secret(ws, sizeof *ws);
    return rc;
}

/* Produces the signature followed by a copy of the message in a new buffer owned by sig.
   sig->sig_data must be NULL or heap memory on entry, as it is freed on success; on failure sig is
   left untouched. */
int dilithium_sign_sign(dilithium_sig_obj_t *sig, const uint8_t *msg, size_t msg_len,
                        const dilithium_priv_key_obj_t *priv)
{
    dilithium_params_t p;
    if (!sig || !priv || !priv->data || (!msg && msg_len) ||
        !dilithium_params_init(&p, priv->kind)) {
        return 1;
    }
    /* Keeps the allocation size below from wrapping. */
    if (msg_len > SIZE_MAX - p.sig_bytes) {
        return 1;
    }
    uint8_t *sm = calloc(1, p.sig_bytes + msg_len);
    if (!sm) {
        return 1;
    }
    if (msg_len) {
        memcpy(sm + p.sig_bytes, msg, msg_len);
    }
    if (sign_packed(sm, msg, msg_len, priv->data, &p) != 0) {
        free(sm);
        return 1;
    }
    /* The old buffer goes last, so msg may point into it while signing. */
    free(sig->sig_data);
    sig->kind = priv->kind;
    sig->sig_data = sm;
    sig->sig_len = p.sig_bytes + (uint64_t)msg_len;
    return 0;
}
