#ifndef XOQ_GOST_MODES_INTERNAL_H
#define XOQ_GOST_MODES_INTERNAL_H

#include <stdlib.h>

#include "xoq_gost_modes.h"

/* What the mode layer needs of a cipher. */
typedef struct gost_cipher {
    uint8_t alg;
    size_t block_len;
    size_t keys_len; /* bytes of key material */
    GostBlockFunc encrypt;
    GostBlockFunc decrypt;
} gost_cipher;

extern const gost_cipher xoq_gost_kuznyechik;
extern const gost_cipher xoq_gost_magma;

/* xoq_gost_make_keys allocates the cipher's key material for the 32-byte key: 0, or -1. */
int xoq_gost_make_keys(const gost_cipher *cipher, const uint8_t *key, uint8_t **keys);

/* xoq_gost_free_buffer wipes size bytes at *p, frees them and nulls *p; NULL is fine. */
void xoq_gost_free_buffer(uint8_t **p, size_t size);

/* gost_alloc returns a zeroed buffer of size bytes, or NULL. */
static inline uint8_t *gost_alloc(size_t size)
{
    return calloc(1, size);
}

/* xoq_gost_keys_len returns the key material size of a context's cipher tag. */
size_t xoq_gost_keys_len(uint8_t alg);

#endif
