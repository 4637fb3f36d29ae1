#ifndef XOQ_STRING_H
#define XOQ_STRING_H

/* xoq_string_t, a growable text. The text is always NUL-terminated at len (so len < allocated)
 * and may hold NUL bytes before len that were inserted with an explicit length. It takes no
 * lock: a caller that shares one between threads locks it itself.
 *
 * Every operation takes the string first and returns it (NULL when it is NULL) unless stated.
 * A position is a signed size: -1 (any negative value) means the end, a position beyond len
 * leaves the text unchanged. A length of -1 means: up to the terminator of the given text.
 * Out of memory aborts the process (xoq_mem.h). */

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

typedef struct xoq_string {
    char *str;        /* owned heap buffer */
    size_t len;       /* bytes in use, terminator excluded */
    size_t allocated; /* bytes of the buffer */
} xoq_string_t;

/* xoq_string_sized_new returns a new empty text with room for at least size bytes (at least 2).
 * The buffer sizes are powers of two, the smallest 4 bytes. */
xoq_string_t *xoq_string_sized_new(size_t size);

/* xoq_string_new returns a new text holding a copy of init (empty for NULL or ""). */
xoq_string_t *xoq_string_new(const char *init);

/* xoq_string_new_len returns a new text of exactly len bytes of init, NULs included; len -1
 * behaves as xoq_string_new; a NULL init gives an empty text with room for len. */
xoq_string_t *xoq_string_new_len(const char *init, ssize_t len);

/* xoq_string_free frees the record. With free_text set it frees the text too and returns NULL;
 * otherwise it returns the text, which the caller now owns and frees with free(). */
char *xoq_string_free(xoq_string_t *s, int free_text);

/* xoq_string_insert_len inserts len bytes of val at pos. Nothing happens for len 0, or for a
 * NULL val with a non-zero len. val may lie inside the string's own text. */
xoq_string_t *xoq_string_insert_len(xoq_string_t *s, ssize_t pos, const char *val, ssize_t len);
xoq_string_t *xoq_string_insert(xoq_string_t *s, ssize_t pos, const char *val);
xoq_string_t *xoq_string_append(xoq_string_t *s, const char *val);
xoq_string_t *xoq_string_prepend(xoq_string_t *s, const char *val);
xoq_string_t *xoq_string_append_len(xoq_string_t *s, const char *val, ssize_t len);
xoq_string_t *xoq_string_prepend_len(xoq_string_t *s, const char *val, ssize_t len);

/* One byte, which may be NUL. */
xoq_string_t *xoq_string_insert_c(xoq_string_t *s, ssize_t pos, char c);
xoq_string_t *xoq_string_append_c(xoq_string_t *s, char c);
xoq_string_t *xoq_string_prepend_c(xoq_string_t *s, char c);

/* The UTF-8 form of a code point: 1 to 6 bytes, no value refused (surrogates and values above
 * 0x10FFFF get the extended forms). */
xoq_string_t *xoq_string_insert_unichar(xoq_string_t *s, ssize_t pos, uint32_t code_point);
xoq_string_t *xoq_string_append_unichar(xoq_string_t *s, uint32_t code_point);
xoq_string_t *xoq_string_prepend_unichar(xoq_string_t *s, uint32_t code_point);

/* xoq_string_overwrite_len copies len bytes of val over the text from pos, extending it when the
 * copy reaches past the end; nothing for a position beyond len, or a NULL or empty val. */
xoq_string_t *xoq_string_overwrite_len(xoq_string_t *s, ssize_t pos, const char *val, ssize_t len);
xoq_string_t *xoq_string_overwrite(xoq_string_t *s, ssize_t pos, const char *val);

/* xoq_string_erase removes len bytes at pos (len -1: to the end). A negative pos, a pos beyond
 * the length, or a range running past the end leaves the text unchanged. */
xoq_string_t *xoq_string_erase(xoq_string_t *s, ssize_t pos, ssize_t len);

/* xoq_string_truncate shortens the text to len (a larger len keeps it). */
xoq_string_t *xoq_string_truncate(xoq_string_t *s, size_t len);

/* xoq_string_set_size sets the length, growing the buffer when needed, and terminates there;
 * bytes that become part of the text are not cleared. */
xoq_string_t *xoq_string_set_size(xoq_string_t *s, size_t len);

/* xoq_string_assign replaces the contents with a copy of text (NULL: empty), unless text is the
 * string's own buffer. */
xoq_string_t *xoq_string_assign(xoq_string_t *s, const char *text);

/* xoq_string_append_printf appends the formatted text; nothing when formatting fails.
 * xoq_string_printf empties the text first. */
xoq_string_t *xoq_string_append_printf(xoq_string_t *s, const char *format, ...) XOQ_PRINTF(2, 3);
xoq_string_t *xoq_string_append_vprintf(xoq_string_t *s, const char *format, va_list args)
    XOQ_PRINTF(2, 0);
xoq_string_t *xoq_string_printf(xoq_string_t *s, const char *format, ...) XOQ_PRINTF(2, 3);
xoq_string_t *xoq_string_vprintf(xoq_string_t *s, const char *format, va_list args)
    XOQ_PRINTF(2, 0);

/* In-place case conversion with the C library's tolower / toupper. */
xoq_string_t *xoq_string_down(xoq_string_t *s);
xoq_string_t *xoq_string_up(xoq_string_t *s);

/* xoq_string_equal is 1 when both hold the same length and bytes, else 0 (0 when either is
 * NULL). */
int xoq_string_equal(const xoq_string_t *a, const xoq_string_t *b);

/* xoq_string_hash returns h over the len bytes, h = h * 31 + b with b the byte as a signed
 * 8-bit value, in wrapping unsigned 32-bit arithmetic from h = 0. */
uint32_t xoq_string_hash(const xoq_string_t *s);

XOQ_END_DECLS

#endif
