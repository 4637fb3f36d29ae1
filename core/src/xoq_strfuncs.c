/* Null-safe text functions. */
#define _GNU_SOURCE /* vasprintf */
#include "xoq_strfuncs.h"

#include <ctype.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_mem.h"

/* Copies, compares, joins, splits, searches and edits texts, giving a fixed answer where a text is
   NULL. New texts are heap blocks the caller frees; arrays of texts end in NULL and are released
   with xoq_strfreev. Most copying goes through xoq_strndup and so aborts when memory runs out,
   while the formatting functions return NULL instead. The strip and reverse functions change the
   caller's text in place and return the same pointer. */
char *xoq_strdup(const char *text)
{
    return text != NULL ? xoq_strndup(text, strlen(text)) : NULL;
}

char *xoq_strndup(const char *bytes, size_t n)
{
    if (bytes == NULL) {
        return NULL;
    }
    /* Cuts n down to the text's real length, so a large n wastes no memory; bytes without a
       terminator are fine as long as n stays within them. */
    n = strnlen(bytes, n);
    char *copy = xoq_malloc(n + 1);
    memcpy(copy, bytes, n);
    copy[n] = '\0';
    return copy;
}

char *xoq_stpcpy(char *dest, const char *src)
{
    if (dest == NULL || src == NULL) {
        return NULL;
    }
    size_t n = strlen(src);
    memcpy(dest, src, n + 1);
    /* Points at the terminator, so a chain of copies, as in join(), need not search for the end
       again. */
    return dest + n;
}

size_t xoq_strlen(const char *text)
{
    return text != NULL ? strlen(text) : 0;
}

int xoq_strcmp_safe(const char *a, const char *b)
{
    /* Two NULLs also give -1: they do not count as equal, and the sign then says nothing about
       order. */
    return a != NULL && b != NULL ? strcmp(a, b) : -1;
}

int xoq_strncmp_safe(const char *a, const char *b, size_t n)
{
    return a != NULL && b != NULL ? strncmp(a, b, n) : -1;
}

char *xoq_strdup_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = xoq_strdup_vprintf(format, args);
    va_end(args);
    return text;
}

char *xoq_strdup_vprintf(const char *format, va_list args)
{
    char *text = NULL;
    /* After a failure vasprintf may leave text undefined, so it is not passed on. */
    if (format == NULL || vasprintf(&text, format, args) < 0) {
        return NULL;
    }
    return text;
}

char **xoq_strdupv(char *const *array)
{
    if (array == NULL) {
        return NULL;
    }
    size_t n = xoq_strv_length(array);
    char **copy = xoq_malloc((n + 1) * sizeof *copy);
    for (size_t i = 0; i < n; i++) {
        /* Each text is copied too, so both arrays must be freed and neither depends on the other. */
        copy[i] = xoq_strdup(array[i]);
    }
    copy[n] = NULL;
    return copy;
}

void xoq_strfreev(char **array)
{
    if (array == NULL) {
        return;
    }
    for (char **p = array; *p != NULL; p++) {
        free(*p);
    }
    free(array);
}

size_t xoq_strv_length(char *const *array)
{
    size_t n = 0;
    while (array != NULL && array[n] != NULL) {
        n++;
    }
    return n;
}

/* Joins the texts next() hands out until NULL: one cursor is walked to size the result, the
 * other, started at the same place, to copy. */
typedef const char *(*text_source)(void *ctx);

static char *join(const char *separator, text_source next, void *ctx_first, void *ctx_again)
{
    size_t sep_len = xoq_strlen(separator);
    /* Starts at 1 for the terminator; separators count only between texts. "a" and "bc" with ", "
       need 1 + 1 + (2 + 2) = 6 bytes. */
    size_t total = 1;
    size_t count = 0;
    for (const char *t = next(ctx_first); t != NULL; t = next(ctx_first), count++) {
        total += strlen(t) + (count > 0 ? sep_len : 0);
    }
    char *out = xoq_malloc(total);
    char *p = out;
    *p = '\0';
    /* Bounded by count, so the second cursor is never asked for the closing NULL. Both walks must
       yield the same texts, or the copy could outgrow the block. */
    for (size_t i = 0; i < count; i++) {
        if (i > 0 && sep_len > 0) {
            p = xoq_stpcpy(p, separator);
        }
        p = xoq_stpcpy(p, next(ctx_again));
    }
    return out;
}

static const char *next_from_array(void *ctx)
{
    char *const **cursor = ctx;
    const char *t = **cursor;
    if (t != NULL) {
        (*cursor)++;
    }
    return t;
}

static const char *next_from_args(void *ctx)
{
    /* The caller's list has to end in a null pointer of type char *, as nothing else stops the
       walk. */
    return va_arg(*(va_list *)ctx, const char *);
}

char *xoq_strjoin(const char *separator, ...)
{
    va_list first, again;
    va_start(first, separator);
    /* Copied before any argument is taken, because the sizing walk uses up the first list. */
    va_copy(again, first);
    char *out = join(separator, next_from_args, &first, &again);
    va_end(again);
    va_end(first);
    return out;
}

char *xoq_strjoinv(const char *separator, char *const *array)
{
    if (array == NULL) {
        return NULL;
    }
    char *const *first = array;
    char *const *again = array;
    return join(separator, next_from_array, &first, &again);
}

char **xoq_strsplit(const char *text, const char *delimiter, int max_splits)
{
    if (text == NULL || delimiter == NULL) {
        return NULL;
    }
    size_t delim_len = strlen(delimiter);
    size_t cap = 4;
    size_t n = 0;
    char **pieces = xoq_malloc(cap * sizeof *pieces);
    const char *rest = text;
    const char *hit;
    /* max_splits counts cuts, not pieces: "a,b,c" with a limit of 1 gives "a" and "b,c", and 0 or
       less means no limit. An empty delimiter would match on the spot forever, so it makes no
       cuts. */
    while (delim_len > 0 && (max_splits <= 0 || n < (size_t)max_splits) &&
           (hit = strstr(rest, delimiter)) != NULL) {
        if (n + 3 > cap) { /* this piece, the last piece and the terminating NULL */
            cap *= 2;
            pieces = xoq_realloc(pieces, cap * sizeof *pieces);
        }
        pieces[n++] = xoq_strndup(rest, (size_t)(hit - rest));
        rest = hit + delim_len;
    }
    /* The remainder is added even when empty: "a," gives "a" and "", and an empty text gives one
       empty piece. */
    pieces[n++] = xoq_strdup(rest);
    pieces[n] = NULL;
    return pieces;
}

char *xoq_strstr_len(const char *haystack, ssize_t haystack_len, const char *needle)
{
    if (haystack == NULL || needle == NULL) {
        return NULL;
    }
    if (haystack_len < 0) {
        return strstr(haystack, needle);
    }
    size_t needle_len = strlen(needle);
    if (needle_len == 0) {
        return (char *)haystack;
    }
    if ((size_t)haystack_len < needle_len) {
        return NULL;
    }
    /* The last place where the needle still fits, 3 for lengths 5 and 2. The check above keeps
       this subtraction from wrapping. */
    size_t last = (size_t)haystack_len - needle_len;
    for (size_t at = 0; at <= last && haystack[at] != '\0'; at++) {
        size_t i = 0;
        /* A terminator in the haystack differs from every needle character, so the comparison
           stops there even if haystack_len claims more. */
        while (i < needle_len && haystack[at + i] == needle[i]) {
            i++;
        }
        if (i == needle_len) {
            return (char *)haystack + at;
        }
    }
    return NULL;
}

static bool is_strip_space(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

char *xoq_str_strip_trailing(char *text)
{
    if (text == NULL) {
        return NULL;
    }
    size_t n = strlen(text);
    while (n > 0 && is_strip_space(text[n - 1])) {
        n--;
    }
    text[n] = '\0';
    return text;
}

char *xoq_str_strip_leading(char *text)
{
    if (text == NULL) {
        return NULL;
    }
    size_t skip = 0;
    /* The terminator is not a strip character, so a text of blanks ends the loop and becomes
       empty. */
    while (is_strip_space(text[skip])) {
        skip++;
    }
    /* The ranges overlap, hence memmove. Moving the text keeps the start of the block, so the
       caller can still free the pointer. */
    memmove(text, text + skip, strlen(text + skip) + 1);
    return text;
}

static char *convert_case(const char *text, int32_t length, int (*convert)(int))
{
    if (text == NULL) {
        return NULL;
    }
    char *copy = length < 0 ? xoq_strdup(text) : xoq_strndup(text, (size_t)length);
    /* The copy is converted byte by byte as unsigned char, since tolower and toupper are undefined
       for negative values other than EOF. */
    for (char *p = copy; *p != '\0'; p++) {
        *p = (char)convert((unsigned char)*p);
    }
    return copy;
}

char *xoq_strdown(const char *text, int32_t length)
{
    return convert_case(text, length, tolower);
}

char *xoq_strup(const char *text, int32_t length)
{
    return convert_case(text, length, toupper);
}

char *xoq_str_reverse(char *text)
{
    if (text == NULL) {
        return NULL;
    }
    size_t n = strlen(text);
    /* Swaps bytes from both ends; with an odd length the middle one stays. */
    for (size_t i = 0; i < n / 2; i++) {
        char c = text[i];
        text[i] = text[n - 1 - i];
        text[n - 1 - i] = c;
    }
    return text;
}

int xoq_str_is_ascii(const char *text)
{
    /* NULL and empty texts hold no byte above 127 and so count as ASCII. */
    for (const char *p = text; p != NULL && *p != '\0'; p++) {
        if ((unsigned char)*p & 0x80) {
            return 0;
        }
    }
    return 1;
}
