/* Key pair generation. */
#include <stdlib.h>
#include <string.h>

#include "dil_pack.h"
#include "dil_poly.h"
#include "dil_wipe.h"
#include "dil_xof.h"
#include "xoq_keccak.h"
#include "xoq_random.h"

/* t = A * s1 + s2 for the kind's dimensions; s1 and s2 stay in normal form. */
static void compute_t(dil_polyvec *t, const dil_polyvec mat[DIL_KMAX], const dil_secret *s,
                      const dilithium_params_t *p)
{
    /* The transform works in place, so it gets a copy: the caller still packs s1 in normal form. */
    dil_polyvec s1hat = s->s1;
    for (unsigned j = 0; j < p->l; ++j) {
        xoq_dil_poly_ntt(&s1hat.vec[j]);
    }
    for (unsigned i = 0; i < p->k; ++i) {
        xoq_dil_poly_pointwise_acc(&t->vec[i], mat[i].vec, s1hat.vec, p->l);
        xoq_dil_poly_invntt_montgomery(&t->vec[i]);
        /* The inverse transform leaves values below 2q and s2 lies close to q, so the sum can't
           overflow 32 bits. */
        xoq_dil_poly_add(&t->vec[i], &t->vec[i], &s->s2.vec[i]);
        /* power2round needs canonical values below q. */
        xoq_dil_poly_freeze(&t->vec[i]);
    }
    xoq_dil_wipe(&s1hat, sizeof s1hat);
}

/* Derives both packed keys from the 32-byte start value. Returns 0 or -1. */
static int keypair_from_start(uint8_t *pk, uint8_t *sk, const uint8_t start[DILITHIUM_SEED_BYTES],
                              const dilithium_params_t *p)
{
    uint8_t seedbuf[3 * DILITHIUM_SEED_BYTES]; /* rho, rhoprime, key */
    dil_polyvec mat[DIL_KMAX];
    dil_secret s;
    dil_polyvec t, t1;
    uint8_t nonce = 0;

    /* One 32-byte value is stretched into three; the middle one is used straight from the buffer
       as the seed for s1 and s2. */
    shake256(seedbuf, sizeof seedbuf, start, DILITHIUM_SEED_BYTES);
    memcpy(s.rho, seedbuf, DILITHIUM_SEED_BYTES);
    memcpy(s.key, seedbuf + 2 * DILITHIUM_SEED_BYTES, DILITHIUM_SEED_BYTES);
    xoq_dil_expand_mat(mat, s.rho, p);
    for (unsigned i = 0; i < p->l; ++i) {
        /* The nonce runs on into the s2 loop, so no two polynomials share a stream: with l = 3 and
           k = 4, s1 gets 0 to 2 and s2 gets 3 to 6. */
        xoq_dil_poly_uniform_eta(&s.s1.vec[i], seedbuf + DILITHIUM_SEED_BYTES, nonce++, p->eta);
    }
    for (unsigned i = 0; i < p->k; ++i) {
        xoq_dil_poly_uniform_eta(&s.s2.vec[i], seedbuf + DILITHIUM_SEED_BYTES, nonce++, p->eta);
    }
    compute_t(&t, mat, &s, p);
    for (unsigned i = 0; i < p->k; ++i) {
        for (unsigned j = 0; j < DIL_N; ++j) {
            /* Splits t as 2^14 * t1 + t0: 30000 gives t1 = 2 and t0 = -2768, held as q - 2768. */
            t1.vec[i].coeffs[j] = xoq_dil_power2round(t.vec[i].coeffs[j], &s.t0.vec[i].coeffs[j]);
        }
    }
    xoq_dil_pack_pk(pk, s.rho, &t1, p);
    /* The hash covers the finished public key and goes into the private key, so it must stand
       between the two packing calls. */
    shake256(s.tr, DILITHIUM_CRH_BYTES, pk, p->pub_bytes);
    xoq_dil_pack_sk(sk, &s, p);
    /* mat follows from the public rho and t1 is published, so neither is wiped. */
    xoq_dil_wipe(seedbuf, sizeof seedbuf);
    xoq_dil_wipe(&s, sizeof s);
    xoq_dil_wipe(&t, sizeof t);
    return 0;
}

static int start_value(uint8_t start[DILITHIUM_SEED_BYTES], const void *seed, size_t seed_size)
{
    /* A non-empty seed of whatever length is hashed to 32 bytes and gives the same key pair each
       time; otherwise the start value is random. */
    if (seed && seed_size > 0) {
        return keccak_sha3_256(start, seed, seed_size) == 0 ? 0 : -1;
    }
    return xoq_random_bytes(start, DILITHIUM_SEED_BYTES) == 0 ? 0 : -1;
}

int dilithium_sign_keypair(dilithium_pub_key_obj_t *pub, dilithium_priv_key_obj_t *priv,
                           uint32_t kind, const void *seed, size_t seed_size)
{
    dilithium_params_t p;
    uint8_t start[DILITHIUM_SEED_BYTES];
    if (!pub || !priv || !dilithium_params_init(&p, kind)) {
        return -1;
    }
    uint8_t *pk = calloc(1, p.pub_bytes);
    uint8_t *sk = calloc(1, p.priv_bytes);
    int rc = (pk && sk) ? start_value(start, seed, seed_size) : -1;
    if (rc == 0) {
        rc = keypair_from_start(pk, sk, start, &p);
    }
    xoq_dil_wipe(start, sizeof start);
    if (rc != 0) {
        free(pk);
        xoq_dil_free_secret(sk, p.priv_bytes);
        return -1;
    }
    /* The objects are written only on success and then own the buffers. An old data pointer is
       overwritten, so release it beforehand. */
    pub->kind = kind;
    pub->data = pk;
    priv->kind = kind;
    priv->data = sk;
    return 0;
}
