#ifndef XOQ_ENC_WIPE_H
#define XOQ_ENC_WIPE_H

#include <stdlib.h>
#include <string.h>

/* Wipes size bytes at p in a way the compiler may not drop, then frees p. NULL is ignored. */
static inline void xoq_enc_wipe_free(void *p, size_t size)
{
    if (!p)
        return;
    explicit_bzero(p, size);
    free(p);
}

#endif
