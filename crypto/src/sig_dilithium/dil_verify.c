/* Signature verification. */
#include <stdlib.h>
#include <string.h>

#include "dil_pack.h"
#include "dil_poly.h"
#include "dil_xof.h"

/* Accepts a signature when the challenge recomputed from the public key, the message and z equals
   the one it carries. dilithium_sign_verify checks objects, lengths and the attached message, then
   verify_packed unpacks into this workspace, bounds z, derives mu and the matrix and compares
   challenges. rebuild_w1 transforms z and t1 in place, so the norm check has to come before it and
   a workspace serves one verification. */
typedef struct verify_ws {
    uint8_t rho[DILITHIUM_SEED_BYTES];
    uint8_t tr[DILITHIUM_CRH_BYTES];
    uint8_t mu[DILITHIUM_CRH_BYTES];
    dil_polyvec mat[DIL_KMAX];
    dil_polyvec t1, z, h, w1;
    dil_poly c, chat, cp;
} verify_ws;

/* w1 = UseHint(h, A * z - c * t1 * 2^d). */
static void rebuild_w1(verify_ws *ws, const dilithium_params_t *p)
{
    for (unsigned i = 0; i < p->l; ++i) {
        xoq_dil_poly_ntt(&ws->z.vec[i]);
    }
    ws->chat = ws->c;
    xoq_dil_poly_ntt(&ws->chat);
    for (unsigned i = 0; i < p->k; ++i) {
        dil_poly az, ct1;
        xoq_dil_poly_pointwise_acc(&az, ws->mat[i].vec, ws->z.vec, p->l);
        xoq_dil_poly_shiftl(&ws->t1.vec[i], DILITHIUM_D);
        xoq_dil_poly_ntt(&ws->t1.vec[i]);
        xoq_dil_poly_pointwise(&ct1, &ws->chat, &ws->t1.vec[i]);
        /* Subtracting in the NTT domain leaves one inverse transform per row. */
        xoq_dil_poly_sub(&az, &az, &ct1);
        xoq_dil_poly_invntt_montgomery(&az);
        xoq_dil_poly_freeze(&az);
        for (unsigned j = 0; j < DIL_N; ++j) {
            ws->w1.vec[i].coeffs[j] = xoq_dil_use_hint(az.coeffs[j], ws->h.vec[i].coeffs[j]);
        }
    }
}

static int verify_packed(verify_ws *ws, const uint8_t *msg, size_t msg_len, const uint8_t *sig,
                         const uint8_t *pk, const dilithium_params_t *p)
{
    xoq_dil_unpack_pk(ws->rho, &ws->t1, pk, p);
    if (xoq_dil_unpack_sig(&ws->z, &ws->h, &ws->c, sig, p)) {
        return -1;
    }
    for (unsigned i = 0; i < p->l; ++i) {
        /* The same bound as the signer's own check on z, so its signatures pass. */
        if (xoq_dil_poly_chknorm(&ws->z.vec[i], DILITHIUM_GAMMA1 - p->beta)) {
            return -1;
        }
    }
    /* The signer takes tr from its private key; here it is recomputed from the packed public key,
       and mu agrees only if the two match. */
    shake256(ws->tr, DILITHIUM_CRH_BYTES, pk, p->pub_bytes);
    if (xoq_dil_crh(ws->mu, ws->tr, DILITHIUM_CRH_BYTES, msg, msg_len) != 0) {
        return -1;
    }
    xoq_dil_expand_mat(ws->mat, ws->rho, p);
    rebuild_w1(ws, p);
    xoq_dil_challenge(&ws->cp, ws->mu, &ws->w1, p);
    /* Compares stored words, so -1 must be held as q - 1 on both sides. */
    return memcmp(ws->c.coeffs, ws->cp.coeffs, sizeof ws->c.coeffs) == 0 ? 0 : -1;
}

int dilithium_sign_verify(const uint8_t *msg, size_t msg_len, const dilithium_sig_obj_t *sig,
                          const dilithium_pub_key_obj_t *pub)
{
    dilithium_params_t p;
    if (!sig || !pub || !sig->sig_data || !pub->data || (!msg && msg_len)) {
        return -1;
    }
    if (sig->kind != pub->kind || !dilithium_params_init(&p, pub->kind)) {
        return -1;
    }
    /* The first test keeps the unsigned subtraction from wrapping. */
    if (sig->sig_len < p.sig_bytes || sig->sig_len - p.sig_bytes != (uint64_t)msg_len) {
        return -1;
    }
    /* mu is taken from the caller's message; a copy that differs would make a second encoding of
     * the same signature. */
    if (msg_len && memcmp(sig->sig_data + p.sig_bytes, msg, msg_len) != 0) {
        return -1;
    }
    verify_ws *ws = malloc(sizeof *ws);
    if (!ws) {
        return -1;
    }
    int rc = verify_packed(ws, msg, msg_len, sig->sig_data, pub->data, &p);
    free(ws);
    return rc;
}
