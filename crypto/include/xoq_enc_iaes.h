#ifndef XOQ_ENC_IAES_H
#define XOQ_ENC_IAES_H

/* The IAES key type (type 0): AES-256-CBC with a key K (priv, 32 bytes) and an IV (inheritor,
 * 16 bytes) both derived from the key-exchange data and the seed: K is the first 32 bytes of
 * SHAKE256(seed || kex), the IV the first 16 bytes of SHAKE128(seed). Every message under one
 * key uses the same IV. Ciphertext: CBC over the plaintext and p = 16 - len mod 16 pad bytes
 * ((p - 1) bytes 0x10, then the byte p), no header. Operations return the bytes produced and 0
 * on failure; nothing is written past out_size. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define XOQ_ENC_IAES_KEY_SIZE 32
#define XOQ_ENC_IAES_BLOCK_SIZE 16

/* xoq_enc_iaes_key_new is the row's init: the type, the four data operations, a zeroed 32-byte
 * priv and 16-byte IV. Returns the key, NULL without memory. */
xoq_enc_key_t *xoq_enc_iaes_key_new(xoq_enc_key_t *key);

/* xoq_enc_iaes_key_generate derives K and the IV (key_size is not used) and sets last_used; it
 * leaves priv NULL and priv_size 0 when it cannot. */
void xoq_enc_iaes_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                               const void *seed, size_t seed_size, size_t key_size);

/* xoq_enc_iaes_key_delete wipes K and wipes and frees the IV; the generic delete frees priv. */
void xoq_enc_iaes_key_delete(xoq_enc_key_t *key);

/* xoq_enc_iaes256_cbc_encrypt_fast writes xoq_enc_iaes_enc_out_size(in_size) bytes to out and
 * returns that size; 0 when out_size is smaller or the key has no K or IV. out may be in when
 * it has room for the pad. */
size_t xoq_enc_iaes256_cbc_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size,
                                        void *out, size_t out_size) XOQ_WUR;

/* xoq_enc_iaes256_cbc_encrypt is the same into a new buffer stored in *out (caller frees).
 * Returns the size, or 0 with *out NULL. */
size_t xoq_enc_iaes256_cbc_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                   void **out) XOQ_WUR;

/* xoq_enc_iaes256_cbc_decrypt_fast decrypts in_size bytes (whole blocks) into out, pad
 * included, and returns the plaintext length. 0 when in_size is not a multiple of 16, out_size
 * is below in_size, or the pad byte is 0 or above 16 (a ciphertext this type never makes); out
 * is then not to be used. out may be in. */
size_t xoq_enc_iaes256_cbc_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size,
                                        void *out, size_t out_size) XOQ_WUR;

/* xoq_enc_iaes256_cbc_decrypt is the same into a new buffer stored in *out (caller frees).
 * Returns the plaintext length; 0 with *out NULL on refusal and for the empty plaintext. */
size_t xoq_enc_iaes256_cbc_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                   void **out) XOQ_WUR;

/* n + 16 - n mod 16, and n. */
size_t xoq_enc_iaes_enc_out_size(size_t in_size);
size_t xoq_enc_iaes_dec_out_size(size_t in_size);

/* Block level. Keys are the 32 key bytes as 8 big-endian words; blocks are 16 bytes. */
void iaes256_encrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t key[8]);
void iaes256_decrypt_key_expand(const uint32_t key[8], uint32_t schedule[60]);
void iaes256_decrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t schedule[60]);

/* CBC over length / 16 whole blocks, no padding; iv is not updated. key is the 32 key bytes. */
void iaes256_cbc_encrypt_blocks(const void *in, void *out, const uint8_t iv[16], int32_t length,
                                const uint8_t key[32]);
void iaes256_cbc_decrypt_blocks(const void *in, void *out, const uint8_t iv[16], int32_t length,
                                const uint8_t key[32]);

/* swap_words32 reverses the byte order of each of count words in place; returns count. */
size_t swap_words32(uint32_t *words, size_t count);

XOQ_END_DECLS

#endif
