/* Byte-string helpers of the mode layer. */
#include <string.h>

#include "xoq_gost_modes.h"

/* Adds 1 to a big-endian number. A byte that wraps to 0 carries into the one before it: 00 FF
   becomes 01 00, and all FF wraps to all zero. */
void CounterIncrement(uint8_t *bytes, size_t count)
{
    for (size_t i = count; i-- > 0;) {
        if (++bytes[i] != 0) {
            return;
        }
    }
}

void ConcatShift(const uint8_t *src, size_t k, const uint8_t *src2, uint8_t *dst, size_t total)
{
    memmove(dst, src, k);
    memmove(dst + k, src2, total - k);
}

/* count must be at least 1, because the last byte is written unconditionally. */
void ShiftLeftOneBit(uint8_t *bytes, size_t count)
{
    for (size_t i = 0; i + 1 < count; i++) {
        bytes[i] = (uint8_t)(bytes[i] << 1 | bytes[i + 1] >> 7);
    }
    bytes[count - 1] = (uint8_t)(bytes[count - 1] << 1);
}

int PadBlock(uint8_t *buffer, size_t p, size_t b)
{
    if (!buffer || p == 0 || b == 0) {
        return -1;
    }
    /* Padding is added even to a full block: p = 16, b = 16 gives 32. The buffer needs room for
       that. */
    size_t padded = (p / b + 1) * b;
    buffer[p] = 0x80;
    memset(buffer + p + 1, 0, padded - p - 1);
    return (int)padded;
}

int UnpadLength(const uint8_t *buffer, size_t len)
{
    if (!buffer || len == 0) {
        return -1;
    }
    /* Skips trailing zeros back to the 0x80 marker, whose index is the data length. */
    for (size_t i = len; i-- > 0;) {
        if (buffer[i] == 0x80) {
            return (int)i;
        }
        if (buffer[i] != 0) {
            return -1;
        }
    }
    return -1;
}

size_t PaddedSize16(size_t k)
{
    return (k + 1) + 16 - ((k + 1) % 16);
}
