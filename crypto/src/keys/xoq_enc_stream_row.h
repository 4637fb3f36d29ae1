#ifndef XOQ_ENC_STREAM_ROW_H
#define XOQ_ENC_STREAM_ROW_H

/* What the rows GOST_OFB, KUZN_OFB, SALSA2012 and SEED_OFB share: a symmetric key derived with
 * SHA3-256, and a ciphertext that is a fresh random IV (or nonce) followed by the data XORed
 * with the keystream for that IV, as long as the plaintext. The rows differ in the keystream
 * and in their messages, which the descriptor carries. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_enc_key.h"

typedef struct xoq_stream_row {
    const char *tag; /* log module tag */
    int32_t type;
    size_t iv_len;            /* bytes in front of the ciphertext */
    size_t key_len;           /* bytes of priv */
    const char *short_key;    /* generate, requested size below key_len */
    const char *enc_empty;    /* enc, empty plaintext */
    const char *enc_na_empty; /* enc_na, empty plaintext; NULL: the keystream call decides */
    const char *enc_small;    /* enc_na, capacity below length + iv_len */
    const char *iv_failed;    /* enc_na, no random bytes */
    const char *dec_na_short; /* dec_na, nothing after the IV; NULL: the keystream call decides */
    const char *dec_small;    /* dec_na, capacity below the plaintext length */
    const char *dec_short;    /* dec, input of at most iv_len bytes */
    const char *dec_size;     /* dec_out_size, input of at most iv_len bytes */
    /* out = in XOR keystream(key, iv) over len bytes (len may be 0); out may be in. 0, or -1. */
    int (*crypt)(const uint8_t *key, const uint8_t *iv, const uint8_t *in, uint8_t *out,
                 size_t len);
    xoq_enc_crypt_fn enc, dec;
    xoq_enc_crypt_na_fn enc_na, dec_na;
} xoq_stream_row;

xoq_enc_key_t *xoq_stream_row_init(const xoq_stream_row *row, xoq_enc_key_t *key);
void xoq_stream_row_generate(const xoq_stream_row *row, xoq_enc_key_t *key, const void *kex,
                             size_t kex_size, const void *seed, size_t seed_size, size_t key_size);
/* Overwrites priv with random bytes, then wipes it (also when the random source fails). */
void xoq_stream_row_delete(xoq_enc_key_t *key);
size_t xoq_stream_row_enc_size(const xoq_stream_row *row, size_t n);
size_t xoq_stream_row_dec_size(const xoq_stream_row *row, size_t n);
size_t xoq_stream_row_encrypt_fast(const xoq_stream_row *row, xoq_enc_key_t *key, const void *in,
                                   size_t in_size, void *out, size_t out_size);
size_t xoq_stream_row_decrypt_fast(const xoq_stream_row *row, xoq_enc_key_t *key, const void *in,
                                   size_t in_size, void *out, size_t out_size);
size_t xoq_stream_row_encrypt(const xoq_stream_row *row, xoq_enc_key_t *key, const void *in,
                              size_t in_size, void **out);
size_t xoq_stream_row_decrypt(const xoq_stream_row *row, xoq_enc_key_t *key, const void *in,
                              size_t in_size, void **out);

#endif

/* XOQ_STREAM_ROW_OPS(prefix, row) defines the row's public data operations
 * <prefix>_encrypt, _decrypt, _encrypt_fast, _decrypt_fast, _enc_out_size and _dec_out_size
 * over the shared ones above, for the descriptor row. */
#define XOQ_STREAM_ROW_OPS(prefix, row)                                                            \
    size_t prefix##_enc_out_size(size_t n)                                                         \
    {                                                                                              \
        return xoq_stream_row_enc_size(&(row), n);                                                 \
    }                                                                                              \
    size_t prefix##_dec_out_size(size_t n)                                                         \
    {                                                                                              \
        return xoq_stream_row_dec_size(&(row), n);                                                 \
    }                                                                                              \
    size_t prefix##_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size, void **out)        \
    {                                                                                              \
        return xoq_stream_row_encrypt(&(row), key, in, in_size, out);                              \
    }                                                                                              \
    size_t prefix##_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size, void **out)        \
    {                                                                                              \
        return xoq_stream_row_decrypt(&(row), key, in, in_size, out);                              \
    }                                                                                              \
    size_t prefix##_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,    \
                                 size_t out_size)                                                  \
    {                                                                                              \
        return xoq_stream_row_encrypt_fast(&(row), key, in, in_size, out, out_size);               \
    }                                                                                              \
    size_t prefix##_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,    \
                                 size_t out_size)                                                  \
    {                                                                                              \
        return xoq_stream_row_decrypt_fast(&(row), key, in, in_size, out, out_size);               \
    }
