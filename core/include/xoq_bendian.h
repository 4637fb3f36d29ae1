#ifndef XOQ_BENDIAN_H
#define XOQ_BENDIAN_H

/* Big-endian (network order) load and store at any byte position, byte by byte as the
 * little-endian set beside it (xoq_lendian.h) does: the IP headers' fields, the node's addresses
 * and the block ciphers' words. */

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

static inline uint16_t xoq_bendian_get16(const void *at)
{
    const uint8_t *p = (const uint8_t *)at;
    return (uint16_t)((p[0] << 8) | p[1]);
}

static inline uint32_t xoq_bendian_get32(const void *at)
{
    const uint8_t *p = (const uint8_t *)at;
    return ((uint32_t)xoq_bendian_get16(p) << 16) | (uint32_t)xoq_bendian_get16(p + 2);
}

static inline void xoq_bendian_put16(void *at, uint16_t value)
{
    uint8_t *p = (uint8_t *)at;
    p[0] = (uint8_t)(value >> 8);
    p[1] = (uint8_t)value;
}

static inline void xoq_bendian_put32(void *at, uint32_t value)
{
    uint8_t *p = (uint8_t *)at;
    xoq_bendian_put16(p, (uint16_t)(value >> 16));
    xoq_bendian_put16(p + 2, (uint16_t)value);
}

XOQ_END_DECLS

#endif
