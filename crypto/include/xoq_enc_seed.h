#ifndef XOQ_ENC_SEED_H
#define XOQ_ENC_SEED_H

/* The key type SEED_OFB (type 7): the SEED block cipher (RFC 4269) in 128-bit output feedback
 * mode as OpenSSL provides it. priv is a 16-byte key, the first 16 bytes of SHA3-256 of the
 * key-exchange bytes followed by the seed; ciphertext is a random 16-byte IV followed by the
 * OFB ciphertext, plaintext length + 16 bytes. Data operations return the bytes produced, 0 on
 * failure (logged; failed allocating calls hand out no buffer); decryption refuses inputs
 * shorter than the IV without reading past them and does not authenticate. */

#include <stddef.h>

#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define SEED_KEY_LENGTH 16
#define SEED_BLOCK_SIZE 16

xoq_enc_key_t *xoq_enc_seed_key_new(xoq_enc_key_t *key);
void xoq_enc_seed_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                               const void *seed, size_t seed_size, size_t key_size);
void xoq_enc_seed_key_delete(xoq_enc_key_t *key);
size_t xoq_enc_seed_ofb_enc_out_size(size_t n);
size_t xoq_enc_seed_ofb_dec_out_size(size_t n);
size_t xoq_enc_seed_ofb_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                void **out) XOQ_WUR;
size_t xoq_enc_seed_ofb_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                void **out) XOQ_WUR;
size_t xoq_enc_seed_ofb_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                     size_t out_size) XOQ_WUR;
size_t xoq_enc_seed_ofb_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                     size_t out_size) XOQ_WUR;

XOQ_END_DECLS

#endif
