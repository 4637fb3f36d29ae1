/* Per-part serialisation: byte types copy their buffers, structured types go through the
 * writers and readers of their codec entry and are refused while they have none. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_key.h"
#include "xoq_enc_key_codec.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_wipe.h"
#include "xoq_log.h"

/* Turns one half of a key, or a signature, into a newly allocated buffer and back, with the codec
   entry of the key's type choosing the route. The public key functions look up that entry, pick
   the private or public fields and callbacks, and hand them to write_half or read_half, which hold
   the shared logic. Types without holds_pointers are copied byte for byte; the others depend on
   the callbacks in their entry. Signature functions follow the same split but take a type number
   instead of a key. */
#define LOG_TAG "xoq_enc_key"

/* One half of a key as the reader sees it, so that both halves share the code below. */
struct half {
    const char *name;
    /* Address of the pointer inside the key, so that read_half can replace the buffer in place;
       size below works the same way. */
    void **data;
    uint64_t *size;
    /* Compared with the incoming length only when the codec sets fixed_sizes. */
    uint64_t fixed_size;
    xoq_enc_codec_read_fn read;
    xoq_enc_codec_free_fn release;
    /* Stored as the key's size after a structured read, because the in-memory object need not be
       as long as its serialised bytes. */
    uint64_t object_size;
};

static void *copy_bytes(const void *src, size_t size)
{
    /* Asking for at least one byte keeps the result non-NULL for size 0, so callers can read NULL
       as a failed allocation. */
    void *copy = calloc(1, size ? size : 1);
    if (copy && size) {
        memcpy(copy, src, size);
    }
    return copy;
}

static void *write_half(const xoq_enc_key_t *key, const char *name, const void *data,
                        uint64_t data_size, xoq_enc_codec_write_fn write, size_t *size)
{
    const xoq_enc_key_codec_t *c = key ? xoq_enc_key_codec_get(key->type) : NULL;
    /* Cleared before the checks, so the early failures below leave a length of 0. A NULL size is
       accepted by the byte route. */
    if (size) {
        *size = 0;
    }
    if (!c) {
        return NULL;
    }
    if (!data) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "%s key is NULL", name);
        return NULL;
    }
    /* A plain copy of such a type would store addresses, which mean nothing once the object is
       gone, so it needs a writer. */
    if (c->holds_pointers) {
        if (write) {
            return write(data, size);
        }
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "%s key of type %d cannot be serialised", name,
                      key->type);
        return NULL;
    }
    void *out = copy_bytes(data, data_size);
    if (out && size) {
        *size = data_size;
    }
    return out;
}

static int read_half(xoq_enc_key_t *key, const xoq_enc_key_codec_t *c, struct half h,
                     const void *bytes, size_t size)
{
    if (c->holds_pointers) {
        if (!h.read) {
            xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "%s key of type %d cannot be deserialised",
                          h.name, key->type);
            return -1;
        }
        if (*h.data && h.release) {
            h.release(*h.data);
        }
        *h.data = h.read(bytes, size);
        *h.size = *h.data ? h.object_size : 0;
        /* A reader that returns NULL leaves the half empty, with size 0. */
        return *h.data ? 0 : -1;
    }
    if (c->fixed_sizes && size != h.fixed_size) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "%s key of type %d must be %llu bytes, not %zu",
                      h.name, key->type, (unsigned long long)h.fixed_size, size);
        return -1;
    }
    /* The copy is made before the old buffer is wiped: a failed allocation leaves the key as it
       was, and bytes may even point into the old buffer. */
    void *copy = copy_bytes(bytes, size);
    if (!copy) {
        return -1;
    }
    xoq_enc_wipe_free(*h.data, *h.size);
    *h.data = copy;
    *h.size = size;
    /* Runs last because the callback gets the whole key and must find the new pointer and size in
       it. */
    if (c->refresh) {
        c->refresh(key);
    }
    return 0;
}

void *xoq_enc_key_serialize_priv_key(const xoq_enc_key_t *key, size_t *size)
{
    const xoq_enc_key_codec_t *c = key ? xoq_enc_key_codec_get(key->type) : NULL;
    return write_half(key, "Private", key ? key->priv : NULL, key ? key->priv_size : 0,
                      c ? c->write_priv : NULL, size);
}

void *xoq_enc_key_serialize_pub_key(const xoq_enc_key_t *key, size_t *size)
{
    const xoq_enc_key_codec_t *c = key ? xoq_enc_key_codec_get(key->type) : NULL;
    return write_half(key, "Public", key ? key->pub : NULL, key ? key->pub_size : 0,
                      c ? c->write_pub : NULL, size);
}

int xoq_enc_key_deserialize_priv_key(xoq_enc_key_t *key, const void *bytes, size_t size)
{
    const xoq_enc_key_codec_t *c = key ? xoq_enc_key_codec_get(key->type) : NULL;
    if (!c || !bytes) {
        return -1;
    }
    /* Initialised by position, so the values must follow the field order of struct half. */
    struct half h = {"Private",    &key->priv,   &key->priv_size,    c->priv_size,
                     c->read_priv, c->free_priv, c->priv_object_size};
    return read_half(key, c, h, bytes, size);
}

int xoq_enc_key_deserialize_pub_key(xoq_enc_key_t *key, const void *bytes, size_t size)
{
    const xoq_enc_key_codec_t *c = key ? xoq_enc_key_codec_get(key->type) : NULL;
    if (!c || !bytes) {
        return -1;
    }
    struct half h = {"Public",    &key->pub,   &key->pub_size,    c->pub_size,
                     c->read_pub, c->free_pub, c->pub_object_size};
    return read_half(key, c, h, bytes, size);
}

void *xoq_enc_key_serialize_sign(int32_t type, const void *sign, size_t *size)
{
    const xoq_enc_key_codec_t *c = xoq_enc_key_codec_get(type);
    if (!c || !sign || !size) {
        return NULL;
    }
    /* For byte types *size is an input, the length of the signature, and stays unchanged. */
    if (!c->holds_pointers) {
        return copy_bytes(sign, *size);
    }
    if (!c->write_sign) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Signature of type %d cannot be serialised", type);
        return NULL;
    }
    return c->write_sign(sign, size);
}

void *xoq_enc_key_deserialize_sign(int32_t type, const void *bytes, size_t *size)
{
    const xoq_enc_key_codec_t *c = xoq_enc_key_codec_get(type);
    if (!c || !bytes || !size) {
        return NULL;
    }
    if (!c->holds_pointers) {
        return copy_bytes(bytes, *size);
    }
    if (!c->read_sign) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Signature of type %d cannot be deserialised", type);
        return NULL;
    }
    /* The reader needs the serialised length in *size, so the call comes before that value is
       replaced by the object size. */
    void *sign = c->read_sign(bytes, *size);
    *size = c->sign_object_size;
    return sign;
}

void xoq_enc_key_signature_delete(int32_t type, void *sign)
{
    const xoq_enc_key_codec_t *c = xoq_enc_key_codec_get(type);
    if (!sign) {
        return;
    }
    /* Byte signatures come from copy_bytes and need only free; an unknown type takes that path
       too. */
    if (c && c->free_sign) {
        c->free_sign(sign);
    } else {
        free(sign);
    }
}
