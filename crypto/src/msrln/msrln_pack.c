/* Wire packing of the exchange's polynomials and reconciliation vectors. */
#include <string.h>

#include "msrln_poly.h"

/* Converts coefficient arrays to and from dense little-endian bytes: four 14-bit values fill a
   56-bit group of seven bytes, four 2-bit values fill one byte, and each unpacker reverses its
   packer's layout. */
#define COEFF_MASK 0x3fffu

void xoq_msrln_pack_poly(uint8_t out[MSRLN_POLY_BYTES], const msrln_poly a)
{
    for (unsigned g = 0; g < MSRLN_N / 4; g++) {
        uint64_t w = 0;
        for (unsigned c = 0; c < 4; c++) {
            /* Coefficients must already be corrected into [0, q): the mask drops the higher bits,
               so -1 would go out as 16383. */
            w |= (uint64_t)((uint32_t)a[4 * g + c] & COEFF_MASK) << (14 * c);
        }
        for (unsigned b = 0; b < 7; b++) {
            out[7 * g + b] = (uint8_t)(w >> (8 * b));
        }
    }
}

void xoq_msrln_unpack_poly(msrln_poly a, const uint8_t in[MSRLN_POLY_BYTES])
{
    for (unsigned g = 0; g < MSRLN_N / 4; g++) {
        uint64_t w = 0;
        for (unsigned b = 0; b < 7; b++) {
            w |= (uint64_t)in[7 * g + b] << (8 * b);
        }
        for (unsigned c = 0; c < 4; c++) {
            a[4 * g + c] = (int32_t)((w >> (14 * c)) & COEFF_MASK);
        }
    }
}

void xoq_msrln_pack_rec(uint8_t out[MSRLN_REC_BYTES], const msrln_poly r)
{
    for (unsigned k = 0; k < MSRLN_REC_BYTES; k++) {
        /* For example, the values 1, 2, 3, 0 give 1 + 8 + 48 + 0 = 57. */
        out[k] = (uint8_t)((r[4 * k] & 3) | (r[4 * k + 1] & 3) << 2 | (r[4 * k + 2] & 3) << 4 |
                           (r[4 * k + 3] & 3) << 6);
    }
}

void xoq_msrln_unpack_rec(msrln_poly r, const uint8_t in[MSRLN_REC_BYTES])
{
    for (unsigned k = 0; k < MSRLN_REC_BYTES; k++) {
        for (unsigned c = 0; c < 4; c++) {
            r[4 * k + c] = (in[k] >> (2 * c)) & 3;
        }
    }
}
