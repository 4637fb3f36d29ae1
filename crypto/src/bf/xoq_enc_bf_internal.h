#ifndef XOQ_ENC_BF_INTERNAL_H
#define XOQ_ENC_BF_INTERNAL_H

/* What the Blowfish adapters share. Only the files that call the Blowfish primitives include
 * this header; their low-level calls are deprecated in OpenSSL 3 but need no provider. */

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <stddef.h>
#include <stdint.h>

#include "xoq_enc_bf.h"

#define BF_LOG_TAG "xoq_enc_blowfish"

/* The largest plaintext or ciphertext: the cipher routines count in signed 32-bit bytes and the
 * trailer stores the length in 32 bits. */
#define BF_MAX_DATA_SIZE ((size_t)INT32_MAX - 24)

/* What tells the two modes apart for the shared encryption steps. */
typedef struct bf_mode {
    const char *name; /* "blowfish_cbc" or "blowfish_ofb", the start of every message */
    size_t (*out_size)(size_t in_size);
    /* Writes the IV and the ciphertext of in_size bytes to out (out_size(in_size) bytes). */
    size_t (*encrypt_into)(const BF_KEY *ks, const uint8_t iv[XOQ_ENC_BF_BLOCK_SIZE],
                           const void *in, size_t in_size, uint8_t *out);
} bf_mode;

/* bf_encrypt_checked encrypts into out, whose capacity the caller has checked: a fresh IV,
 * then the mode's ciphertext. Returns the output size, 0 without a schedule or random bytes. */
size_t bf_encrypt_checked(const bf_mode *mode, xoq_enc_key_t *key, const void *in, size_t in_size,
                          uint8_t *out);

/* bf_encrypt_alloc is the allocating encryption of both modes: an empty plaintext is refused
 * after the IV is drawn. Stores a new buffer in *out (caller frees) and returns its size. */
size_t bf_encrypt_alloc(const bf_mode *mode, xoq_enc_key_t *key, const void *in, size_t in_size,
                        void **out);

/* bf_key_init sets up a new key of one of the two types with its four data operations. */
xoq_enc_key_t *bf_key_init(xoq_enc_key_t *key, int32_t type, xoq_enc_crypt_fn enc,
                           xoq_enc_crypt_fn dec, xoq_enc_crypt_na_fn enc_na,
                           xoq_enc_crypt_na_fn dec_na);

/* bf_schedule returns the key's schedule, or NULL (logged) when the key holds none. */
const BF_KEY *bf_schedule(const xoq_enc_key_t *key);

/* bf_draw_iv fills iv from the random source: 0, or -1 (logged with the mode's name and call,
 * "encryption" or "fast_encryption") when the source failed. */
int bf_draw_iv(uint8_t iv[XOQ_ENC_BF_BLOCK_SIZE], const bf_mode *mode, const char *call);

#endif
