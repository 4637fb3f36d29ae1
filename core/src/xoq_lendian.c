/* Little-endian load and store, byte by byte so the host's order and alignment do not matter. */
#include "xoq_lendian.h"

/* Converts between integers and little-endian bytes, each wider size built from two halves of the
   next smaller one, low half first. */
uint16_t xoq_lendian_get16(const void *at)
{
    const uint8_t *p = at;
    return (uint16_t)(p[0] | (p[1] << 8));
}

uint32_t xoq_lendian_get32(const void *at)
{
    const uint8_t *p = at;
    /* Widening before the shift keeps the high half out of a signed int's sign bit. Bytes 78 56 34
       12 give 0x5678 | 0x1234 << 16 = 0x12345678. */
    return xoq_lendian_get16(p) | ((uint32_t)xoq_lendian_get16(p + 2) << 16);
}

uint64_t xoq_lendian_get64(const void *at)
{
    const uint8_t *p = at;
    return xoq_lendian_get32(p) | ((uint64_t)xoq_lendian_get32(p + 4) << 32);
}

void xoq_lendian_put16(void *at, uint16_t value)
{
    uint8_t *p = at;
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
}

void xoq_lendian_put32(void *at, uint32_t value)
{
    uint8_t *p = at;
    xoq_lendian_put16(p, (uint16_t)value);
    xoq_lendian_put16(p + 2, (uint16_t)(value >> 16));
}

void xoq_lendian_put64(void *at, uint64_t value)
{
    uint8_t *p = at;
    xoq_lendian_put32(p, (uint32_t)value);
    xoq_lendian_put32(p + 4, (uint32_t)(value >> 32));
}
