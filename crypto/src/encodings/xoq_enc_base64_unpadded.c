/* base64 without "=" padding: URL-safe on output, either alphabet on input. */
#include "xoq_enc_base64.h"

/* Encodes bytes to URL-safe base64 without padding and decodes unpadded text. Both loops take one
   group at a time, fill a short last group with zero bits and write only the characters or bytes
   that group calls for. Neither returns a length; b64_unpadded_size gives the room to provide for
   n bytes or n characters. */
static const char url_alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

/* Characters outside both alphabets count as 0. */
static uint32_t either_alphabet_value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26u;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52u;
    }
    if (c == '+' || c == '-') {
        return 62;
    }
    if (c == '/' || c == '_') {
        return 63;
    }
    return 0;
}

void b64_unpadded_encode(const void *input, int32_t n, char *out)
{
    const uint8_t *in = input;
    for (int32_t i = 0; i < n; i += 3) {
        const int32_t left = n - i;
        const uint32_t group = (uint32_t)in[i] << 16 | (left > 1 ? (uint32_t)in[i + 1] << 8 : 0) |
                               (left > 2 ? in[i + 2] : 0);
        *out++ = url_alphabet[group >> 18];
        *out++ = url_alphabet[(group >> 12) & 63];
        if (left > 1) {
            *out++ = url_alphabet[(group >> 6) & 63];
        }
        if (left > 2) {
            *out++ = url_alphabet[group & 63];
        }
    }
}

/* All n characters are decoded, with no early stop, so padding must not be counted in n: "TQ"
   gives the one byte 0x4D, while "TQ==" gives 0x4D and two zero bytes. */
void b64_unpadded_decode(const char *text, size_t n, void *out)
{
    uint8_t *bytes = out;
    for (size_t i = 0; i < n; i += 4) {
        const size_t left = n - i < 4 ? n - i : 4;
        uint32_t group = 0;
        for (size_t k = 0; k < 4; k++) {
            group = group << 6 | (k < left ? either_alphabet_value((unsigned char)text[i + k]) : 0);
        }
        *bytes++ = (uint8_t)(group >> 16);
        if (left >= 3) {
            *bytes++ = (uint8_t)(group >> 8);
        }
        if (left == 4) {
            *bytes++ = (uint8_t)group;
        }
    }
}

int32_t b64_unpadded_size(int32_t n, int direction)
{
    if (n < 0) {
        return -1;
    }
    /* In 64 bits, so that no n overflows; a size beyond 32 bits is reported as -1. */
    const int64_t m = n;
    int64_t size;
    /* Nonzero direction sizes an encoding, zero a decoding. The result is room enough rather than
       the exact length when the last group is short: for one byte it is 4 + 2 = 6, while the
       encoder writes 2 characters. */
    if (direction != 0) {
        size = 4 * ((m + 2) / 3) + (m % 3 == 1 ? 2 : 0) + (m % 3 == 2 ? 3 : 0);
    } else {
        size = 3 * ((m + 3) / 4) + (m % 4 == 2 ? 1 : 0) + (m % 4 == 3 ? 2 : 0);
    }
    return size > INT32_MAX ? -1 : (int32_t)size;
}
