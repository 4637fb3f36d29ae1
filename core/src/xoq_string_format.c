/* The growable text: formatting, code points, case, comparison and hashing. */
#include "xoq_string.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_mem.h"
#include "xoq_utf8.h"

xoq_string_t *xoq_string_append_vprintf(xoq_string_t *s, const char *format, va_list args)
{
    if (s == NULL || format == NULL) {
        return s;
    }
    va_list measure;
    /* The measuring pass uses up its argument list, so it works on a copy and args stays fresh for
       the pass that writes. */
    va_copy(measure, args);
    int n = vsnprintf(NULL, 0, format, measure);
    va_end(measure);
    /* A negative count is a formatting error and zero means nothing to add; both leave the string
       unchanged. */
    if (n <= 0) {
        return s;
    }
    /* Formatted aside first: an argument may point into the string's own buffer, which growing
     * moves. The explicit length keeps NUL bytes a "%c" may produce. */
    char *text = xoq_malloc((size_t)n + 1);
    vsnprintf(text, (size_t)n + 1, format, args);
    xoq_string_append_len(s, text, n);
    free(text);
    return s;
}

xoq_string_t *xoq_string_append_printf(xoq_string_t *s, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    xoq_string_append_vprintf(s, format, args);
    va_end(args);
    return s;
}

xoq_string_t *xoq_string_vprintf(xoq_string_t *s, const char *format, va_list args)
{
    /* Replaces the old text but keeps its capacity. A null format still leaves the string empty. */
    xoq_string_truncate(s, 0);
    return xoq_string_append_vprintf(s, format, args);
}

xoq_string_t *xoq_string_printf(xoq_string_t *s, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    xoq_string_vprintf(s, format, args);
    va_end(args);
    return s;
}

xoq_string_t *xoq_string_insert_unichar(xoq_string_t *s, ssize_t pos, uint32_t code_point)
{
    /* Six bytes is the longest form the encoder writes. Code point 0 becomes one NUL byte, which
       the explicit length below preserves. */
    char bytes[6];
    size_t n = xoq_utf8_encode(bytes, code_point);
    return xoq_string_insert_len(s, pos, bytes, (ssize_t)n);
}

xoq_string_t *xoq_string_append_unichar(xoq_string_t *s, uint32_t code_point)
{
    return xoq_string_insert_unichar(s, -1, code_point);
}

xoq_string_t *xoq_string_prepend_unichar(xoq_string_t *s, uint32_t code_point)
{
    return xoq_string_insert_unichar(s, 0, code_point);
}

static xoq_string_t *convert_case(xoq_string_t *s, int (*convert)(int))
{
    if (s == NULL) {
        return NULL;
    }
    for (size_t i = 0; i < s->len; i++) {
        /* The cast matters because tolower and toupper are undefined for negative values other
           than EOF. Conversion goes byte by byte under the current locale, so the length never
           changes. */
        s->str[i] = (char)convert((unsigned char)s->str[i]);
    }
    return s;
}

xoq_string_t *xoq_string_down(xoq_string_t *s)
{
    return convert_case(s, tolower);
}

xoq_string_t *xoq_string_up(xoq_string_t *s)
{
    return convert_case(s, toupper);
}

int xoq_string_equal(const xoq_string_t *a, const xoq_string_t *b)
{
    /* A null string equals nothing, not even another null. */
    if (a == NULL || b == NULL) {
        return 0;
    }
    return a->len == b->len && memcmp(a->str, b->str, a->len) == 0;
}

uint32_t xoq_string_hash(const xoq_string_t *s)
{
    uint32_t h = 0;
    for (size_t i = 0; s != NULL && i < s->len; i++) {
        /* Bytes count as signed whatever the platform's char is, so 0xFF adds -1, and the sum
           wraps at 32 bits. "ab" gives 97 * 31 + 98 = 3105; null and empty strings both give 0. */
        h = h * 31u + (uint32_t)(int32_t)(int8_t)s->str[i];
    }
    return h;
}
