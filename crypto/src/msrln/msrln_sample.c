/* The two sources of the exchange's polynomials: the public polynomial a, expanded from the seed
 * with SHAKE128, and the secret error polynomials, drawn from the system generator. */
#include <string.h>

#include "msrln_poly.h"
#include "xoq_keccak_compact.h"
#include "xoq_lendian.h"
#include "xoq_random.h"

#define EXPAND_FIRST_BLOCKS 16

void xoq_msrln_expand_seed(msrln_poly a, const uint8_t seed[MSRLN_SEED_BYTES])
{
    uint64_t lanes[25] = {0};
    uint8_t buf[EXPAND_FIRST_BLOCKS * SHAKE128_RATE];
    size_t avail = sizeof buf;
    size_t pos = 0;
    unsigned count = 0;

    shake128_absorb(lanes, seed, MSRLN_SEED_BYTES);
    shake128_squeeze_blocks(buf, EXPAND_FIRST_BLOCKS, lanes);
    while (count < MSRLN_N) {
        const uint32_t v = xoq_lendian_get16(buf + pos) & 0x3fffu;
        if (v < MSRLN_Q) {
            a[count++] = (int32_t)v;
        }
        pos += 2;
        /* Rejections ran the buffer dry: continue one fresh block at a time. */
        if (pos > avail - 2) {
            shake128_squeeze_blocks(buf, 1, lanes);
            avail = SHAKE128_RATE;
            pos = 0;
        }
    }
}

/* Byte b of a word of four byte-wide counters. */
static int32_t lane(uint32_t w, unsigned b)
{
    return (int32_t)((w >> (8 * b)) & 0xff);
}

/* Each coefficient is the difference of two sums of 12 random bits, which the loops count four
 * coefficients at a time in the four byte lanes of a 32-bit word (no lane can overflow). */
static void error_from_bytes(msrln_poly e, const uint8_t rnd[MSRLN_ERROR_RANDOM_BYTES])
{
    for (unsigned i = 0; i < 256; i++) {
        const uint32_t r_lo = xoq_lendian_get32(rnd + 4 * i);
        const uint32_t r_hi = xoq_lendian_get32(rnd + 4 * (i + 256));
        const uint32_t r_shared = xoq_lendian_get32(rnd + 4 * (i + 512));
        uint32_t a = 0, b = 0;
        for (unsigned j = 0; j < 8; j++) {
            a += (r_lo >> j) & 0x01010101u;
            b += (r_hi >> j) & 0x01010101u;
        }
        for (unsigned j = 0; j < 4; j++) {
            a += (r_shared >> j) & 0x01010101u;
            b += (r_shared >> (j + 4)) & 0x01010101u;
        }
        e[2 * i] = lane(a, 0) - lane(a, 1);
        e[2 * i + 1] = lane(a, 2) - lane(a, 3);
        e[2 * i + 512] = lane(b, 0) - lane(b, 1);
        e[2 * i + 513] = lane(b, 2) - lane(b, 3);
    }
}

int xoq_msrln_sample_error(msrln_poly e)
{
    uint8_t rnd[MSRLN_ERROR_RANDOM_BYTES];
    int rc = 0;

    if (xoq_random_bytes(rnd, sizeof rnd) != 0) {
        memset(e, 0, sizeof(msrln_poly));
        rc = 1;
    } else {
        error_from_bytes(e, rnd);
    }
    explicit_bzero(rnd, sizeof rnd);
    return rc;
}
