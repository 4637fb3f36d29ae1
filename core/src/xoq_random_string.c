/* Random texts over letters and digits, drawn from xoq_random_bytes without modulo bias. */
#include <stdlib.h>
#include <string.h>

#include "xoq_random.h"

static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
enum { ALPHABET_LEN = sizeof alphabet - 1, ACCEPT_BELOW = 256 - 256 % ALPHABET_LEN };

size_t xoq_random_string_fill(char *buf, size_t len)
{
    if (buf == NULL) {
        return 0;
    }
    unsigned char pool[64];
    size_t done = 0;
    while (done < len) {
        if (xoq_random_bytes(pool, sizeof pool) != 0) {
            memset(buf, 0, len);
            return 0;
        }
        /* Bytes at or above the largest multiple of 62 would favour the first letters. */
        for (size_t i = 0; i < sizeof pool && done < len; i++) {
            if (pool[i] < ACCEPT_BELOW) {
                buf[done++] = alphabet[pool[i] % ALPHABET_LEN];
            }
        }
    }
    return len;
}

char *xoq_random_string_create(size_t len)
{
    if (len == SIZE_MAX) {
        return NULL;
    }
    char *s = malloc(len + 1);
    if (s == NULL) {
        return NULL;
    }
    if (xoq_random_string_fill(s, len) != len) {
        free(s);
        return NULL;
    }
    s[len] = '\0';
    return s;
}
