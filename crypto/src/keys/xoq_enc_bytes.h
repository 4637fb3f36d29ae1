#ifndef XOQ_ENC_BYTES_H
#define XOQ_ENC_BYTES_H

#include <stdint.h>

/* Big-endian 32-bit words, the block ciphers' byte order. */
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

static inline uint32_t xoq_load_le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static inline void xoq_store_le32(uint8_t *p, uint32_t v)
{
    for (unsigned i = 0; i < 4; ++i) {
        p[i] = (uint8_t)(v >> 8 * i);
    }
}

static inline uint64_t xoq_load_le64(const uint8_t *p)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < 8; ++i) {
        v |= (uint64_t)p[i] << 8 * i;
    }
    return v;
}

static inline void xoq_store_le64(uint8_t *p, uint64_t v)
{
    for (unsigned i = 0; i < 8; ++i) {
        p[i] = (uint8_t)(v >> 8 * i);
    }
}

#endif
