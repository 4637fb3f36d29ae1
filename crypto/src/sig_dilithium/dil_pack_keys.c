/* Packed public key, private key and signature layouts. */
#include <string.h>

#include "dil_pack.h"

/* Lays out keys and signatures as byte strings and reads them back. The functions place the
   fields, while the polynomial packers do the bit work and the parameter set gives the field
   widths. Each pack function has an unpack twin that must walk the same fields in the same order,
   and the buffers must have the sizes computed in dilithium_params_init. Keys unpack without any
   check; a signature can be refused for its hints or its challenge. */
void xoq_dil_pack_pk(uint8_t *pk, const uint8_t rho[DILITHIUM_SEED_BYTES], const dil_polyvec *t1,
                     const dilithium_params_t *p)
{
    memcpy(pk, rho, DILITHIUM_SEED_BYTES);
    pk += DILITHIUM_SEED_BYTES;
    for (unsigned i = 0; i < p->k; ++i) {
        xoq_dil_polyt1_pack(pk + i * p->t1_bytes, &t1->vec[i]);
    }
}

void xoq_dil_unpack_pk(uint8_t rho[DILITHIUM_SEED_BYTES], dil_polyvec *t1, const uint8_t *pk,
                       const dilithium_params_t *p)
{
    memcpy(rho, pk, DILITHIUM_SEED_BYTES);
    pk += DILITHIUM_SEED_BYTES;
    for (unsigned i = 0; i < p->k; ++i) {
        xoq_dil_polyt1_unpack(&t1->vec[i], pk + i * p->t1_bytes);
    }
}

/* The order is rho, key, tr, then l polynomials of s1, k of s2 and k of t0, which together fill
   priv_bytes exactly. */
void xoq_dil_pack_sk(uint8_t *sk, const dil_secret *s, const dilithium_params_t *p)
{
    memcpy(sk, s->rho, DILITHIUM_SEED_BYTES);
    sk += DILITHIUM_SEED_BYTES;
    memcpy(sk, s->key, DILITHIUM_SEED_BYTES);
    sk += DILITHIUM_SEED_BYTES;
    memcpy(sk, s->tr, DILITHIUM_CRH_BYTES);
    sk += DILITHIUM_CRH_BYTES;
    for (unsigned i = 0; i < p->l; ++i, sk += p->eta_poly_bytes) {
        xoq_dil_polyeta_pack(sk, &s->s1.vec[i], p);
    }
    for (unsigned i = 0; i < p->k; ++i, sk += p->eta_poly_bytes) {
        xoq_dil_polyeta_pack(sk, &s->s2.vec[i], p);
    }
    for (unsigned i = 0; i < p->k; ++i, sk += p->t0_bytes) {
        xoq_dil_polyt0_pack(sk, &s->t0.vec[i]);
    }
}

void xoq_dil_unpack_sk(dil_secret *s, const uint8_t *sk, const dilithium_params_t *p)
{
    memcpy(s->rho, sk, DILITHIUM_SEED_BYTES);
    sk += DILITHIUM_SEED_BYTES;
    memcpy(s->key, sk, DILITHIUM_SEED_BYTES);
    sk += DILITHIUM_SEED_BYTES;
    memcpy(s->tr, sk, DILITHIUM_CRH_BYTES);
    sk += DILITHIUM_CRH_BYTES;
    /* Unpacking restores the offset form around q that the packers expect, so the polynomials can
       be packed again unchanged. */
    for (unsigned i = 0; i < p->l; ++i, sk += p->eta_poly_bytes) {
        xoq_dil_polyeta_unpack(&s->s1.vec[i], sk, p);
    }
    for (unsigned i = 0; i < p->k; ++i, sk += p->eta_poly_bytes) {
        xoq_dil_polyeta_unpack(&s->s2.vec[i], sk, p);
    }
    for (unsigned i = 0; i < p->k; ++i, sk += p->t0_bytes) {
        xoq_dil_polyt0_unpack(&s->t0.vec[i], sk);
    }
}

/* Hints: the positions of all set hints, polynomial by polynomial, padded with zeros to omega
 * bytes, then one running count per polynomial. */
static void pack_hints(uint8_t *r, const dil_polyvec *h, const dilithium_params_t *p)
{
    /* Runs over all polynomials together. The caller must pass at most omega hints, or the
       positions would run into the counts behind them. */
    unsigned k = 0;
    for (unsigned i = 0; i < p->k; ++i) {
        for (unsigned j = 0; j < DIL_N; ++j) {
            if (h->vec[i].coeffs[j] != 0) {
                r[k++] = (uint8_t)j;
            }
        }
        /* Hints at 3 and 7 in the first polynomial and 5 in the second give positions 3, 7, 5 and
           counts 2, 3. */
        r[p->omega + i] = (uint8_t)k;
    }
    while (k < p->omega) {
        r[k++] = 0;
    }
}

static int unpack_hints(dil_polyvec *h, const uint8_t *r, const dilithium_params_t *p)
{
    unsigned k = 0;
    for (unsigned i = 0; i < p->k; ++i) {
        memset(&h->vec[i], 0, sizeof h->vec[i]);
        unsigned end = r[p->omega + i];
        /* The running count may not fall or exceed omega; this also keeps the reads below inside
           the position area. */
        if (end < k || end > p->omega) {
            return 1;
        }
        /* The first position of a polynomial has no predecessor to compare with: after 3, 7 the
           next polynomial may start at 5. */
        for (unsigned j = k; j < end; ++j) {
            /* positions strictly increase, so that every signature has one encoding */
            if (j > k && r[j] <= r[j - 1]) {
                return 1;
            }
            /* A byte is at most 255, so the index always fits the 256 coefficients. */
            h->vec[i].coeffs[r[j]] = 1;
        }
        k = end;
    }
    /* Unused slots must be zero, or the same hints could be written in several ways. */
    for (unsigned j = k; j < p->omega; ++j) {
        if (r[j] != 0) {
            return 1;
        }
    }
    return 0;
}

/* Challenge: a bitmap of the non-zero positions, then their signs in position order. */
static void pack_challenge(uint8_t *r, const dil_poly *c)
{
    uint64_t signs = 0, mask = 1;
    for (unsigned i = 0; i < DIL_N / 8; ++i) {
        r[i] = 0;
        for (unsigned j = 0; j < 8; ++j) {
            uint32_t v = c->coeffs[8 * i + j];
            if (v == 0) {
                continue;
            }
            r[i] |= (uint8_t)(1u << j);
            /* Non-zero coefficients are 1 or q - 1, the latter standing for -1 and setting a sign
               bit. */
            if (v == DIL_Q - 1) {
                signs |= mask;
            }
            /* Moves on only for non-zero coefficients: with 1 at position 2 and q - 1 at position
               9, r[0] is 4, r[1] is 2 and signs is 2. */
            mask <<= 1;
        }
    }
    for (unsigned i = 0; i < 8; ++i) {
        r[DIL_N / 8 + i] = (uint8_t)(signs >> 8 * i);
    }
}

static int unpack_challenge(dil_poly *c, const uint8_t *r)
{
    uint64_t signs = 0, mask = 1;
    for (unsigned i = 0; i < 8; ++i) {
        signs |= (uint64_t)r[DIL_N / 8 + i] << 8 * i;
    }
    /* Refuses set bits in the top four places, which a challenge with 60 non-zero coefficients
       leaves clear. */
    if (signs >> 60) {
        return 1;
    }
    memset(c, 0, sizeof *c);
    for (unsigned i = 0; i < DIL_N / 8; ++i) {
        for (unsigned j = 0; j < 8; ++j) {
            if (!((r[i] >> j) & 1)) {
                continue;
            }
            c->coeffs[8 * i + j] = (signs & mask) ? DIL_Q - 1 : 1;
            /* Must advance once per set bit, as in pack_challenge, or the later signs would go to
               the wrong positions. */
            mask <<= 1;
        }
    }
    return 0;
}

/* The layout is l packed z polynomials, omega + k hint bytes, then 32 bytes of bitmap and 8 of
   signs. */
void xoq_dil_pack_sig(uint8_t *sig, const dil_polyvec *z, const dil_polyvec *h, const dil_poly *c,
                      const dilithium_params_t *p)
{
    for (unsigned i = 0; i < p->l; ++i) {
        xoq_dil_polyz_pack(sig + i * p->z_bytes, &z->vec[i]);
    }
    sig += p->l * p->z_bytes;
    pack_hints(sig, h, p);
    pack_challenge(sig + p->omega + p->k, c);
}

int xoq_dil_unpack_sig(dil_polyvec *z, dil_polyvec *h, dil_poly *c, const uint8_t *sig,
                       const dilithium_params_t *p)
{
    for (unsigned i = 0; i < p->l; ++i) {
        /* Every bit pattern unpacks to some z, so its size is not judged here. */
        xoq_dil_polyz_unpack(&z->vec[i], sig + i * p->z_bytes);
    }
    sig += p->l * p->z_bytes;
    /* After a refusal the outputs are partly filled and must not be used. */
    if (unpack_hints(h, sig, p)) {
        return 1;
    }
    return unpack_challenge(c, sig + p->omega + p->k);
}
