#ifndef XOQ_ENC_BYTES_H
#define XOQ_ENC_BYTES_H

#include <stdint.h>

/* Big-endian 32-bit words, the block ciphers' byte order. The little-endian fields of the byte
 * formats are read and written with the core's xoq_lendian_* (xoq_lendian.h). */
static inline uint32_t xoq_load_be32(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

static inline void xoq_store_be32(uint8_t *p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

#endif
