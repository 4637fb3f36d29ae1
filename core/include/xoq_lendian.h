#ifndef XOQ_LENDIAN_H
#define XOQ_LENDIAN_H

/* Little-endian load and store at any byte position (no alignment needed). */

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

uint16_t xoq_lendian_get16(const void *at);
uint32_t xoq_lendian_get32(const void *at);
uint64_t xoq_lendian_get64(const void *at);
void xoq_lendian_put16(void *at, uint16_t value);
void xoq_lendian_put32(void *at, uint32_t value);
void xoq_lendian_put64(void *at, uint64_t value);

XOQ_END_DECLS

#endif
