/* The three steps of the exchange. Alice: b = a*s + e, sends (b, seed). Bob: u = a*s' + e',
 * v = b*s' + e'' ~ a*s*s', sends (u, hint of v) and keeps the key reconciled from v. Alice:
 * w = u*s ~ a*s*s', reconciled with Bob's hint to the same key. Every temporary secret is wiped
 * before return, on the failure paths too. */
#include <string.h>

#include "msrln_poly.h"
#include "xoq_random.h"

/* Error polynomials arrive in the transform domain, scaled by the factor that cancels the 3^k the
 * lazy reductions of the product-and-add put on a*s. */
static int sample_error_ntt(msrln_poly e, int32_t scale)
{
    if (xoq_msrln_sample_error(e) != 0) {
        return 1;
    }
    xoq_msrln_ntt(e);
    xoq_msrln_poly_scale(e, scale);
    return 0;
}

CRYPTO_STATUS msrln_keygen_alice(int32_t secret[MSRLN_N], uint8_t msg_alice[MSRLN_ALICE_MSG_BYTES])
{
    uint8_t *seed = msg_alice + MSRLN_POLY_BYTES;
    msrln_poly a, e;
    CRYPTO_STATUS rc = CRYPTO_ERROR;

    if (xoq_random_bytes(seed, MSRLN_SEED_BYTES) != 0) {
        goto out;
    }
    xoq_msrln_expand_seed(a, seed);
    if (xoq_msrln_sample_error(secret) != 0 || sample_error_ntt(e, 3) != 0) {
        goto out;
    }
    /* s is drawn before e; its transform is the secret Alice keeps. */
    xoq_msrln_ntt(secret);
    xoq_msrln_poly_mul_add(a, a, secret, e);
    xoq_msrln_poly_correct(a);
    xoq_msrln_pack_poly(msg_alice, a);
    rc = CRYPTO_SUCCESS;
out:
    explicit_bzero(e, sizeof e);
    if (rc != CRYPTO_SUCCESS) {
        explicit_bzero(secret, sizeof(msrln_poly));
        explicit_bzero(msg_alice, MSRLN_ALICE_MSG_BYTES);
    }
    return rc;
}

CRYPTO_STATUS msrln_agree_bob(const uint8_t msg_alice[MSRLN_ALICE_MSG_BYTES],
                              uint8_t key[MSRLN_SHARED_KEY_BYTES],
                              uint8_t msg_bob[MSRLN_BOB_MSG_BYTES])
{
    msrln_poly a, b, s, e, v;
    CRYPTO_STATUS rc = CRYPTO_ERROR;

    xoq_msrln_unpack_poly(b, msg_alice);
    xoq_msrln_expand_seed(a, msg_alice + MSRLN_POLY_BYTES);
    if (xoq_msrln_sample_error(s) != 0 || sample_error_ntt(e, 3) != 0) {
        goto out;
    }
    xoq_msrln_ntt(s);
    xoq_msrln_poly_mul_add(a, a, s, e); /* a becomes u */
    xoq_msrln_poly_correct(a);
    xoq_msrln_pack_poly(msg_bob, a);

    if (sample_error_ntt(e, 81) != 0) {
        goto out;
    }
    xoq_msrln_poly_mul_add(v, b, s, e);
    xoq_msrln_intt(v);
    xoq_msrln_poly_reduce_twice(v);
    xoq_msrln_poly_correct(v);
    if (xoq_msrln_hint(e, v) != 0) { /* e becomes r */
        goto out;
    }
    xoq_msrln_reconcile(key, v, e);
    xoq_msrln_pack_rec(msg_bob + MSRLN_POLY_BYTES, e);
    rc = CRYPTO_SUCCESS;
out:
    explicit_bzero(s, sizeof s);
    explicit_bzero(e, sizeof e);
    explicit_bzero(a, sizeof a);
    explicit_bzero(v, sizeof v);
    if (rc != CRYPTO_SUCCESS) {
        explicit_bzero(key, MSRLN_SHARED_KEY_BYTES);
        explicit_bzero(msg_bob, MSRLN_BOB_MSG_BYTES);
    }
    return rc;
}

CRYPTO_STATUS msrln_agree_alice(const uint8_t msg_bob[MSRLN_BOB_MSG_BYTES],
                                const int32_t secret[MSRLN_N], uint8_t key[MSRLN_SHARED_KEY_BYTES])
{
    msrln_poly u, r;

    xoq_msrln_unpack_poly(u, msg_bob);
    xoq_msrln_unpack_rec(r, msg_bob + MSRLN_POLY_BYTES);
    /* The whole secret is read here, before key (which may overlap it) is written. */
    xoq_msrln_poly_mul(u, secret, u);
    xoq_msrln_intt(u);
    xoq_msrln_poly_reduce_twice(u);
    xoq_msrln_poly_correct(u);
    xoq_msrln_reconcile(key, u, r);
    explicit_bzero(u, sizeof u);
    explicit_bzero(r, sizeof r);
    return CRYPTO_SUCCESS;
}

const char *msrln_status_text(CRYPTO_STATUS status)
{
    static const char *const texts[] = {
        "CRYPTO_SUCCESS",
        "CRYPTO_ERROR",
        "CRYPTO_ERROR_DURING_TEST",
        "CRYPTO_ERROR_UNKNOWN",
        "CRYPTO_ERROR_NOT_IMPLEMENTED",
        "CRYPTO_ERROR_NO_MEMORY",
        "CRYPTO_ERROR_INVALID_PARAMETER",
        "CRYPTO_ERROR_SHARED_KEY",
        "CRYPTO_ERROR_TOO_MANY_ITERATIONS",
    };
    const unsigned code = (unsigned)status;
    if (code >= sizeof texts / sizeof texts[0]) {
        return "Unrecognized CRYPTO_STATUS";
    }
    return texts[code];
}
