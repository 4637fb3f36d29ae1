#ifndef XOQ_ENC_BF_INTERNAL_H
#define XOQ_ENC_BF_INTERNAL_H

/* What the Blowfish adapters share. Only the files that call the Blowfish primitives include
 * this header; their low-level calls are deprecated in OpenSSL 3 but need no provider. */

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <stddef.h>
#include <stdint.h>

#include "xoq_enc_bf.h"

#define XOQ_BF_LOG_TAG "xoq_enc_blowfish"

/* The largest ciphertext, IV included, and so the bound of every plaintext too: the cipher
 * routines count in signed 32-bit bytes and the trailer stores the length in 32 bits. */
#define XOQ_BF_MAX_DATA_SIZE ((size_t)INT32_MAX - 24)

/* The part of every BF_CBC trailer that does not depend on the length: the 4-byte length and
 * the count byte. The whole layout is at the top of xoq_enc_bf_cbc_crypt.c. */
#define XOQ_BF_TRAILER_FIXED_SIZE 5

/* xoq_bf_cbc_trailer_read returns the plaintext length that the trailer at the end of body_size
 * decrypted bytes (at least one block) states: 0 when the trailer does not fit the body, or
 * (logged) when it states more bytes than precede it. */
size_t xoq_bf_cbc_trailer_read(const uint8_t *body, size_t body_size);

/* xoq_bf_cbc_stage writes the length bytes at in (not overlapping body) and their trailer to
 * body, ready to be CBC-encrypted in place, and returns the body's size. */
size_t xoq_bf_cbc_stage(const uint8_t *in, size_t length, uint8_t *body);

/* xoq_bf_cbc_stage_fast is xoq_enc_bf_cbc_encrypt_fast up to the cipher: it checks the same,
 * draws the IV and writes it with the staged body to out. Returns the ciphertext's size, or 0. */
size_t xoq_bf_cbc_stage_fast(const xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                             size_t out_size);

/* What tells the two modes apart for the shared encryption steps. */
typedef struct xoq_bf_mode {
    const char *name; /* "blowfish_cbc" or "blowfish_ofb", the start of every message */
    size_t (*out_size)(size_t in_size);
    /* Writes the IV and the ciphertext of in_size bytes to out (out_size(in_size) bytes). */
    size_t (*encrypt_into)(const BF_KEY *ks, const uint8_t iv[XOQ_ENC_BF_BLOCK_SIZE],
                           const void *in, size_t in_size, uint8_t *out);
} xoq_bf_mode;

/* xoq_bf_encrypt_checked encrypts into out, whose capacity the caller has checked: a fresh IV,
 * then the mode's ciphertext. Returns the output size, 0 without a schedule or random bytes. */
size_t xoq_bf_encrypt_checked(const xoq_bf_mode *mode, const xoq_enc_key_t *key, const void *in,
                              size_t in_size, uint8_t *out);

/* xoq_bf_encrypt_alloc is the allocating encryption of both modes: an empty plaintext is refused
 * after the IV is drawn. Stores a new buffer in *out (caller frees) and returns its size. */
size_t xoq_bf_encrypt_alloc(const xoq_bf_mode *mode, xoq_enc_key_t *key, const void *in,
                            size_t in_size, void **out);

/* xoq_bf_key_init sets up a new key of one of the two types with its four data operations. */
xoq_enc_key_t *xoq_bf_key_init(xoq_enc_key_t *key, int32_t type, xoq_enc_crypt_fn enc,
                               xoq_enc_crypt_fn dec, xoq_enc_crypt_na_fn enc_na,
                               xoq_enc_crypt_na_fn dec_na);

/* xoq_bf_schedule returns the key's schedule, or NULL (logged) when the key holds none. */
const BF_KEY *xoq_bf_schedule(const xoq_enc_key_t *key);

#endif
