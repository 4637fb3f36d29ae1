/* The coding calls: a key's enc_na / dec_na with an optional base64 layer. */
#include "xoq_enc_code.h"

#include <stdlib.h>

#include "xoq_log.h"

/* Encrypts and decrypts through the function pointers stored in the key, adding or removing base64
   around them. Raw data goes straight between the caller's buffers and the key, whereas base64
   passes through a temporary heap buffer that is freed before returning. The calls return a byte
   count, with 0 as the failure value, and the two size functions estimate output room from the key
   type's row. */
#define LOG_TAG "xoq_enc"

static int is_base64(xoq_enc_data_type type)
{
    return type == XOQ_ENC_DATA_BASE64 || type == XOQ_ENC_DATA_BASE64_URL;
}

size_t xoq_enc_code(xoq_enc_key_t *key, const void *input, size_t n, void *out, size_t capacity,
                    xoq_enc_data_type type)
{
    if (key == NULL) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "key in xoq_enc_code() is NULL");
        return 0;
    }
    if (key->enc_na == NULL) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "key->enc_na is NULL");
        return 0;
    }
    if (type == XOQ_ENC_DATA_RAW) {
        return key->enc_na(key, input, n, out, capacity);
    }
    if (!is_base64(type)) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Unknown xoq_enc_data_type");
        return 0;
    }
    /* malloc(0) may return NULL, so one byte is requested to keep a zero capacity from looking
       like a lack of memory. */
    uint8_t *cipher = malloc(capacity ? capacity : 1);
    if (cipher == NULL) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "No memory for the ciphertext");
        return 0;
    }
    const size_t c = key->enc_na(key, input, n, cipher, capacity);
    size_t written = 0;
    /* The check needs the real ciphertext length, so it can only follow the encryption; out is
       still unwritten when the text does not fit. */
    if (XOQ_ENC_BASE64_SIZE(c) > capacity) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "a_buf_out_size_max less than result size");
    } else {
        written = xoq_enc_base64_encode(cipher, c, out, type);
    }
    free(cipher);
    return written;
}

size_t xoq_enc_decode(xoq_enc_key_t *key, const void *input, size_t n, void *out, size_t capacity,
                      xoq_enc_data_type type)
{
    const void *cipher = input;
    size_t cipher_size = n;
    uint8_t *decoded = NULL;
    if (is_base64(type)) {
        /* The extra byte keeps the request above zero for empty input. A failed allocation gives
           cipher_size 0 and is refused further down. */
        decoded = malloc(XOQ_ENC_BASE64_SIZE(n) + 1);
        cipher = decoded;
        cipher_size = decoded ? xoq_enc_base64_decode(input, n, decoded, type) : 0;
    } else if (type != XOQ_ENC_DATA_RAW) {
        /* An unknown type is turned into an empty ciphertext, so it ends in the same refusal as
           empty input or failed decoding. */
        cipher_size = 0;
    }

    size_t result = 0;
    if (key == NULL) {
        /* refused without a message */
    } else if (key->dec_na == NULL) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "key->dec_na is NULL");
    } else if (cipher_size == 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Buf is null. xoq_enc_base64_decode is failed");
    } else {
        result = key->dec_na(key, cipher, cipher_size, out, capacity);
    }
    /* Every path comes through here; for raw input decoded is still NULL and free does nothing. */
    free(decoded);
    return result;
}

size_t xoq_enc_code_out_size(xoq_enc_key_t *key, size_t n, xoq_enc_data_type type)
{
    const size_t d = xoq_enc_key_get_enc_size(key, n);
    if (d == 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "xoq_enc_key_get_enc_size return 0");
        /* Returning early keeps 0 as the failure value, whatever XOQ_ENC_BASE64_SIZE yields for 0. */
        return 0;
    }
    return type != XOQ_ENC_DATA_RAW ? XOQ_ENC_BASE64_SIZE(d) : d;
}

size_t xoq_enc_decode_out_size(xoq_enc_key_t *key, size_t n, xoq_enc_data_type type)
{
    const size_t d = xoq_enc_key_get_dec_size(key, n);
    if (d == 0) {
        return 0;
    }
    return type != XOQ_ENC_DATA_RAW ? XOQ_ENC_BASE64_SIZE(d) : d;
}
