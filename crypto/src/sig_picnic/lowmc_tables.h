#ifndef XOQ_LOWMC_TABLES_H
#define XOQ_LOWMC_TABLES_H

/* The LowMC constants, made at build time by gen/lowmc_gen.c: for each instance the r linear
 * matrices, the r round constants and the r + 1 key matrices, one after another, each row n / 32
 * words. */

#include <stdint.h>

extern const uint32_t xoq_lowmc_128_linear[20 * 128 * 4];
extern const uint32_t xoq_lowmc_128_rconst[20 * 4];
extern const uint32_t xoq_lowmc_128_key[21 * 128 * 4];
extern const uint32_t xoq_lowmc_192_linear[30 * 192 * 6];
extern const uint32_t xoq_lowmc_192_rconst[30 * 6];
extern const uint32_t xoq_lowmc_192_key[31 * 192 * 6];
extern const uint32_t xoq_lowmc_256_linear[38 * 256 * 8];
extern const uint32_t xoq_lowmc_256_rconst[38 * 8];
extern const uint32_t xoq_lowmc_256_key[39 * 256 * 8];

#endif
