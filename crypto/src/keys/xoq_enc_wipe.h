#ifndef XOQ_ENC_WIPE_H
#define XOQ_ENC_WIPE_H

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Wipes size bytes at p in a way the compiler may not drop, then frees p. NULL is ignored. */
static inline void xoq_enc_wipe_free(void *p, size_t size)
{
    if (!p) {
        return;
    }
    explicit_bzero(p, size);
    free(p);
}

/* Replaces a key buffer *dst of *dst_size bytes, which is wiped and freed, by a copy of size
 * bytes from src, or by NULL for size 0. 0, or -1 without memory (the buffer is then kept). */
static inline int xoq_enc_replace_bytes(void **dst, uint64_t *dst_size, const void *src,
                                        uint64_t size)
{
    void *copy = NULL;
    if (size) {
        copy = malloc(size);
        if (!copy) {
            return -1;
        }
        memcpy(copy, src, size);
    }
    xoq_enc_wipe_free(*dst, *dst_size);
    *dst = copy;
    *dst_size = size;
    return 0;
}

#endif
