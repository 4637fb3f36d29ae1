#ifndef XOQ_STRFUNCS_H
#define XOQ_STRFUNCS_H

/* Null-safe text functions over NUL-terminated byte strings. A function that returns a new text
 * or array allocates it from the heap and the caller frees it (arrays with xoq_strfreev). None of
 * them locks or keeps state. Out of memory aborts the process (xoq_mem.h). */

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* xoq_strdup returns a new copy of text, or NULL for NULL. */
char *xoq_strdup(const char *text);

/* xoq_strndup returns a new text of the first n bytes of bytes, fewer when a NUL comes first;
 * always terminated. NULL for NULL. */
char *xoq_strndup(const char *bytes, size_t n);

/* xoq_stpcpy copies src with its terminator to dest and returns the position of the copied
 * terminator in dest; NULL when either is NULL. dest must have room. */
char *xoq_stpcpy(char *dest, const char *src);

/* xoq_strlen returns the length of text, 0 for NULL. */
size_t xoq_strlen(const char *text);

/* xoq_strcmp_safe and xoq_strncmp_safe are strcmp and strncmp, or -1 when either is NULL. */
int xoq_strcmp_safe(const char *a, const char *b);
int xoq_strncmp_safe(const char *a, const char *b, size_t n);

/* xoq_strdup_printf returns a new formatted text, or NULL when formatting fails. */
char *xoq_strdup_printf(const char *format, ...) XOQ_PRINTF(1, 2);
char *xoq_strdup_vprintf(const char *format, va_list args) XOQ_PRINTF(1, 0);

/* xoq_strdupv returns a new NULL-terminated array of new copies of array's texts; NULL for NULL.
 * xoq_strfreev frees every text and the array (NULL is ignored). xoq_strv_length counts the
 * texts before the terminating NULL (0 for NULL). */
char **xoq_strdupv(char *const *array);
void xoq_strfreev(char **array);
size_t xoq_strv_length(char *const *array);

/* xoq_strjoin returns a new text of the texts that follow separator, up to a NULL, with
 * separator between them; a NULL separator counts as empty, no text at all gives "". */
char *xoq_strjoin(const char *separator, ...) __attribute__((sentinel));

/* xoq_strjoinv joins the texts of a NULL-terminated array the same way; NULL for a NULL array,
 * "" for an empty one. */
char *xoq_strjoinv(const char *separator, char *const *array);

/* xoq_strsplit cuts text at each occurrence of delimiter into a new NULL-terminated array of new
 * texts, in order. After max_splits cuts (max_splits <= 0: no limit) the rest of the
 * text is the last piece, so there are at most max_splits + 1 pieces. An empty text gives one
 * empty piece; an empty delimiter gives one piece, a copy of text. NULL when text or delimiter
 * is NULL. Free with xoq_strfreev. */
char **xoq_strsplit(const char *text, const char *delimiter, int max_splits);

/* xoq_strstr_len returns the first place within the first haystack_len bytes of haystack where
 * needle starts, the search ending early at a NUL of haystack; a negative haystack_len searches
 * the whole text. An empty needle gives haystack itself. NULL when either is NULL, when
 * haystack_len is shorter than needle, or when needle does not occur. */
char *xoq_strstr_len(const char *haystack, ssize_t haystack_len, const char *needle);

/* xoq_str_strip_trailing and xoq_str_strip_leading remove white space (tab, line feed, form
 * feed, carriage return, space; not vertical tab) from the end / the start of text in place and
 * return text; NULL for NULL. */
char *xoq_str_strip_trailing(char *text);
char *xoq_str_strip_leading(char *text);

/* xoq_strdown and xoq_strup return a new copy of at most length bytes of text (negative: the
 * whole text) in lower / upper case by the C library's tolower / toupper; NULL for NULL. */
char *xoq_strdown(const char *text, int32_t length);
char *xoq_strup(const char *text, int32_t length);

/* xoq_str_reverse reverses the bytes of text in place and returns it; NULL for NULL. */
char *xoq_str_reverse(char *text);

/* xoq_str_is_ascii is 1 when no byte of text has its top bit set (and for NULL), else 0. */
int xoq_str_is_ascii(const char *text);

XOQ_END_DECLS

#endif
