#ifndef XOQ_ENC_OAES_H
#define XOQ_ENC_OAES_H

/* The key type OAES (type 1): AES-CBC in the OAES container (xoq_oaes.h). All key material
 * lives in the key's inheritor, an oaes_context of 328 bytes, which key serialisation carries
 * whole; priv and pub stay empty. generate imports the first key_size bytes of the key-exchange
 * data as the AES key (16, 24 or 32; nothing is hashed) and takes the IV from the first 16 seed
 * bytes (zeros for a shorter seed). Encryptions chain: each container's IV is the last cipher
 * block of the previous one made with the key. Data operations return the bytes produced and 0
 * on any failure (the allocating ones then hand out no buffer). */

#include <stddef.h>

#include "xoq_enc_key.h"
#include "xoq_oaes.h"

XOQ_BEGIN_DECLS

/* xoq_enc_oaes_context returns the key's context, or NULL when the key holds none of the right
 * size. */
oaes_context *xoq_enc_oaes_context(const xoq_enc_key_t *key);

xoq_enc_key_t *xoq_enc_oaes_key_new(xoq_enc_key_t *key);
void xoq_enc_oaes_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                               const void *seed, size_t seed_size, size_t key_size);
void xoq_enc_oaes_key_delete(xoq_enc_key_t *key);

/* 32 + n rounded up to a multiple of 16; n - 32, or 0 below 32. */
size_t xoq_enc_oaes_encrypt_size(size_t n);
size_t xoq_enc_oaes_decrypt_size(size_t n);

size_t xoq_enc_oaes_encrypt(xoq_enc_key_t *key, const void *in, size_t n, void **out) XOQ_WUR;
/* The returned buffer may be up to 15 bytes longer than the result; those bytes are zero. */
size_t xoq_enc_oaes_decrypt(xoq_enc_key_t *key, const void *in, size_t n, void **out) XOQ_WUR;
size_t xoq_enc_oaes_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t n, void *out,
                                 size_t out_size) XOQ_WUR;
/* Needs a capacity of n - 32 even when the unpadded plaintext is shorter. */
size_t xoq_enc_oaes_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t n, void *out,
                                 size_t out_size) XOQ_WUR;

XOQ_END_DECLS

#endif
