/*
 * Declares six read-only tables of 256 entries, so a byte value can index them without a bounds
 * check.
 */
#ifndef XOQ_OAES_TABLES_H
#define XOQ_OAES_TABLES_H

#include <stdint.h>

extern const uint8_t xoq_oaes_mul2[256];
extern const uint8_t xoq_oaes_mul3[256];
extern const uint8_t xoq_oaes_mul9[256];
extern const uint8_t xoq_oaes_mul11[256];
extern const uint8_t xoq_oaes_mul13[256];
extern const uint8_t xoq_oaes_mul14[256];

#endif
