#ifndef XOQ_PICNIC_BITS_H
#define XOQ_PICNIC_BITS_H

/* Picnic numbers the bits of a byte string most significant first. States are word arrays;
 * their bits are read through their bytes, so the numbering is the same on any host. */

#include <stdint.h>

static inline uint8_t picnic_get_bit(const uint8_t *bytes, uint32_t i)
{
    return (uint8_t)((bytes[i / 8] >> (7 - i % 8)) & 1u);
}

static inline void picnic_set_bit(uint8_t *bytes, uint32_t i, uint8_t bit)
{
    uint8_t mask = (uint8_t)(1u << (7 - i % 8));
    bytes[i / 8] = (uint8_t)((bytes[i / 8] & ~mask) | (bit ? mask : 0));
}

static inline uint8_t picnic_get_word_bit(const uint32_t *words, uint32_t i)
{
    return picnic_get_bit((const uint8_t *)words, i);
}

static inline void picnic_set_word_bit(uint32_t *words, uint32_t i, uint8_t bit)
{
    picnic_set_bit((uint8_t *)words, i, bit);
}

/* The bytes needed for b bits. */
static inline uint32_t picnic_bytes_for_bits(uint32_t b)
{
    return b == 0 ? 0 : (b - 1) / 8 + 1;
}

#endif
