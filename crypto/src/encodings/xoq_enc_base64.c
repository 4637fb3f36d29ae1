/* base64 with "=" padding in both RFC 4648 alphabets, and random base64 texts. */
#include "xoq_enc_base64.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_random.h"

/* Encodes bytes to padded base64, decodes either alphabet, and fills a buffer with random base64
   characters. The encoder and decoder work on 24-bit groups, three bytes against four characters,
   and return the count written without adding a terminator. The string wrappers therefore supply
   the ending zero themselves, and the random generator runs the encoder in place over bytes it has
   put in the same buffer. */
static const char standard_alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static const char url_alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

/* An unknown type ends the process, so the result is never NULL. The encoder and decoder call this
   before looking at their pointers, so a bad type aborts even with a NULL out. */
static const char *alphabet_of(xoq_enc_data_type type)
{
    if (type == XOQ_ENC_DATA_BASE64) {
        return standard_alphabet;
    }
    if (type == XOQ_ENC_DATA_BASE64_URL) {
        return url_alphabet;
    }
    perror("Unknown base64 standard");
    abort();
}

/* The value of c in the alphabet, or -1; only ASCII letters, digits and the alphabet's two
 * extra characters count, whatever the locale. */
static int digit_value(const char *alphabet, unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == (unsigned char)alphabet[62]) {
        return 62;
    }
    if (c == (unsigned char)alphabet[63]) {
        return 63;
    }
    return -1;
}

size_t xoq_enc_base64_encode(const void *input, size_t n, char *out, xoq_enc_data_type type)
{
    const char *alphabet = alphabet_of(type);
    if (out == NULL) {
        return 0;
    }
    const uint8_t *in = input;
    size_t written = 0;
    for (size_t i = 0; i < n; i += 3) {
        /* The group is read whole before its characters are written (see the header). */
        const size_t left = n - i;
        const uint32_t b0 = in[i];
        const uint32_t b1 = left > 1 ? in[i + 1] : 0;
        const uint32_t b2 = left > 2 ? in[i + 2] : 0;
        const uint32_t group = b0 << 16 | b1 << 8 | b2;
        out[written++] = alphabet[group >> 18];
        out[written++] = alphabet[(group >> 12) & 63];
        /* One byte left gives two characters and two "=", two bytes give three and one "=". The
           single byte 0x4D makes the group 0x4D0000, whose top values 19 and 16 print as "TQ==". */
        out[written++] = left > 1 ? alphabet[(group >> 6) & 63] : '=';
        out[written++] = left > 2 ? alphabet[group & 63] : '=';
    }
    return written;
}

size_t xoq_enc_base64_decode(const char *text, size_t n, void *out, xoq_enc_data_type type)
{
    const char *alphabet = alphabet_of(type);
    if (out == NULL || text == NULL) {
        return 0;
    }
    uint8_t *bytes = out;
    size_t written = 0;
    uint32_t group = 0;
    unsigned count = 0;
    for (size_t i = 0; i < n; i++) {
        const int v = digit_value(alphabet, (unsigned char)text[i]);
        /* The first character outside the alphabet ends the data, and "=" is one of them, so
           padding needs no case of its own. What was decoded before it is kept and no error is
           reported. */
        if (v < 0) {
            break;
        }
        group = group << 6 | (uint32_t)v;
        if (++count == 4) {
            bytes[written++] = (uint8_t)(group >> 16);
            bytes[written++] = (uint8_t)(group >> 8);
            bytes[written++] = (uint8_t)group;
            group = 0;
            count = 0;
        }
    }
    /* Two leftover characters hold one byte and three hold two; a single one has only 6 bits and
       is dropped. The shift lines the group up as if it were full: "TQ" leaves 0x4D0, which moves
       up 12 bits to 0x4D0000 and gives 0x4D. */
    if (count >= 2) {
        group <<= 6 * (4 - count);
        bytes[written++] = (uint8_t)(group >> 16);
        if (count == 3) {
            bytes[written++] = (uint8_t)(group >> 8);
        }
    }
    return written;
}

char *xoq_enc_base64_encode_str(const char *text)
{
    if (text == NULL) {
        return NULL;
    }
    const size_t n = strlen(text);
    const size_t size = XOQ_ENC_BASE64_SIZE(n);
    char *out = malloc(size + 1);
    if (out == NULL) {
        return NULL;
    }
    /* The encoder's count is not used, so the size macro must match what it writes or the
       terminator lands in the wrong place. */
    xoq_enc_base64_encode(text, n, out, XOQ_ENC_DATA_BASE64);
    out[size] = '\0';
    return out;
}

void *xoq_enc_base64url_decode_str(const char *text)
{
    if (text == NULL || text[0] == '\0') {
        return NULL;
    }
    const size_t n = strlen(text);
    /* n characters decode to at most 3n/4 bytes, so the zeroed 2n bytes always leave a zero after
       the data. The caller gets no length. */
    void *out = calloc(2, n);
    if (out == NULL) {
        return NULL;
    }
    if (xoq_enc_base64_decode(text, n, out, XOQ_ENC_DATA_BASE64_URL) == 0) {
        free(out);
        return NULL;
    }
    return out;
}

/* Writes exactly length characters and no terminator. When the random source fails the result is
   -1 and buf may already be partly overwritten. */
int xoq_random_b64_string(char *buf, uint32_t length)
{
    const uint32_t groups = length / 4;
    const uint32_t rest = length % 4;
    if (groups > 0) {
        /* The random bytes sit at the tail; the encoding runs forward and never reaches
         * bytes it has still to read. */
        const uint32_t raw = 3 * groups;
        /* For length 10, 6 random bytes go to positions 4 to 9 and become the characters at 0 to
           7, so buf needs no room beyond length. */
        if (xoq_random_bytes(buf + (length - raw), raw) != 0) {
            return -1;
        }
        xoq_enc_base64_encode(buf + (length - raw), raw, buf, XOQ_ENC_DATA_BASE64);
    }
    /* The last one to three characters are cut from a separate full group, which never contains
       "=". */
    if (rest > 0) {
        uint8_t raw[3];
        char chars[4];
        if (xoq_random_bytes(raw, sizeof raw) != 0) {
            return -1;
        }
        xoq_enc_base64_encode(raw, sizeof raw, chars, XOQ_ENC_DATA_BASE64);
        memcpy(buf + 4 * groups, chars, rest);
    }
    return 0;
}
