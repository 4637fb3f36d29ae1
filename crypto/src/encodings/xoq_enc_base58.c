/* base58 encode and decode. Both are the schoolbook base conversion, quadratic in the length;
 * their working number lives in a small stack buffer for the short texts of the system
 * (hashes, records) and on the heap beyond it, so that no input length can exhaust the stack. */
#include "xoq_enc_base58.h"

#include <stdlib.h>
#include <string.h>

static const char alphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

/* Digit values of the ASCII characters; -1 outside the alphabet. */
static const int8_t digit_values[128] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  -1, -1, -1, -1, -1, -1, -1, 9,
    10, 11, 12, 13, 14, 15, 16, -1, 17, 18, 19, 20, 21, -1, 22, 23, 24, 25, 26, 27, 28, 29,
    30, 31, 32, -1, -1, -1, -1, -1, -1, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, -1, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, -1, -1, -1, -1, -1,
};

enum { LOCAL_WORK_BYTES = 512 };

/* Working memory of size bytes, zeroed: local when it fits, else from the heap. */
static void *work_area(void *local, size_t size)
{
    if (size <= LOCAL_WORK_BYTES) {
        memset(local, 0, size);
        return local;
    }
    return calloc(1, size);
}

static void release_work_area(void *area, void *local)
{
    if (area != local) {
        free(area);
    }
}

size_t xoq_enc_base58_encode(const void *input, size_t n, char *out)
{
    const uint8_t *in = input;
    size_t zeros = 0;
    while (zeros < n && in[zeros] == 0) {
        zeros++;
    }
    /* log(256) / log(58) < 1.38, so m digits always hold the number. */
    const size_t m = (n - zeros) * 138 / 100 + 1;
    uint8_t local[LOCAL_WORK_BYTES];
    uint8_t *digits = work_area(local, m);
    if (digits == NULL) {
        return 0;
    }

    size_t high = m - 1; /* lowest position any carry has reached */
    for (size_t i = zeros; i < n; i++) {
        uint32_t carry = in[i];
        size_t j = m - 1;
        for (;; j--) {
            if (j <= high && carry == 0) {
                break;
            }
            carry += 256u * digits[j];
            digits[j] = (uint8_t)(carry % 58);
            carry /= 58;
            if (j == 0) {
                break;
            }
        }
        high = j;
    }

    size_t first = 0;
    while (first < m && digits[first] == 0) {
        first++;
    }
    const size_t d = m - first;
    const size_t needed = zeros + d + 1;
    if (needed > XOQ_ENC_BASE58_ENCODE_SIZE(n)) {
        release_work_area(digits, local);
        return needed;
    }
    memset(out, '1', zeros);
    for (size_t k = 0; k < d; k++) {
        out[zeros + k] = alphabet[digits[first + k]];
    }
    out[zeros + d] = '\0';
    release_work_area(digits, local);
    return zeros + d;
}

/* number = number * 58 + digit over words, most significant first. Returns -1 on a carry out
 * of the most significant word or into the unused high bytes of the first word. */
static int multiply_add(uint32_t *words, size_t count, uint32_t top_mask, uint32_t digit)
{
    uint64_t carry = digit;
    for (size_t j = count; j-- > 0;) {
        const uint64_t t = (uint64_t)words[j] * 58 + carry;
        words[j] = (uint32_t)t;
        carry = t >> 32;
    }
    return (carry != 0 || (words[0] & ~top_mask) != 0) ? -1 : 0;
}

size_t xoq_enc_base58_decode(const char *text, void *out)
{
    if (text == NULL || out == NULL) {
        return 0;
    }
    const size_t length = strlen(text);
    if (length == 0) {
        return 0;
    }
    /* A number of 2 * length + 1 bytes held in 32-bit words, the first only partly used. */
    const size_t bytes = 2 * length + 1;
    const size_t count = (bytes + 3) / 4;
    const unsigned top_bytes = (unsigned)(bytes % 4 ? bytes % 4 : 4);
    const uint32_t top_mask = top_bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * top_bytes)) - 1;
    uint32_t local[LOCAL_WORK_BYTES / 4];
    uint32_t *words = work_area(local, count * sizeof *words);
    if (words == NULL) {
        return 0;
    }

    size_t ones = 0;
    while (text[ones] == '1') {
        ones++;
    }
    for (size_t i = ones; i < length; i++) {
        const unsigned char c = (unsigned char)text[i];
        const int v = c < 128 ? digit_values[c] : -1;
        if (v < 0 || multiply_add(words, count, top_mask, (uint32_t)v) != 0) {
            release_work_area(words, local);
            return 0;
        }
    }

    uint8_t *dst = out;
    memset(dst, 0, ones);
    size_t written = ones;
    int leading = 1;
    for (size_t j = 0; j < count; j++) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            const uint8_t b = (uint8_t)(words[j] >> shift);
            if (leading && b == 0) {
                continue;
            }
            leading = 0;
            dst[written++] = b;
        }
    }
    dst[written] = 0;
    release_work_area(words, local);
    return written;
}

char *xoq_enc_base58_encode_to_str(const void *input, size_t n)
{
    const size_t size = XOQ_ENC_BASE58_ENCODE_SIZE(n) + 1;
    char *text = calloc(1, size);
    if (text == NULL) {
        return NULL;
    }
    if (xoq_enc_base58_encode(input, n, text) == 0) {
        free(text);
        return NULL;
    }
    return text;
}

char *xoq_enc_base58_encode_hash(const uint8_t hash[32])
{
    return xoq_enc_base58_encode_to_str(hash, 32);
}
