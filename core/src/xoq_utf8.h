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

/* xoq_utf8_sequence_length returns the length (1 to 4) of the well-formed UTF-8 character that
 * begins at in, of which left bytes (at least 1) are readable, or 0 when none begins there: a
 * stray continuation byte, an overlong form, a surrogate, a value above 0x10FFFF, a cut one. */
static inline size_t xoq_utf8_sequence_length(const unsigned char *in, size_t left)
{
    unsigned char c = in[0];
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF; /* the range of the second byte */
    if (c < 0x80) {
        return 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (left < n || in[1] < lo || in[1] > hi) {
        return 0;
    }
    for (size_t i = 2; i < n; i++) {
        if ((in[i] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return n;
}

#endif
