/* The four parameter kinds. */
#include <string.h>

#include "xoq_dilithium.h"

/* Holds the constants of each kind and derives from them all the byte lengths used for allocation
   and packing. A kind is simply the row index, so reordering rows would change the meaning of
   stored kinds. */
static const struct {
    uint32_t k, l, eta, eta_bits, beta, omega;
} dil_rows[DILITHIUM_KIND_COUNT] = {
    {3, 2, 7, 4, 375, 64},
    {4, 3, 6, 4, 325, 80},
    {5, 4, 5, 4, 275, 96},
    {6, 5, 3, 3, 175, 120},
};

bool dilithium_params_init(dilithium_params_t *p, uint32_t kind)
{
    /* Cleared first, so an unknown kind leaves all fields zero. */
    memset(p, 0, sizeof *p);
    if (kind >= DILITHIUM_KIND_COUNT) {
        return false;
    }
    const uint32_t n = DILITHIUM_N;
    p->kind = kind;
    p->k = dil_rows[kind].k;
    p->l = dil_rows[kind].l;
    p->eta = dil_rows[kind].eta;
    /* Must be wide enough for 2 * eta. */
    p->eta_bits = dil_rows[kind].eta_bits;
    p->beta = dil_rows[kind].beta;
    p->omega = dil_rows[kind].omega;
    p->poly_bytes = n * 23 / 8;
    /* n is a multiple of 8, so these divisions are exact. */
    p->t1_bytes = n * (23 - DILITHIUM_D) / 8;
    p->t0_bytes = n * DILITHIUM_D / 8;
    p->eta_poly_bytes = n * p->eta_bits / 8;
    p->z_bytes = n * 20 / 8;
    p->w1_bytes = n * 4 / 8;
    p->veck_bytes = p->k * p->poly_bytes;
    p->vecl_bytes = p->l * p->poly_bytes;
    p->pub_bytes = DILITHIUM_SEED_BYTES + p->k * p->t1_bytes;
    p->priv_bytes = 2 * DILITHIUM_SEED_BYTES + DILITHIUM_CRH_BYTES +
                    (p->l + p->k) * p->eta_poly_bytes + p->k * p->t0_bytes;
    /* Must match xoq_dil_pack_sig; kind 1 gives 3 * 640 + 80 + 4 + 32 + 8 = 2044. */
    p->sig_bytes = p->l * p->z_bytes + p->omega + p->k + n / 8 + 8;
    return true;
}
