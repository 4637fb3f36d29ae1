#ifndef XOQ_BLISS_INTERNAL_H
#define XOQ_BLISS_INTERNAL_H

/* What the files of the scheme share beyond the public header. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_bliss.h"

/* One sigma of the sampler with its two Bernoulli tables (rows of 8 and of 16 bytes). */
typedef struct xoq_bliss_sampler_row {
    uint32_t sigma;
    uint16_t k_sigma;
    uint16_t k_sigma_bits;
    uint32_t rows;
    const uint8_t *table64;
    const uint8_t *table128;
} xoq_bliss_sampler_row_t;

#define XOQ_BLISS_SAMPLER_ROWS 5u
extern const xoq_bliss_sampler_row_t xoq_bliss_sampler_rows[XOQ_BLISS_SAMPLER_ROWS];

/* The NTT tables (w, r) of a ring: n 256 with q 7681 for kind 0, n 512 with q 12289 for the
 * others; made once, read-only afterwards. NULL for an unknown kind. */
const int32_t *xoq_bliss_ntt_w(bliss_kind_t kind);
const int32_t *xoq_bliss_ntt_r(bliss_kind_t kind);

/* x mod m in [0, m) for any sign of x. */
static inline int32_t xoq_bliss_smodq(int64_t x, int64_t m)
{
    int64_t r = x % m;
    return (int32_t)(r < 0 ? r + m : r);
}

#endif
