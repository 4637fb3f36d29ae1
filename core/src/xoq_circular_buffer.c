/* The circular byte buffer. */
#include "xoq_circular_buffer.h"

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_mem.h"

/* Keeps the newest bytes written to it in a ring whose storage sits in the same heap block, right
   behind the record, so one free releases both. start is the index of the oldest byte and end that
   of the newest; both are -1 while data_size is 0. A write advances end, and start too when it
   runs over unread bytes; a read is a peek that then advances start. */
circular_buffer_t *circular_buffer_create(size_t capacity)
{
    circular_buffer_t *buf = xoq_malloc(sizeof *buf + capacity);
    buf->capacity = capacity;
    buf->storage = (unsigned char *)(buf + 1);
    circular_buffer_reset(buf);
    return buf;
}

void circular_buffer_free(circular_buffer_t *buf)
{
    free(buf);
}

void circular_buffer_reset(circular_buffer_t *buf)
{
    buf->data_size = 0;
    buf->start = -1;
    buf->end = -1;
}

size_t circular_buffer_get_capacity(const circular_buffer_t *buf)
{
    return buf->capacity;
}

size_t circular_buffer_get_data_size(const circular_buffer_t *buf)
{
    return buf->data_size;
}

void circular_buffer_write(circular_buffer_t *buf, const void *bytes, size_t n)
{
    const unsigned char *in = bytes;
    size_t cap = buf->capacity;
    if (n == 0 || cap == 0) {
        return;
    }
    /* Only the last cap bytes could survive, and skipping the others keeps the copy within one
       lap. */
    if (n > cap) {
        in += n - cap;
        n = cap;
    }
    /* Must be tested before data_size changes. With cap 8, indexes 0..5 filled and n 4, 4 > 2 is
       an overrun: two bytes go to 6 and 7, two to 0 and 1, then end is 1, start 2 and data_size 8. */
    bool overrun = n > cap - buf->data_size;
    size_t at = (size_t)(buf->end + 1) % cap;
    size_t first = n < cap - at ? n : cap - at;
    memcpy(buf->storage + at, in, first);
    memcpy(buf->storage, in + first, n - first);
    buf->end = (ssize_t)((at + n - 1) % cap);
    if (buf->start < 0) {
        buf->start = 0;
    }
    if (overrun) {
        buf->start = (ssize_t)(((size_t)buf->end + 1) % cap);
        buf->data_size = cap;
    } else {
        buf->data_size += n;
    }
}

/* Copies n stored bytes from the start, in two pieces when they wrap. */
static void copy_out(const circular_buffer_t *buf, size_t n, unsigned char *out)
{
    size_t start = (size_t)buf->start;
    size_t first = n < buf->capacity - start ? n : buf->capacity - start;
    memcpy(out, buf->storage + start, first);
    memcpy(out + first, buf->storage, n - first);
}

size_t circular_buffer_peek(const circular_buffer_t *buf, size_t n, void *out)
{
    if (n > buf->data_size) {
        n = buf->data_size;
    }
    /* A NULL out still gives the count, so circular_buffer_read with NULL discards bytes. */
    if (n > 0 && out != NULL) {
        copy_out(buf, n, out);
    }
    return n;
}

size_t circular_buffer_read(circular_buffer_t *buf, size_t n, void *out)
{
    n = circular_buffer_peek(buf, n, out);
    if (n == 0) {
        return 0;
    }
    buf->data_size -= n;
    if (buf->data_size == 0) {
        circular_buffer_reset(buf);
    } else {
        buf->start = (ssize_t)(((size_t)buf->start + n) % buf->capacity);
    }
    return n;
}

static bool holds(const circular_buffer_t *buf, size_t i)
{
    if (buf->data_size == 0) {
        return false;
    }
    size_t start = (size_t)buf->start;
    /* Adding capacity first keeps the unsigned subtraction from wrapping: capacity 8, start 6, i 1
       gives 3. */
    size_t from_start = (i + buf->capacity - start) % buf->capacity;
    return from_start < buf->data_size;
}

void circular_buffer_print(const circular_buffer_t *buf, int hex)
{
    /* An entry takes at most three characters, as in "FF|". */
    char *entries = xoq_malloc(buf->capacity * 3 + 1);
    char *p = entries;
    for (size_t i = 0; i < buf->capacity; i++) {
        if (!holds(buf, i)) {
            p += sprintf(p, "_|");
        } else if (hex) {
            p += sprintf(p, "%02X|", buf->storage[i]);
        } else {
            p += sprintf(p, "%c|", (char)buf->storage[i]);
        }
    }
    *p = '\0';
    printf("CircularBuffer: %s <size %zu dataSize:%zu>\n", entries, buf->capacity, buf->data_size);
    free(entries);
}
