/* The discrete Gaussian sampler: a binary Gaussian widened by k_sigma, corrected by Bernoulli
 * trials against exp(-x / (2 sigma'^2)) read bit by bit from a table of exp(-2^i / ...). */
#include <stdlib.h>

#include "bliss_internal.h"

/* The binary Gaussian's support ends at 16 (2i - 1 bits for i = 16 is 31 bits: one draw). */
enum { POS_BINARY_MAX = 16, FIRST_ELL = 19 };

/* Only precisions 64 and 128 have tables; these or an unlisted sigma give NULL, which the lookups
   below turn into 0 or NULL. */
static const xoq_bliss_sampler_row_t *row_of(uint32_t sigma, uint32_t precision)
{
    if (precision != 64 && precision != 128) {
        return NULL;
    }
    for (size_t i = 0; i < XOQ_BLISS_SAMPLER_ROWS; i++) {
        if (xoq_bliss_sampler_rows[i].sigma == sigma) {
            return &xoq_bliss_sampler_rows[i];
        }
    }
    return NULL;
}

uint16_t sampler_k_sigma(uint32_t sigma, uint32_t precision)
{
    const xoq_bliss_sampler_row_t *row = row_of(sigma, precision);
    return row ? row->k_sigma : 0;
}

uint16_t sampler_k_sigma_bits(uint32_t sigma, uint32_t precision)
{
    const xoq_bliss_sampler_row_t *row = row_of(sigma, precision);
    return row ? row->k_sigma_bits : 0;
}

/* A table of fewer rows than ell would have ber_exp read past its end. */
const uint8_t *sampler_table(uint32_t sigma, uint32_t ell, uint32_t precision)
{
    const xoq_bliss_sampler_row_t *row = row_of(sigma, precision);
    if (!row || ell < FIRST_ELL || ell > row->rows) {
        return NULL;
    }
    return precision == 64 ? row->table64 : row->table128;
}

/* The pool is borrowed and must outlive the sampler. The fields are set even on failure, but c is
   then NULL and the sampler must not be used. */
bool sampler_init(sampler_t *sampler, uint32_t sigma, uint32_t ell, uint32_t precision,
                  entropy_t *entropy)
{
    sampler->entropy = entropy;
    sampler->sigma = sigma;
    sampler->ell = ell;
    sampler->precision = precision;
    sampler->columns = precision / 8;
    sampler->c = sampler_table(sigma, ell, precision);
    sampler->k_sigma = sampler_k_sigma(sigma, precision);
    sampler->k_sigma_bits = sampler_k_sigma_bits(sigma, precision);
    return sampler->c != NULL;
}

/* Compares a random fraction with the row, highest byte first, and draws another byte only on a
   tie: against 128, a draw of 127 accepts and 129 rejects at once. */
bool sampler_ber(sampler_t *sampler, const uint8_t *row)
{
    for (uint32_t i = 0; i < sampler->columns; i++) {
        const uint8_t u = entropy_random_uint8(sampler->entropy);
        if (u < row[i]) {
            return true;
        }
        if (u > row[i]) {
            return false;
        }
    }
    return true;
}

/* Multiplies probabilities by requiring one trial per set bit: x = 5 needs rows 2 and 0 to pass.
   Bits from ell upwards are not read. */
bool sampler_ber_exp(sampler_t *sampler, uint32_t x)
{
    for (uint32_t i = sampler->ell; i-- > 0;) {
        if (((x >> i) & 1u) && !sampler_ber(sampler, sampler->c + (size_t)i * sampler->columns)) {
            return false;
        }
    }
    return true;
}

/* With p the chance that sampler_ber_exp passes for 2|x|, the loop returns true with probability
   2p / (1 + p^2), which is one over a hyperbolic cosine. No cosh has to be computed, and the sign
   of x does not matter. */
bool sampler_ber_cosh(sampler_t *sampler, int32_t x)
{
    const uint32_t twice = 2u * (uint32_t)(x < 0 ? -(int64_t)x : x);
    for (;;) {
        if (sampler_ber_exp(sampler, twice)) {
            return true;
        }
        if (entropy_random_bit(sampler->entropy) == 0 && !sampler_ber_exp(sampler, twice)) {
            return false;
        }
    }
}

/* Returns i with weight 2^(-i^2): 0 has chance 1/2 per pass, 1 has 1/4, and 2 has 1/4 * 1/8 =
   1/32. A draw of 1 moves on to the next i, and a larger one starts over. */
uint32_t sampler_pos_binary(sampler_t *sampler)
{
    for (;;) {
        if (entropy_random_bit(sampler->entropy)) {
            return 0;
        }
        uint32_t i = 1;
        for (; i <= POS_BINARY_MAX; i++) {
            const uint32_t u = entropy_random_bits(sampler->entropy, 2 * i - 1);
            if (u == 0) {
                return i;
            }
            if (u != 1) {
                break;
            }
        }
        if (i > POS_BINARY_MAX) {
            return 0;
        }
    }
}

int32_t sampler_gauss(sampler_t *sampler)
{
    for (;;) {
        const uint32_t x = sampler_pos_binary(sampler);
        uint32_t y;
        /* Drawing again, instead of reducing, keeps y uniform below k_sigma. */
        do {
            y = entropy_random_bits(sampler->entropy, sampler->k_sigma_bits);
        } while (y >= sampler->k_sigma);
        /* This is z^2 - (k_sigma * x)^2, the part of the exponent x does not cover: k_sigma = 4, x
           = 2, y = 3 give 3 * 19 = 57 = 121 - 64. */
        const uint32_t e = y * (y + 2u * sampler->k_sigma * x);
        const uint8_t b = entropy_random_bit(sampler->entropy);
        /* Zero would come up under both signs, so one of the two is thrown away. */
        if ((x | y | b) == 0 || !sampler_ber_exp(sampler, e)) {
            continue;
        }
        const int32_t z = (int32_t)(sampler->k_sigma * x + y);
        return b ? z : -z;
    }
}
