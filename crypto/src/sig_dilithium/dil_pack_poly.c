/* Bit packings of single polynomials. */
#include "dil_pack.h"

/* Packs the 256 coefficients of a polynomial at a fixed bit width and unpacks them again.
   pack_bits and unpack_bits move values through a 64-bit accumulator, lowest bits first; the
   wrappers first map coefficients to small non-negative numbers, as a value wider than the field
   would spill into its neighbour. 256 values of any width fill whole bytes, 32 per bit of width,
   so nothing is left to flush. */
static void pack_bits(uint8_t *r, const uint32_t v[DIL_N], unsigned width)
{
    uint64_t acc = 0;
    unsigned filled = 0;
    for (unsigned i = 0; i < DIL_N; ++i) {
        acc |= (uint64_t)v[i] << filled;
        filled += width;
        while (filled >= 8) {
            *r++ = (uint8_t)acc;
            acc >>= 8;
            filled -= 8;
        }
    }
}

static void unpack_bits(uint32_t v[DIL_N], const uint8_t *r, unsigned width)
{
    uint64_t acc = 0;
    unsigned filled = 0;
    for (unsigned i = 0; i < DIL_N; ++i) {
        /* Loads bytes only when needed, so exactly 32 * width bytes are read. */
        while (filled < width) {
            acc |= (uint64_t)*r++ << filled;
            filled += 8;
        }
        v[i] = (uint32_t)(acc & ((1u << width) - 1));
        acc >>= width;
        filled -= width;
    }
}

void xoq_dil_polyt1_pack(uint8_t *r, const dil_poly *a)
{
    /* A canonical value rounds to at most 511, which fits these 9 bits. */
    pack_bits(r, a->coeffs, 23 - DILITHIUM_D);
}

void xoq_dil_polyt1_unpack(dil_poly *a, const uint8_t *r)
{
    unpack_bits(a->coeffs, r, 23 - DILITHIUM_D);
}

/* t0 is held as q + r0 with r0 in (-2^13, 2^13] and stored as 2^13 - r0. */
void xoq_dil_polyt0_pack(uint8_t *r, const dil_poly *a)
{
    uint32_t t[DIL_N];
    for (unsigned i = 0; i < DIL_N; ++i) {
        /* r0 = 8192 is stored as 0 and r0 = -8191 as 16383, so 14 bits suffice. */
        t[i] = DIL_Q + (1u << (DILITHIUM_D - 1)) - a->coeffs[i];
    }
    pack_bits(r, t, DILITHIUM_D);
}

void xoq_dil_polyt0_unpack(dil_poly *a, const uint8_t *r)
{
    unpack_bits(a->coeffs, r, DILITHIUM_D);
    for (unsigned i = 0; i < DIL_N; ++i) {
        /* The same subtraction undoes itself, so packing and unpacking share one formula. */
        a->coeffs[i] = DIL_Q + (1u << (DILITHIUM_D - 1)) - a->coeffs[i];
    }
}

/* Secret coefficients are held as q + eta - t and stored as t. */
void xoq_dil_polyeta_pack(uint8_t *r, const dil_poly *a, const dilithium_params_t *p)
{
    uint32_t t[DIL_N];
    for (unsigned i = 0; i < DIL_N; ++i) {
        /* With eta = 7 the stored values run from 0 to 14 and fit 4 bits; with eta = 3 they end at
           6 and fit 3. */
        t[i] = DIL_Q + p->eta - a->coeffs[i];
    }
    pack_bits(r, t, p->eta_bits);
}

void xoq_dil_polyeta_unpack(dil_poly *a, const uint8_t *r, const dilithium_params_t *p)
{
    unpack_bits(a->coeffs, r, p->eta_bits);
    for (unsigned i = 0; i < DIL_N; ++i) {
        a->coeffs[i] = DIL_Q + p->eta - a->coeffs[i];
    }
}

/* z (canonical) is stored as gamma1 - 1 - z in 20 bits. */
void xoq_dil_polyz_pack(uint8_t *r, const dil_poly *a)
{
    uint32_t t[DIL_N];
    for (unsigned i = 0; i < DIL_N; ++i) {
        t[i] = DILITHIUM_GAMMA1 - 1 - a->coeffs[i];
        /* Adds q back, without a branch, when the difference is negative: z = 3 gives gamma1 - 4,
           while z = q - 5, meaning -5, gives gamma1 + 4. */
        t[i] += (uint32_t)((int32_t)t[i] >> 31) & DIL_Q;
    }
    pack_bits(r, t, 20);
}

void xoq_dil_polyz_unpack(dil_poly *a, const uint8_t *r)
{
    unpack_bits(a->coeffs, r, 20);
    for (unsigned i = 0; i < DIL_N; ++i) {
        uint32_t v = DILITHIUM_GAMMA1 - 1 - a->coeffs[i];
        /* Stored values above gamma1 - 1 stand for negative z and come back as q - |z|, so the
           result is canonical. */
        a->coeffs[i] = v + ((uint32_t)((int32_t)v >> 31) & DIL_Q);
    }
}

void xoq_dil_polyw1_pack(uint8_t *r, const dil_poly *a)
{
    /* High parts from decompose lie in 0 to 15, so two share a byte. */
    pack_bits(r, a->coeffs, 4);
}
