#ifndef XOQ_ENC_CODE_H
#define XOQ_ENC_CODE_H

/* Encrypt or decrypt with any key of the key-type table, optionally wrapped in base64. Module
 * tag "xoq_enc". */

#include <stddef.h>

#include "xoq_attrs.h"
#include "xoq_enc_base64.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

/* xoq_enc_code encrypts the n bytes of input with the key's enc_na into out (capacity bytes).
 * XOQ_ENC_DATA_RAW writes the ciphertext itself; the base64 types write its base64 text (no
 * terminator), which must fit the capacity too. Returns the bytes or characters written, 0 on
 * failure (no key or enc_na, an unknown data type, a result that does not fit; logged). */
size_t xoq_enc_code(xoq_enc_key_t *key, const void *input, size_t n, void *out, size_t capacity,
                    xoq_enc_data_type type) XOQ_WUR;

/* xoq_enc_decode decrypts with the key's dec_na into out (capacity bytes): the input is the
 * ciphertext (XOQ_ENC_DATA_RAW) or its base64 text. Returns the plaintext length, 0 on failure
 * (no key or dec_na, an unknown data type or an empty ciphertext, the key's own refusals). */
size_t xoq_enc_decode(xoq_enc_key_t *key, const void *input, size_t n, void *out, size_t capacity,
                      xoq_enc_data_type type) XOQ_WUR;

/* xoq_enc_code_out_size returns the output size xoq_enc_code needs for n bytes: the key type's
 * ciphertext size, or its base64 length for a non-zero data type; 0 (logged) when the type
 * gives no size. */
size_t xoq_enc_code_out_size(xoq_enc_key_t *key, size_t n, xoq_enc_data_type type);

/* xoq_enc_decode_out_size returns a bound on what xoq_enc_decode writes for n input bytes
 * (the key type's plaintext bound, as a base64 length for a non-zero data type, which
 * overstates); 0 when the type gives no size. */
size_t xoq_enc_decode_out_size(xoq_enc_key_t *key, size_t n, xoq_enc_data_type type);

XOQ_END_DECLS

#endif
