/* Coin commitments, minting and spending, and the generator of public matrices. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ringct20_internal.h"
#include "xoq_random.h"

/* Commits to values, mints coins and spends one coin out of a ring, and can draw and print fresh
   matrices. A value becomes a polynomial with one bit per coefficient, and a commitment is an
   inner product with a secret vector plus that polynomial. Spending mints the output coin first,
   since its commitment is subtracted from every ring entry and its secret from the signing key,
   then hands the result to the ring signature chain with a single input. Verification runs that
   chain over the finished ring. */
int xoq_ringct20_value_bits(ringct20_poly_t *out, const uint8_t *value, size_t value_len)
{
    /* One coefficient per bit: a longer value would run past the vector. */
    if (value_len > RINGCT20_MAX_VALUE_BYTES || (!value && value_len)) {
        return -1;
    }
    memset(out, 0, sizeof *out);
    for (size_t i = 0; i < value_len; i++) {
        for (int j = 0; j < 8; j++) {
            /* Lowest bit first: a byte of 5 at index 1 sets coefficients 8 and 10. */
            out->coeffs[8 * i + (size_t)j] = (uint16_t)((value[i] >> j) & 1u);
        }
    }
    return 0;
}

/* Computes out = <x, y> + bits over k polynomials; nothing is written to out if the value is too
   long. */
static int commit(ringct20_poly_t *out, const ringct20_poly_t *x, const ringct20_poly_t *y,
                  size_t k, const uint8_t *value, size_t value_len, bool transformed)
{
    ringct20_poly_t bits, inner;
    if (xoq_ringct20_value_bits(&bits, value, value_len) != 0) {
        return -1;
    }
    /* The bits pass through the inverse transform before they are added, so the two public
       variants give different commitments to the same value and cannot be mixed. Minting uses this
       one. */
    if (transformed) {
        ringct20_poly_invntt(&bits);
    }
    xoq_ringct20_poly_inner(&inner, x, y, k);
    xoq_ringct20_poly_add(out, &inner, &bits);
    /* Either temporary gives the value away, the inner product by subtraction from the commitment,
       so both are wiped. */
    explicit_bzero(&bits, sizeof bits);
    explicit_bzero(&inner, sizeof inner);
    return 0;
}

int ringct20_commit(ringct20_poly_t *out, const ringct20_poly_t *x, const ringct20_poly_t *y,
                    size_t k, const uint8_t *value, size_t value_len)
{
    return commit(out, x, y, k, value, value_len, false);
}

int ringct20_commit_transformed(ringct20_poly_t *out, const ringct20_poly_t *x,
                                const ringct20_poly_t *y, size_t k, const uint8_t *value,
                                size_t value_len)
{
    return commit(out, x, y, k, value, value_len, true);
}

/* Fills secret with k fresh binary polynomials, which the caller must keep: spending the coin
   later takes them as ck. After a failure secret may be partly written. */
int ringct20_mint(ringct20_coin_t *coin, ringct20_poly_t *secret, const ringct20_poly_t *pub,
                  const ringct20_poly_t *A, size_t k, const uint8_t *value, size_t value_len)
{
    for (size_t j = 0; j < k; j++) {
        if (xoq_ringct20_poly_random_binary(&secret[j]) != 0) {
            return -1;
        }
    }
    coin->pub = *pub;
    return ringct20_commit_transformed(&coin->commitment, A, secret, k, value, value_len);
}

int ringct20_spend(ringct20_coin_t *out_coin, ringct20_poly_t *out_secret, ringct20_poly_t *c0,
                   ringct20_poly_t *t, ringct20_poly_t *h, ringct20_poly_t *ring,
                   const uint8_t *msg, size_t msg_len, const ringct20_coin_t *coins, int w, int pi,
                   const ringct20_poly_t *sk, const ringct20_poly_t *ck, const uint8_t *value,
                   size_t value_len, const ringct20_poly_t *out_pub, const ringct20_poly_t *A,
                   const ringct20_poly_t *H, size_t k)
{
    /* Minting stands last so that bad arguments are refused before any output is written. A
       failure further down still leaves the new coin and its secret filled in. */
    if (w < 1 || pi < 0 || pi >= w || k < 1 ||
        ringct20_mint(out_coin, out_secret, out_pub, A, k, value, value_len) != 0) {
        return -1;
    }
    /* Entry i becomes pub + commitment - output commitment. If coin pi's pub is <A, sk> and its
       commitment hides the same value under ck, the value bits cancel and ring[pi] is <A, sk + ck
       - out_secret>, which is the key s built below. */
    for (int i = 0; i < w; i++) {
        xoq_ringct20_poly_add(&ring[i], &coins[i].pub, &coins[i].commitment);
        xoq_ringct20_poly_sub(&ring[i], &ring[i], &out_coin->commitment);
    }
    ringct20_poly_t *s = calloc(k, sizeof *s);
    /* One longer than s, because the chain extends each ring vector and tag to k + 1 entries. */
    ringct20_poly_t *u = calloc(k + 1, sizeof *u);
    int rc = s && u ? 0 : -1;
    for (size_t j = 0; j < k && rc == 0; j++) {
        xoq_ringct20_poly_add(&s[j], &sk[j], &ck[j]);
        xoq_ringct20_poly_sub(&s[j], &s[j], &out_secret[j]);
    }
    /* Binary vectors here, not uniform ones: the spend's responses keep that shape. */
    for (size_t j = 0; j <= k && rc == 0; j++) {
        rc = xoq_ringct20_poly_random_binary(&u[j]);
    }
    if (rc == 0) {
        rc = xoq_ringct20_chain_sign(c0, t, h, s, u, 1, A, H, k, ring, w, pi, msg, msg_len);
    }
    xoq_ringct20_polys_free(s, s ? k : 0);
    xoq_ringct20_polys_free(u, u ? k + 1 : 0);
    return rc;
}

/* Expects the ring as ringct20_spend wrote it, with the output commitment already subtracted, not
   the coins. Returns 1 for a valid signature and 0 otherwise, unlike the 0 and -1 of the signing
   side. */
int ringct20_spend_verify(const ringct20_poly_t *c0, const ringct20_poly_t *t,
                          const ringct20_poly_t *h, const ringct20_poly_t *A,
                          const ringct20_poly_t *H, size_t k, const uint8_t *msg, size_t msg_len,
                          const ringct20_poly_t *ring, int w)
{
    return xoq_ringct20_chain_verify(c0, t, h, 1, A, H, k, ring, w, msg, msg_len);
}

static int uniform_from_random(ringct20_poly_t *out)
{
    uint8_t seed[RINGCT20_SEED_BYTES];
    if (xoq_random_bytes(seed, sizeof seed) != 0) {
        return -1;
    }
    ringct20_poly_uniform(out, seed);
    /* Brings the expanded coefficients to reduced form before the polynomial is used. */
    for (int i = 0; i < RINGCT20_N; i++) {
        out->coeffs[i] = ringct20_reduce(out->coeffs[i]);
    }
    return 0;
}

/* Every polynomial gets its own random seed. On -1 the matrices may be partly filled. */
int ringct20_gen_matrices(ringct20_poly_t *A, ringct20_poly_t *H, size_t k)
{
    for (size_t j = 0; j < k; j++) {
        if (uniform_from_random(&A[j]) != 0 || uniform_from_random(&H[j]) != 0) {
            return -1;
        }
    }
    return 0;
}

/* Prints v as a C array initializer, one braced row of packed bytes per polynomial, with commas
   between rows but none after the last. */
static void print_matrix(const char *name, const ringct20_poly_t *v, size_t k)
{
    uint8_t packed[RINGCT20_POLY_BYTES];
    printf("%s_bpoly[%d][NEWHOPE_RINGCT20_POLYBYTES] = {\n", name, (int)k);
    for (size_t j = 0; j < k; j++) {
        xoq_ringct20_poly_pack(packed, &v[j]);
        printf("{");
        for (size_t b = 0; b < sizeof packed; b++) {
            if (b) {
                fputs(", ", stdout);
            }
            printf("0x%.2x", packed[b]);
        }
        printf("}");
        if (j + 1 < k) {
            printf(",\n");
        }
    }
    printf("};\n");
}

int ringct20_print_matrices(size_t k)
{
    /* calloc may return NULL for zero elements, which would look like a lack of memory; with k = 0
       one element is allocated and two empty arrays are printed. */
    ringct20_poly_t *A = calloc(k ? k : 1, sizeof *A);
    ringct20_poly_t *H = calloc(k ? k : 1, sizeof *H);
    int rc = A && H ? ringct20_gen_matrices(A, H, k) : -1;
    if (rc == 0) {
        print_matrix("A", A, k);
        print_matrix("H", H, k);
    }
    free(A);
    free(H);
    return rc;
}
