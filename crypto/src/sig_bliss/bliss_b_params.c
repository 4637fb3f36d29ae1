/* The five parameter kinds and the NTT tables of their two rings. */
#include <pthread.h>
#include <string.h>

#include "bliss_internal.h"

/* clang-format off */
static const bliss_b_params_t kParams[BLISS_KIND_COUNT] = {
    /* kind, q, n, d, mod_p, q2, q_inv, q2_inv, one_q2, kappa, b_inf, b_l2, nz1, nz2, sigma, M, m,
     * w, r (filled in below), ell, precision */
    {BLISS_B_0, 7681, 256, 5, 480, 15362, 559167, 279583, 3841, 12, 530, 2492u * 2492u, 141, 39,
     100, 17928, 2.44, NULL, NULL, 19, 64},
    {BLISS_B_1, 12289, 512, 10, 24, 24578, 349496, 174748, 6145, 23, 2100, 12872u * 12872u, 154, 0,
     215, 17825, 1.21, NULL, NULL, 21, 64},
    {BLISS_B_2, 12289, 512, 10, 24, 24578, 349496, 174748, 6145, 23, 1563, 11074u * 11074u, 154, 0,
     107, 17825, 2.18, NULL, NULL, 19, 64},
    {BLISS_B_3, 12289, 512, 9, 48, 24578, 349496, 174748, 6145, 30, 1760, 10206u * 10206u, 216, 16,
     250, 42270, 1.40, NULL, NULL, 21, 64},
    {BLISS_B_4, 12289, 512, 8, 96, 24578, 349496, 174748, 6145, 39, 1613, 9901u * 9901u, 231, 31,
     271, 69576, 1.61, NULL, NULL, 22, 64},
};
/* clang-format on */

/* psi: a primitive 2n-th root of unity, (least primitive root)^((q - 1) / 2n). */
enum { PSI_256 = 7146, PSI_512 = 10302 };

static int32_t w256[256], r256[256], w512[512], r512[512];
static pthread_once_t tables_once = PTHREAD_ONCE_INIT;

static int32_t pow_mod(int64_t base, uint32_t e, int64_t q)
{
    int64_t result = 1;
    base %= q;
    while (e) {
        if (e & 1u) {
            result = result * base % q;
        }
        base = base * base % q;
        e >>= 1;
    }
    return (int32_t)result;
}

static void fill_ring(int32_t *w, int32_t *r, uint32_t n, int64_t q, int64_t psi)
{
    const int64_t n_inv = pow_mod(n, (uint32_t)q - 2, q);
    int64_t p = 1;
    for (uint32_t i = 0; i < n; i++) {
        w[i] = (int32_t)p;
        r[i] = xoq_bliss_smodq(-p * n_inv, q);
        p = p * psi % q;
    }
}

static void fill_tables(void)
{
    fill_ring(w256, r256, 256, 7681, PSI_256);
    fill_ring(w512, r512, 512, 12289, PSI_512);
}

const int32_t *xoq_bliss_ntt_w(bliss_kind_t kind)
{
    if ((unsigned)kind >= BLISS_KIND_COUNT) {
        return NULL;
    }
    pthread_once(&tables_once, fill_tables);
    return kind == BLISS_B_0 ? w256 : w512;
}

const int32_t *xoq_bliss_ntt_r(bliss_kind_t kind)
{
    if ((unsigned)kind >= BLISS_KIND_COUNT) {
        return NULL;
    }
    pthread_once(&tables_once, fill_tables);
    return kind == BLISS_B_0 ? r256 : r512;
}

bool bliss_b_params_init(bliss_b_params_t *params, bliss_kind_t kind)
{
    if ((unsigned)kind >= BLISS_KIND_COUNT) {
        memset(params, 0, sizeof *params);
        return false;
    }
    *params = kParams[kind];
    params->w = xoq_bliss_ntt_w(kind);
    params->r = xoq_bliss_ntt_r(kind);
    return true;
}
