#ifndef XOQ_ENC_KEY_CODEC_H
#define XOQ_ENC_KEY_CODEC_H

/* What the framework must know about a key type's buffers to copy or serialise it, beside the
 * operation table: whether priv and pub hold in-memory structures, the sizes a byte-form key
 * may carry, and the structured types' own writers and readers. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_enc_key.h"

/* Writes an in-memory object to a new buffer (caller frees); *size receives its length when
 * size is not NULL. NULL when there is nothing to write. */
typedef void *(*xoq_enc_codec_write_fn)(const void *object, size_t *size);
/* Reads bytes into a new object, or NULL when the bytes are refused. */
typedef void *(*xoq_enc_codec_read_fn)(const void *bytes, size_t size);
/* Releases an object and everything it refers to. */
typedef void (*xoq_enc_codec_free_fn)(void *object);

typedef struct xoq_enc_key_codec {
    /* priv and pub are structures that refer to further memory: a byte copy would share it. Such
     * keys are never duplicated nor put into a whole-key record; their per-part forms go through
     * the writers and readers below (refused while a type has none). */
    bool holds_pointers;
    /* With fixed_sizes, each of priv, pub and inheritor is either empty or exactly the size
     * below: anything else read from outside bytes would make the cipher read past its buffer. */
    bool fixed_sizes;
    uint64_t priv_size, pub_size, inheritor_size;
    xoq_enc_codec_write_fn write_priv, write_pub, write_sign;
    xoq_enc_codec_read_fn read_priv, read_pub, read_sign;
    xoq_enc_codec_free_fn free_priv, free_pub, free_sign;
    /* The size fields a key or signature gets after its reader succeeds. */
    uint64_t priv_object_size, pub_object_size, sign_object_size;
    /* Recomputes derived state after a half was set (xoq_enc_key_update). */
    void (*refresh)(xoq_enc_key_t *key);
} xoq_enc_key_codec_t;

/* xoq_enc_key_codec_get returns the entry of a type 0 to 23, NULL for any other number. */
const xoq_enc_key_codec_t *xoq_enc_key_codec_get(int32_t type);

/* xoq_enc_key_codec_sizes_fit says whether a key of the entry's type may carry these sizes. */
bool xoq_enc_key_codec_sizes_fit(const xoq_enc_key_codec_t *codec, uint64_t priv_size,
                                 uint64_t pub_size, uint64_t inheritor_size);

#endif
