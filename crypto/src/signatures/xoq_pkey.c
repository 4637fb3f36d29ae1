/* Chain public-key records. */
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_key_serialize.h"
#include "xoq_lendian.h"
#include "xoq_log.h"
#include "xoq_pkey.h"
#include "xoq_sign.h"

/* Builds a public-key record from a key object and maps record types to signature types. The
   record is written as bytes, a little-endian type and size followed by the serialised key, and
   handed out as xoq_pkey_t. This check keeps the struct's fields at the offsets those writes use. */
_Static_assert(offsetof(xoq_pkey_t, type) == 0 && offsetof(xoq_pkey_t, size) == 4 &&
                   offsetof(xoq_pkey_t, pkey) == XOQ_PKEY_HEADER_SIZE,
               "xoq_pkey_t names the record header at its offsets");

static uint32_t pkey_type_of_key_type(int32_t type)
{
    switch (type) {
    case XOQ_ENC_KEY_TYPE_PICNIC:
        return XOQ_PKEY_TYPE_PICNIC;
    case XOQ_ENC_KEY_TYPE_SIG_BLISS:
        return XOQ_PKEY_TYPE_SIG_BLISS;
    case XOQ_ENC_KEY_TYPE_SIG_TESLA:
        return XOQ_PKEY_TYPE_SIG_TESLA;
    case XOQ_ENC_KEY_TYPE_SIG_DILITHIUM:
        return XOQ_PKEY_TYPE_SIG_DILITHIUM;
    default:
        return 0;
    }
}

xoq_pkey_t *xoq_pkey_from_enc_key(const xoq_enc_key_t *key)
{
    if (!key || !key->pub || key->pub_size == 0) {
        return NULL;
    }
    uint32_t type = pkey_type_of_key_type(key->type);
    if (type == 0) {
        xoq_log_write("chain_key", XOQ_LOG_WARNING, "No serialization preset");
        return NULL;
    }
    size_t n = 0;
    void *pub = xoq_enc_key_serialize_pub_key(key, &n);
    /* The record's size field has 32 bits, so a longer key cannot be described. pub may be NULL
       here, which free accepts. */
    if (!pub || n > UINT32_MAX) {
        free(pub);
        return NULL;
    }
    uint8_t *rec = malloc(XOQ_PKEY_HEADER_SIZE + n);
    /* Without memory rec stays NULL, and the shared exit still frees pub and returns NULL. */
    if (rec) {
        xoq_lendian_put32(rec, type);
        xoq_lendian_put32(rec + 4, (uint32_t)n);
        memcpy(rec + XOQ_PKEY_HEADER_SIZE, pub, n);
    }
    free(pub);
    return (xoq_pkey_t *)rec;
}

uint32_t xoq_pkey_type_to_sign_type(uint32_t pkey_type)
{
    /* Only the low 16 bits choose the type, so codes that differ only in the upper half give the
       same result. */
    switch (pkey_type & 0xFFFF) {
    case XOQ_PKEY_TYPE_PICNIC:
        return XOQ_SIGN_TYPE_PICNIC;
    case XOQ_PKEY_TYPE_SIG_BLISS:
        return XOQ_SIGN_TYPE_BLISS;
    case XOQ_PKEY_TYPE_SIG_TESLA:
        return XOQ_SIGN_TYPE_TESLA;
    case XOQ_PKEY_TYPE_SIG_DILITHIUM:
        return XOQ_SIGN_TYPE_DILITHIUM;
    case XOQ_PKEY_TYPE_MULTI:
        return XOQ_SIGN_TYPE_MULTI;
    default:
        return 0;
    }
}
