#ifndef XOQ_UTF8_H
#define XOQ_UTF8_H

#include <stddef.h>
#include <stdint.h>

/* xoq_utf8_encode writes the UTF-8 form of c to out and returns its length: 1 to 4 bytes for
 * the Unicode range, 5 or 6 bytes (leads 0xF8, 0xFC) above 0x1FFFFF. No value is refused: a
 * caller that wants Unicode scalars only checks c first. */
static inline size_t xoq_utf8_encode(char out[6], uint32_t c)
{
    size_t n;
    unsigned lead;
    if (c < 0x80) {
        out[0] = (char)c;
        return 1;
    } else if (c < 0x800) {
        n = 2, lead = 0xC0;
    } else if (c < 0x10000) {
        n = 3, lead = 0xE0;
    } else if (c <= 0x1FFFFF) {
        n = 4, lead = 0xF0;
    } else if (c <= 0x3FFFFFF) {
        n = 5, lead = 0xF8;
    } else {
        n = 6, lead = 0xFC;
    }
    for (size_t i = n - 1; i > 0; i--) {
        out[i] = (char)(0x80 | (c & 0x3F));
        c >>= 6;
    }
    out[0] = (char)(lead | c);
    return n;
}

#endif
