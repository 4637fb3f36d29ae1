/* Verifying signature objects. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_key_serialize.h"
#include "xoq_log.h"
#include "xoq_sign.h"
#include "xoq_sign_internal.h"

#define LOG_TAG "xoq_sign"

/* Runs the key type's verify operation: 1 valid, 0 invalid, -6 when the type cannot verify. */
static int dispatch_verify(xoq_enc_key_t *key, const void *data, size_t data_size, void *raw,
                           size_t raw_size)
{
    switch (key->type) {
    case XOQ_ENC_KEY_TYPE_PICNIC:
    case XOQ_ENC_KEY_TYPE_SIG_TESLA:
    case XOQ_ENC_KEY_TYPE_SIG_DILITHIUM:
        if (!key->dec_na) {
            return -6;
        }
        return key->dec_na(key, data, data_size, raw, raw_size) == 0 ? 1 : 0;
    case XOQ_ENC_KEY_TYPE_SIG_BLISS: {
        xoq_enc_sign_fn verify = xoq_enc_key_type_table[key->type].verify;
        if (!verify) {
            return -6;
        }
        return verify(key, data, data_size, raw, raw_size) == 0 ? 1 : 0;
    }
    default:
        return -6;
    }
}

static bool verifiable_type(uint32_t type)
{
    return type == XOQ_SIGN_TYPE_BLISS || type == XOQ_SIGN_TYPE_TESLA ||
           type == XOQ_SIGN_TYPE_PICNIC || type == XOQ_SIGN_TYPE_DILITHIUM;
}

int xoq_sign_verify(const xoq_sign_t *sign, const void *data, size_t data_size)
{
    if (!sign || !data) {
        return -2;
    }
    /* decided before any byte of the block is turned into a key */
    if (!verifiable_type(xoq_sign_field(sign, XOQ_SIGN_OFF_TYPE))) {
        return -6;
    }
    /* A block has one encoding only: a receipt whose unsigned word was changed would otherwise
     * still pass as the same receipt. */
    if (xoq_sign_field(sign, XOQ_SIGN_OFF_RESERVED) != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "Incorrect signature, reserved word is not zero");
        return -4;
    }
    xoq_enc_key_t *key = xoq_sign_to_enc_key(sign);
    if (!key) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "Incorrect signature, can't extract key");
        return -3;
    }
    size_t sig_size = 0;
    const uint8_t *sig = xoq_sign_get_sign(sign, &sig_size);
    if (!sig) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING,
                      "Incorrect signature, can't extract serialized signature's data ");
        xoq_enc_key_delete(key);
        return -4;
    }
    size_t raw_size = sig_size;
    /* no bytes deserialise into a signature, whatever the type would make of them */
    void *raw = sig_size ? xoq_enc_key_deserialize_sign(key->type, sig, &raw_size) : NULL;
    int rc;
    if (!raw) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING,
                      "Incorrect signature, can't deserialize signature's data");
        rc = -5;
    } else {
        rc = dispatch_verify(key, data, data_size, raw, raw_size);
    }
    xoq_enc_key_signature_delete(key->type, raw);
    xoq_enc_key_delete(key);
    return rc;
}

int xoq_sign_verify_sized(const void *block, size_t block_size, const void *data, size_t data_size)
{
    if (!block || !data) {
        return -2;
    }
    if (xoq_sign_check_size(block, block_size) != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING,
                      "Incorrect signature, can't extract serialized signature's data ");
        return -4;
    }
    if (((uintptr_t)block & (_Alignof(xoq_sign_t) - 1)) == 0) {
        return xoq_sign_verify(block, data, data_size);
    }
    /* a block inside a packet may sit at any offset: read it from an aligned copy */
    xoq_sign_t *copy = malloc(block_size);
    if (!copy) {
        return -2;
    }
    memcpy(copy, block, block_size);
    int rc = xoq_sign_verify(copy, data, data_size);
    free(copy);
    return rc;
}
