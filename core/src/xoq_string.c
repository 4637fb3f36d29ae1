/* The growable text: storage, insertion, overwriting and removal. */
#include "xoq_string.h"

#include <stdbool.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_mem.h"

/* The smallest power of two that is at least num; a request that no power of two can meet asks
 * for the largest size, which the allocator then refuses. */
static size_t nearest_power(size_t num)
{
    /* SIZE_MAX / 2 + 1 is the highest power of two a size_t holds. Past it the doubling below
       would shift its only bit out, leave n at 0 and loop forever. */
    if (num > SIZE_MAX / 2 + 1) {
        return SIZE_MAX;
    }
    size_t n = 1;
    while (n < num) {
        n <<= 1;
    }
    return n;
}

/* Makes room for extra more bytes and the terminator, keeping allocated greater than len. The
   buffer may move, so pointers into it taken before the call can go stale. */
static void xoq_string_maybe_expand(xoq_string_t *s, size_t extra)
{
    if (extra >= SIZE_MAX - s->len) {
        xoq_realloc(s->str, SIZE_MAX); /* aborts: no such buffer exists */
    }
    /* The strict comparison reserves the terminator's byte. With len 5 and allocated 8, extra 2
       fits, while extra 3 asks for nearest_power(9) and grows the buffer to 16. */
    if (s->len + extra < s->allocated) {
        return;
    }
    s->allocated = nearest_power(s->len + extra + 1);
    s->str = xoq_realloc(s->str, s->allocated);
}

/* Offset of p inside the string's buffer, or -1 when it lies elsewhere. */
static ssize_t own_offset(const xoq_string_t *s, const char *p)
{
    uintptr_t start = (uintptr_t)s->str;
    uintptr_t at = (uintptr_t)p;
    /* Compared as integers because ordering pointers to unrelated objects is undefined. The range
       is the whole allocation, so bytes past the length count as inside too. */
    return at >= start && at < start + s->allocated ? (ssize_t)(at - start) : -1;
}

xoq_string_t *xoq_string_sized_new(size_t size)
{
    xoq_string_t *s = xoq_calloc(1, sizeof *s);
    /* The zeroed struct has length and capacity 0, so this call has to allocate, which the write
       to str[0] relies on. A size of 2 gives nearest_power(3) = 4 bytes. */
    xoq_string_maybe_expand(s, size > 2 ? size : 2);
    s->str[0] = '\0';
    return s;
}

xoq_string_t *xoq_string_new(const char *init)
{
    if (init == NULL || init[0] == '\0') {
        return xoq_string_sized_new(2);
    }
    size_t len = strlen(init);
    xoq_string_t *s = xoq_string_sized_new(len + 2);
    return xoq_string_append_len(s, init, (ssize_t)len);
}

xoq_string_t *xoq_string_new_len(const char *init, ssize_t len)
{
    /* A negative length means init ends at its NUL. Otherwise exactly len bytes are taken, NUL
       bytes included, and a null init only reserves the space. */
    if (len < 0) {
        return xoq_string_new(init);
    }
    xoq_string_t *s = xoq_string_sized_new((size_t)len);
    return init != NULL ? xoq_string_append_len(s, init, len) : s;
}

/* Frees the struct in either case. With free_text zero the buffer passes to the caller, who must
   then free it. */
char *xoq_string_free(xoq_string_t *s, int free_text)
{
    if (s == NULL) {
        return NULL;
    }
    char *text = s->str;
    free(s);
    if (free_text) {
        free(text);
        return NULL;
    }
    return text;
}

/* Resolves an edit's position and length; false when the edit changes nothing. */
static bool edit_span(const xoq_string_t *s, ssize_t pos, const char *val, ssize_t len, size_t *at,
                      size_t *n)
{
    if (s == NULL || len == 0 || val == NULL) {
        return false;
    }
    *n = len < 0 ? strlen(val) : (size_t)len;
    *at = pos < 0 ? s->len : (size_t)pos;
    /* A position equal to the length is valid and means the end; one beyond it makes the edit a
       no-op. On a text of 5 bytes, pos -1 with "abc" and len -1 gives at 5 and n 3. */
    return *at <= s->len && *n > 0;
}

xoq_string_t *xoq_string_insert_len(xoq_string_t *s, ssize_t pos, const char *val, ssize_t len)
{
    size_t at, n;
    if (!edit_span(s, pos, val, len, &at, &n)) {
        return s;
    }
    /* Taken before any growth, because reallocation can move the buffer and leave val dangling;
       afterwards the source is found again from this offset. */
    ssize_t offset = own_offset(s, val);
    if (offset >= 0 && (size_t)offset + n > s->len) {
        /* Bytes past the length do not move with the gap and may be overwritten by it (an
         * assign from inside the old text leaves its source there): insert a copy instead. */
        char *copy = xoq_malloc(n);
        memcpy(copy, val, n);
        /* The copy lies outside the buffer, so this nested call takes the plain path and goes no
           deeper. */
        xoq_string_insert_len(s, (ssize_t)at, copy, (ssize_t)n);
        free(copy);
        return s;
    }
    xoq_string_maybe_expand(s, n);
    /* Opens a gap of n bytes at the insertion point. The terminator is not moved; it is written
       anew once the length is updated. */
    memmove(s->str + at + n, s->str + at, s->len - at);
    if (offset < 0) {
        memcpy(s->str + at, val, n);
    } else {
        /* The source moved with the gap: the bytes before the gap stayed, the rest shifted by n. */
        const char *src = s->str + offset;
        /* Inserting "bcde" (offset 1, n 4) at 3 in "abcdef" gives before = 2: "bc" is copied from
           its old place and "de" from index 7, where the gap pushed it, making "abcbcdedef". */
        size_t before = (size_t)offset < at ? at - (size_t)offset : 0;
        /* A source that ends before the gap did not move at all, so the second copy then has
           nothing to do. */
        if (before > n) {
            before = n;
        }
        memcpy(s->str + at, src, before);
        memcpy(s->str + at + before, src + before + n, n - before);
    }
    s->len += n;
    s->str[s->len] = '\0';
    return s;
}

xoq_string_t *xoq_string_insert(xoq_string_t *s, ssize_t pos, const char *val)
{
    return xoq_string_insert_len(s, pos, val, -1);
}

xoq_string_t *xoq_string_append(xoq_string_t *s, const char *val)
{
    return xoq_string_insert_len(s, -1, val, -1);
}

xoq_string_t *xoq_string_prepend(xoq_string_t *s, const char *val)
{
    return xoq_string_insert_len(s, 0, val, -1);
}

xoq_string_t *xoq_string_append_len(xoq_string_t *s, const char *val, ssize_t len)
{
    return xoq_string_insert_len(s, -1, val, len);
}

xoq_string_t *xoq_string_prepend_len(xoq_string_t *s, const char *val, ssize_t len)
{
    return xoq_string_insert_len(s, 0, val, len);
}

xoq_string_t *xoq_string_insert_c(xoq_string_t *s, ssize_t pos, char c)
{
    return xoq_string_insert_len(s, pos, &c, 1);
}

xoq_string_t *xoq_string_append_c(xoq_string_t *s, char c)
{
    return xoq_string_insert_len(s, -1, &c, 1);
}

xoq_string_t *xoq_string_prepend_c(xoq_string_t *s, char c)
{
    return xoq_string_insert_len(s, 0, &c, 1);
}

xoq_string_t *xoq_string_overwrite_len(xoq_string_t *s, ssize_t pos, const char *val, ssize_t len)
{
    size_t at, n;
    if (!edit_span(s, pos, val, len, &at, &n)) {
        return s;
    }
    /* As for insertion, the offset must be known before the buffer can move. */
    ssize_t offset = own_offset(s, val);
    if (at + n > s->len) {
        xoq_string_maybe_expand(s, at + n - s->len);
    }
    /* Source and target may overlap when val lies in the same buffer, which memcpy does not
       permit. */
    memmove(s->str + at, offset < 0 ? val : s->str + offset, n);
    /* The length only ever grows here. Writing 4 bytes at 3 into a text of 5 makes it 7, while an
       overwrite that ends inside the text keeps the old tail and terminator. */
    if (at + n > s->len) {
        s->len = at + n;
        s->str[s->len] = '\0';
    }
    return s;
}

xoq_string_t *xoq_string_overwrite(xoq_string_t *s, ssize_t pos, const char *val)
{
    return xoq_string_overwrite_len(s, pos, val, -1);
}

xoq_string_t *xoq_string_erase(xoq_string_t *s, ssize_t pos, ssize_t len)
{
    if (s == NULL || pos < 0 || (size_t)pos > s->len) {
        return s;
    }
    size_t at = (size_t)pos;
    size_t n = len < 0 ? s->len - at : (size_t)len;
    /* A range that runs past the end is refused, not clipped: erasing 4 bytes at 3 from a text of
       5 changes nothing. A negative len has already become the distance to the end. */
    if (n > s->len - at) {
        return s;
    }
    memmove(s->str + at, s->str + at + n, s->len - at - n);
    s->len -= n;
    s->str[s->len] = '\0';
    return s;
}

/* Only shortens; a larger len leaves the text as it is. The capacity is kept for later edits. */
xoq_string_t *xoq_string_truncate(xoq_string_t *s, size_t len)
{
    if (s == NULL) {
        return NULL;
    }
    if (len < s->len) {
        s->len = len;
    }
    s->str[s->len] = '\0';
    return s;
}

xoq_string_t *xoq_string_set_size(xoq_string_t *s, size_t len)
{
    if (s == NULL) {
        return NULL;
    }
    if (len >= s->allocated) {
        /* Since allocated is greater than the current length, len is too in this branch, and the
           subtraction cannot wrap. */
        xoq_string_maybe_expand(s, len - s->len);
    }
    s->len = len;
    s->str[len] = '\0';
    return s;
}

xoq_string_t *xoq_string_assign(xoq_string_t *s, const char *text)
{
    /* Truncating first would put a NUL over the first byte of the very text being assigned, so the
       buffer's own start is left alone. */
    if (s == NULL || text == s->str) {
        return s;
    }
    xoq_string_truncate(s, 0);
    /* A text from further inside the buffer survives the truncation, which writes only byte 0, and
       the insertion copies it aside. A null text leaves the string empty. */
    return xoq_string_append(s, text);
}
