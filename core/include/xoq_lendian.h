#ifndef XOQ_LENDIAN_H
#define XOQ_LENDIAN_H

/* Little-endian load and store at any byte position (no alignment needed), byte by byte so the
 * host's order and alignment do not matter. The project's one set for little-endian fields: the
 * byte formats and the ciphers' little-endian words alike. Inline, since the ciphers and the
 * sponge call them once a word. */

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

static inline uint16_t xoq_lendian_get16(const void *at)
{
    const uint8_t *p = (const uint8_t *)at;
    return (uint16_t)(p[0] | (p[1] << 8));
}

static inline uint32_t xoq_lendian_get32(const void *at)
{
    const uint8_t *p = (const uint8_t *)at;
    return (uint32_t)xoq_lendian_get16(p) | ((uint32_t)xoq_lendian_get16(p + 2) << 16);
}

static inline uint64_t xoq_lendian_get64(const void *at)
{
    const uint8_t *p = (const uint8_t *)at;
    return (uint64_t)xoq_lendian_get32(p) | ((uint64_t)xoq_lendian_get32(p + 4) << 32);
}

static inline void xoq_lendian_put16(void *at, uint16_t value)
{
    uint8_t *p = (uint8_t *)at;
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
}

static inline void xoq_lendian_put32(void *at, uint32_t value)
{
    uint8_t *p = (uint8_t *)at;
    xoq_lendian_put16(p, (uint16_t)value);
    xoq_lendian_put16(p + 2, (uint16_t)(value >> 16));
}

static inline void xoq_lendian_put64(void *at, uint64_t value)
{
    uint8_t *p = (uint8_t *)at;
    xoq_lendian_put32(p, (uint32_t)value);
    xoq_lendian_put32(p + 4, (uint32_t)(value >> 32));
}

XOQ_END_DECLS

#endif
