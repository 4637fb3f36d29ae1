/* UTF-8 and wide text (UTF-32) for the lookups, independent of the program's locale. */
#include <stdint.h>
#include <string.h>

#include "xoq_utf8.h"
#include "xoq_win32_internal.h"

/* Converts between UTF-8 and wide text, one code point per wchar_t. Decoding replaces bad bytes
   and carries on; encoding stops at the first value it can't represent. Both write as they go, so
   after -1 the output is an unterminated prefix to discard. */
pthread_mutex_t xoq_win32_cache_lock = PTHREAD_MUTEX_INITIALIZER;

/* Decodes one sequence at s; stores the code point and returns its length (U+FFFD, 1 if bad). */
static size_t decode_one(const unsigned char *s, uint32_t *cp)
{
    static const uint32_t min_for_len[] = {0, 0, 0x80, 0x800, 0x10000};
    size_t len = s[0] < 0x80                    ? 1
                 : s[0] >= 0xC2 && s[0] <= 0xDF ? 2
                 : (s[0] & 0xF0) == 0xE0        ? 3
                 : s[0] >= 0xF0 && s[0] <= 0xF4 ? 4
                                                : 0;
    if (len == 0) {
        *cp = 0xFFFD;
        return 1;
    }
    /* Keeps the lead byte's payload bits: for length 3 the mask is 0x0F, so 0xE2 gives 2. */
    uint32_t v = len == 1 ? s[0] : s[0] & (0x7F >> len);
    for (size_t i = 1; i < len; i++) {
        /* The terminating NUL fails this test too, so a sequence cut short never reads past the
           end. */
        if ((s[i] & 0xC0) != 0x80) {
            *cp = 0xFFFD;
            return 1;
        }
        v = v << 6 | (s[i] & 0x3F);
    }
    /* Catches overlong forms: E0 80 80 gives 0, below 0x800, and becomes one U+FFFD. */
    if (v < min_for_len[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
        v = 0xFFFD;
    }
    *cp = v;
    return len;
}

int xoq_win32_utf8_to_wide(wchar_t *out, size_t out_cap, const char *in)
{
    const unsigned char *s = (const unsigned char *)in;
    size_t n = 0;
    while (*s != '\0') {
        if (n + 1 >= out_cap) {
            return -1;
        }
        uint32_t cp;
        s += decode_one(s, &cp);
        out[n++] = (wchar_t)cp;
    }
    out[n] = L'\0';
    return 0;
}

int xoq_win32_wide_to_utf8(char *out, size_t out_cap, const wchar_t *in)
{
    size_t n = 0;
    for (; *in != L'\0'; in++) {
        uint32_t cp = (uint32_t)*in;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return -1;
        }
        char bytes[6];
        size_t len = xoq_utf8_encode(bytes, cp);
        /* Equality fails too, which keeps a byte for the terminator: capacity 4 holds three bytes
           of text. */
        if (n + len >= out_cap) {
            return -1;
        }
        memcpy(out + n, bytes, len);
        n += len;
    }
    out[n] = '\0';
    return 0;
}
