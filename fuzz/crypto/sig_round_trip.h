#ifndef XOQ_FUZZ_SIG_ROUND_TRIP_H
#define XOQ_FUZZ_SIG_ROUND_TRIP_H

/* What the signature types' reader targets share: a record a reader accepts must write back to
 * exactly the bytes it was read from. */

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

typedef void *(*xoq_fuzz_reader_fn)(const void *, size_t);
typedef void *(*xoq_fuzz_writer_fn)(const void *, size_t *);

/* The record read from data, or NULL when refused; aborts when it does not write back. */
static inline void *xoq_fuzz_round_trip(const uint8_t *data, size_t size, xoq_fuzz_reader_fn read,
                                        xoq_fuzz_writer_fn write)
{
    void *obj = read(data, size);
    if (!obj) {
        return NULL;
    }
    size_t n = 0;
    void *again = write(obj, &n);
    if (!again || n != size || memcmp(again, data, size) != 0) {
        abort();
    }
    free(again);
    return obj;
}

#endif
