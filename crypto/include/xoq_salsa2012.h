#ifndef XOQ_SALSA2012_H
#define XOQ_SALSA2012_H

/* The stream cipher Salsa20/12 (32-byte key, 8-byte nonce, 64-bit little-endian block counter
 * from 0) and the key type SALSA2012 (type 6): priv is a 32-byte key, SHA3-256 of the
 * key-exchange bytes followed by the seed; ciphertext is a random 8-byte nonce followed by the
 * plaintext XOR the keystream, plaintext length + 8 bytes. Data operations return the bytes
 * produced, 0 on failure (logged; failed allocating calls hand out no buffer); decryption
 * refuses inputs shorter than the nonce without reading past them and does not authenticate. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

/* salsa20_core_rounds writes the Salsa20 core of the 16-byte input (nonce, counter) under the
 * 32-byte key with rounds rounds (even) to out (64 bytes). constant is 16 bytes, or NULL for
 * "expand 32-byte k". Returns 0. salsa20_core has 20 rounds, salsa2012_core 12. */
int salsa20_core_rounds(uint8_t *out, const uint8_t *in, const uint8_t *key,
                        const uint8_t *constant, int rounds);
int salsa20_core(uint8_t *out, const uint8_t *in, const uint8_t *key, const uint8_t *constant);
int salsa2012_core(uint8_t *out, const uint8_t *in, const uint8_t *key, const uint8_t *constant);

/* salsa2012_keystream writes len keystream bytes; salsa2012_xor writes in XOR keystream (out may
 * be in). Both start at block 0 and return 0. */
int salsa2012_keystream(uint8_t *out, size_t len, const uint8_t *nonce, const uint8_t *key);
int salsa2012_xor(uint8_t *out, const uint8_t *in, size_t len, const uint8_t *nonce,
                  const uint8_t *key);

size_t salsa2012_key_size(void);         /* 32 */
size_t salsa2012_nonce_size(void);       /* 8 */
size_t salsa2012_max_message_size(void); /* 2^30 - 1, not enforced */

/* salsa2012_random_key fills 32 bytes with xoq_random_bytes: 0, or 1 when it failed. */
int salsa2012_random_key(uint8_t *key) XOQ_WUR;

/* The row's operations (see xoq_enc_gost.h for the shape). */
xoq_enc_key_t *xoq_enc_salsa2012_key_new(xoq_enc_key_t *key);
void xoq_enc_salsa2012_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                    const void *seed, size_t seed_size, size_t key_size);
void xoq_enc_salsa2012_key_delete(xoq_enc_key_t *key);
size_t xoq_enc_salsa2012_enc_out_size(size_t n);
size_t xoq_enc_salsa2012_dec_out_size(size_t n);
size_t xoq_enc_salsa2012_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                 void **out) XOQ_WUR;
size_t xoq_enc_salsa2012_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                                 void **out) XOQ_WUR;
size_t xoq_enc_salsa2012_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                      size_t out_size) XOQ_WUR;
size_t xoq_enc_salsa2012_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                      size_t out_size) XOQ_WUR;

XOQ_END_DECLS

#endif
