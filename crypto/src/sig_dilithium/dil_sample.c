/* Sampling of the public matrix, the secret and mask polynomials and the challenge. */
#include <string.h>

#include "dil_pack.h"
#include "dil_poly.h"
#include "dil_xof.h"
#include "xoq_lendian.h"

/* Uniform coefficients below q from 23-bit little-endian candidates. Returns the count taken. */
static unsigned rej_uniform(uint32_t *a, unsigned len, const uint8_t *buf, unsigned buflen)
{
    unsigned ctr = 0, pos = 0;
    /* A tail of one or two bytes would be left unread, but SHAKE128 blocks of 168 bytes divide by
       three, so refilling by whole blocks drops nothing from the stream. */
    while (ctr < len && pos + 3 <= buflen) {
        uint32_t t = buf[pos] | (uint32_t)buf[pos + 1] << 8 | (uint32_t)buf[pos + 2] << 16;
        pos += 3;
        /* Clearing the top bit leaves 23 bits: bytes 01 02 83 give 0x830201, masked to 0x030201 =
           197121, which is below q and is taken. */
        t &= 0x7FFFFF;
        /* Candidates at or above q are dropped, not reduced, because a reduction would make the
           small residues more likely. */
        if (t < DIL_Q) {
            a[ctr++] = t;
        }
    }
    return ctr;
}

/* Each entry comes from its own SHAKE128 stream over rho and an index byte, so signer and verifier
   get the same matrix from rho alone. The entries count as already being in the NTT domain:
   callers multiply them by transformed vectors directly. */
void xoq_dil_expand_mat(dil_polyvec mat[DIL_KMAX], const uint8_t rho[DILITHIUM_SEED_BYTES],
                        const dilithium_params_t *p)
{
    uint8_t in[DILITHIUM_SEED_BYTES + 1];
    uint8_t buf[5 * DIL_SHAKE128_RATE];
    memcpy(in, rho, DILITHIUM_SEED_BYTES);
    for (unsigned i = 0; i < p->k; ++i) {
        for (unsigned j = 0; j < p->l; ++j) {
            dil_xof_state st;
            /* Row in the low nibble, column in the high one: i = 2, j = 3 gives 0x32. Swapping
               them would transpose the matrix and break existing keys. */
            in[DILITHIUM_SEED_BYTES] = (uint8_t)(i + (j << 4));
            dil_shake128_absorb(&st, in, sizeof in);
            /* five blocks nearly always suffice; further ones keep the stream going */
            dil_shake128_squeeze(buf, 5, &st);
            uint32_t *c = mat[i].vec[j].coeffs;
            unsigned ctr = rej_uniform(c, DIL_N, buf, sizeof buf);
            while (ctr < DIL_N) {
                dil_shake128_squeeze(buf, 1, &st);
                /* Just one block of buf is fresh here, so the length is the rate and not sizeof
                   buf; the rest still holds candidates already used. */
                ctr += rej_uniform(c + ctr, DIL_N - ctr, buf, DIL_SHAKE128_RATE);
            }
        }
    }
}

/* Secret coefficients eta - t from 3-bit candidates: the low three and the top three bits of each
 * byte, for every eta. Stored keys depend on this rule bit for bit. */
static unsigned rej_eta(uint32_t *a, unsigned len, const uint8_t *buf, unsigned buflen,
                        uint32_t eta)
{
    unsigned ctr = 0, pos = 0;
    while (ctr < len && pos < buflen) {
        uint32_t t0 = buf[pos] & 0x07;
        uint32_t t1 = buf[pos++] >> 5;
        /* With eta = 3, byte 0xA6 gives t0 = 6 and t1 = 5, both within 2 * eta, stored as q - 3
           and q - 2. Adding q keeps the unsigned result from wrapping; it may reach q or more, so
           it is not fully reduced. */
        if (t0 <= 2 * eta) {
            a[ctr++] = DIL_Q + eta - t0;
        }
        /* t0 may just have filled the last slot, so the room is checked again before the second
           store. */
        if (t1 <= 2 * eta && ctr < len) {
            a[ctr++] = DIL_Q + eta - t1;
        }
    }
    return ctr;
}

/* The nonce is the only input that separates polynomials drawn from one seed; repeating it repeats
   the polynomial. */
void xoq_dil_poly_uniform_eta(dil_poly *a, const uint8_t seed[DILITHIUM_SEED_BYTES], uint8_t nonce,
                              uint32_t eta)
{
    uint8_t in[DILITHIUM_SEED_BYTES + 1];
    uint8_t buf[2 * DIL_SHAKE256_RATE];
    dil_xof_state st;
    memcpy(in, seed, DILITHIUM_SEED_BYTES);
    in[DILITHIUM_SEED_BYTES] = nonce;
    dil_shake256_absorb(&st, in, sizeof in);
    dil_shake256_squeeze(buf, 2, &st);
    unsigned ctr = rej_eta(a->coeffs, DIL_N, buf, sizeof buf, eta);
    while (ctr < DIL_N) {
        dil_shake256_squeeze(buf, 1, &st);
        ctr += rej_eta(a->coeffs + ctr, DIL_N - ctr, buf, DIL_SHAKE256_RATE, eta);
    }
}

/* Mask coefficients gamma1 - 1 - t from 20-bit candidates, two per five bytes. */
static unsigned rej_gamma1m1(uint32_t *a, unsigned len, const uint8_t *buf, unsigned buflen)
{
    unsigned ctr = 0, pos = 0;
    /* A 136-byte refill block holds 27 groups of five and its last byte is discarded. Carrying
       that byte over would change the masks and thus the deterministic signatures. */
    while (ctr < len && pos + 5 <= buflen) {
        uint32_t t0 = buf[pos] | (uint32_t)buf[pos + 1] << 8 | (uint32_t)buf[pos + 2] << 16;
        t0 &= 0xFFFFF;
        /* The third byte is shared: its low nibble tops t0, its high nibble starts t1. Bytes 11 22
           33 44 55 give t0 = 0x32211 and t1 = 0x55443. */
        uint32_t t1 =
            buf[pos + 2] >> 4 | (uint32_t)buf[pos + 3] << 4 | (uint32_t)buf[pos + 4] << 12;
        pos += 5;
        if (t0 <= 2 * DILITHIUM_GAMMA1 - 2) {
            a[ctr++] = DIL_Q + DILITHIUM_GAMMA1 - 1 - t0;
        }
        if (t1 <= 2 * DILITHIUM_GAMMA1 - 2 && ctr < len) {
            a[ctr++] = DIL_Q + DILITHIUM_GAMMA1 - 1 - t1;
        }
    }
    return ctr;
}

void xoq_dil_poly_uniform_gamma1m1(dil_poly *a,
                                   const uint8_t seed[DILITHIUM_SEED_BYTES + DILITHIUM_CRH_BYTES],
                                   uint16_t nonce)
{
    uint8_t in[DILITHIUM_SEED_BYTES + DILITHIUM_CRH_BYTES + 2];
    uint8_t buf[5 * DIL_SHAKE256_RATE];
    dil_xof_state st;
    memcpy(in, seed, DILITHIUM_SEED_BYTES + DILITHIUM_CRH_BYTES);
    /* The nonce goes in low byte first, whatever the host's byte order. */
    in[DILITHIUM_SEED_BYTES + DILITHIUM_CRH_BYTES] = (uint8_t)(nonce & 0xFF);
    in[DILITHIUM_SEED_BYTES + DILITHIUM_CRH_BYTES + 1] = (uint8_t)(nonce >> 8);
    dil_shake256_absorb(&st, in, sizeof in);
    dil_shake256_squeeze(buf, 5, &st);
    unsigned ctr = rej_gamma1m1(a->coeffs, DIL_N, buf, sizeof buf);
    while (ctr < DIL_N) {
        dil_shake256_squeeze(buf, 1, &st);
        ctr += rej_gamma1m1(a->coeffs + ctr, DIL_N - ctr, buf, DIL_SHAKE256_RATE);
    }
}

void xoq_dil_challenge(dil_poly *c, const uint8_t mu[DILITHIUM_CRH_BYTES], const dil_polyvec *w1,
                       const dilithium_params_t *p)
{
    uint8_t in[DILITHIUM_CRH_BYTES + DIL_KMAX * 128];
    uint8_t buf[DIL_SHAKE256_RATE];
    dil_xof_state st;
    memcpy(in, mu, DILITHIUM_CRH_BYTES);
    for (unsigned i = 0; i < p->k; ++i) {
        xoq_dil_polyw1_pack(in + DILITHIUM_CRH_BYTES + i * p->w1_bytes, &w1->vec[i]);
    }
    /* Hashes just the bytes packed for this k, not the whole buffer, whose tail is unset for
       smaller parameter sets. */
    dil_shake256_absorb(&st, in, DILITHIUM_CRH_BYTES + p->k * p->w1_bytes);
    dil_shake256_squeeze(buf, 1, &st);

    /* The first eight bytes supply the signs, of which 60 bits are used, so positions are read
       from byte 8 on. */
    uint64_t signs = xoq_lendian_get64(buf);
    unsigned pos = 8;
    memset(c, 0, sizeof *c);
    /* An inside-out shuffle: each round adds one nonzero coefficient, giving exactly 60 of them. */
    for (unsigned i = DIL_N - 60; i < DIL_N; ++i) {
        unsigned b;
        do {
            if (pos >= DIL_SHAKE256_RATE) {
                dil_shake256_squeeze(buf, 1, &st);
                pos = 0;
            }
            /* Positions above i are redrawn to keep the choice uniform over 0..i; at i = 196 a
               byte of 200 is skipped. */
            b = buf[pos++];
        } while (b > i);
        /* The old value at b moves to i before b is overwritten, otherwise an earlier nonzero
           coefficient could be lost. When b equals i the second store wins. */
        c->coeffs[i] = c->coeffs[b];
        c->coeffs[b] = (signs & 1) ? DIL_Q - 1 : 1;
        signs >>= 1;
    }
}
