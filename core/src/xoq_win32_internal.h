#ifndef XOQ_WIN32_INTERNAL_H
#define XOQ_WIN32_INTERNAL_H

#include <pthread.h>
#include <stddef.h>
#include <wchar.h>

/* Room of every lookup cache: 259 characters and the terminator. */
enum { XOQ_WIN32_CACHE_LEN = 260 };

/* One lock for all lookup caches; lookups are rare and short. */
extern pthread_mutex_t xoq_win32_cache_lock;

/* Decodes UTF-8 into out (capacity out_cap wide characters, terminated), whatever the locale;
 * malformed bytes become U+FFFD. Returns 0, or -1 when the text does not fit. */
int xoq_win32_utf8_to_wide(wchar_t *out, size_t out_cap, const char *in);

/* Encodes wide text as UTF-8 into out (capacity out_cap bytes, terminated). Returns 0, or -1
 * when it does not fit or holds a value that is no Unicode scalar. */
int xoq_win32_wide_to_utf8(char *out, size_t out_cap, const wchar_t *in);

#endif
