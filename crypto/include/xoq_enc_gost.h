#ifndef XOQ_ENC_GOST_H
#define XOQ_ENC_GOST_H

/* The key types GOST_OFB (type 4, Magma) and KUZN_OFB (type 5, Kuznyechik). Both keep a 32-byte
 * key in priv: SHA3-256 of the key-exchange bytes followed by the seed (the requested size is
 * not used). Ciphertext: a random IV of one block (8 or 16 bytes), then the plaintext in OFB
 * mode with s = n = m, as long as the plaintext. Every message runs the OFB known-answer test
 * of its cipher first and fails when it fails.
 *
 * Data operations return the bytes produced, 0 on failure (logged; a failed allocating call
 * hands out no buffer). Decryption refuses inputs shorter than the IV without reading past them
 * and does not authenticate. */

#include <stddef.h>

#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

/* Shared by both rows: generate derives priv; delete overwrites it with random bytes and
 * wipes it. */
void xoq_enc_gost_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                               const void *seed, size_t seed_size, size_t key_size);
void xoq_enc_gost_key_delete(xoq_enc_key_t *key);

/* The rows' init: no inheritor, the row's four data operations. Returns the key. */
xoq_enc_key_t *xoq_enc_gost_ofb_key_new(xoq_enc_key_t *key);
xoq_enc_key_t *xoq_enc_kuzn_ofb_key_new(xoq_enc_key_t *key);

/* enc_out_size n + 8 (n + 16); dec_out_size n - 8 (n - 16) above 8 (16), else 0 (logged). */
size_t xoq_enc_gost_ofb_enc_out_size(size_t n);
size_t xoq_enc_gost_ofb_dec_out_size(size_t n);
size_t xoq_enc_kuzn_ofb_enc_out_size(size_t n);
size_t xoq_enc_kuzn_ofb_dec_out_size(size_t n);

size_t xoq_enc_gost_ofb_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                void **out) XOQ_WUR;
size_t xoq_enc_gost_ofb_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                void **out) XOQ_WUR;
size_t xoq_enc_gost_ofb_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                     size_t out_size) XOQ_WUR;
size_t xoq_enc_gost_ofb_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                     size_t out_size) XOQ_WUR;
size_t xoq_enc_kuzn_ofb_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                void **out) XOQ_WUR;
size_t xoq_enc_kuzn_ofb_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                void **out) XOQ_WUR;
size_t xoq_enc_kuzn_ofb_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                     size_t out_size) XOQ_WUR;
size_t xoq_enc_kuzn_ofb_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                     size_t out_size) XOQ_WUR;

XOQ_END_DECLS

#endif
