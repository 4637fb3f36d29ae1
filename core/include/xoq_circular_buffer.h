#ifndef XOQ_CIRCULAR_BUFFER_H
#define XOQ_CIRCULAR_BUFFER_H

/* circular_buffer_t, a ring of bytes in one allocation with its storage. When a write does not
 * fit, the oldest bytes are overwritten. No function locks. Out of memory aborts the process
 * (xoq_mem.h). */

#include <stddef.h>
#include <sys/types.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

typedef struct circular_buffer {
    size_t capacity;
    size_t data_size;       /* bytes stored */
    ssize_t end;            /* index of the last byte written, -1 when empty */
    ssize_t start;          /* index of the next byte to read, -1 when empty */
    unsigned char *storage; /* the capacity bytes following this header */
} circular_buffer_t;

/* circular_buffer_create returns a new empty buffer of capacity bytes; free it with
 * circular_buffer_free. A buffer of capacity 0 stores nothing. */
circular_buffer_t *circular_buffer_create(size_t capacity);
void circular_buffer_free(circular_buffer_t *buf);

/* circular_buffer_reset empties the buffer. */
void circular_buffer_reset(circular_buffer_t *buf);

size_t circular_buffer_get_capacity(const circular_buffer_t *buf);
size_t circular_buffer_get_data_size(const circular_buffer_t *buf);

/* circular_buffer_write stores n bytes after the last one written, wrapping around. Bytes that
 * do not fit overwrite the oldest ones; of more than capacity bytes only the last capacity
 * are kept. */
void circular_buffer_write(circular_buffer_t *buf, const void *bytes, size_t n);

/* circular_buffer_read takes up to n of the oldest bytes into out (NULL: discards them) and
 * returns how many it took. circular_buffer_peek copies them without taking them. */
size_t circular_buffer_read(circular_buffer_t *buf, size_t n, void *out);
size_t circular_buffer_peek(const circular_buffer_t *buf, size_t n, void *out);

/* circular_buffer_print writes "CircularBuffer: <entries> <size C dataSize:D>" and a line end
 * to the standard output: for each position its stored byte, or "_" when it holds none, each
 * followed by "|"; with hex set a stored byte is shown as two upper-case hexadecimal digits. */
void circular_buffer_print(const circular_buffer_t *buf, int hex);

XOQ_END_DECLS

#endif
