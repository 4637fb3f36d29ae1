#ifndef XOQ_ENC_BF_H
#define XOQ_ENC_BF_H

/* The Blowfish key types BF_CBC (type 2) and BF_OFB (type 3). Both keep the Blowfish key
 * schedule (4168 bytes) in priv, derived from the key-exchange data and the seed.
 *
 * BF_CBC ciphertext: 8-byte random IV, then Blowfish-CBC over the plaintext followed by a length
 * trailer of 8 or 16 bytes, ((len + 12) / 8 + 1) * 8 bytes in all; the byte layout is at the top
 * of crypto/src/bf/xoq_enc_bf_cbc_crypt.c.
 * BF_OFB ciphertext: 8-byte random IV, then the plaintext in 64-bit OFB mode, len + 8 bytes.
 *
 * Every operation returns the bytes produced and 0 on failure, a failure of the random source
 * included; nothing is written past out_size. Plaintexts are limited to 2^31 - 25 bytes. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define XOQ_ENC_BF_BLOCK_SIZE 8
#define XOQ_ENC_BF_KEY_SCHEDULE_SIZE 4168
#define XOQ_ENC_BF_KEY_MATERIAL_SIZE 72

struct bf_key_st; /* the Blowfish key schedule */

/* Row operations, shared by both types. generate derives the 72-byte Blowfish key: the first 72
 * bytes squeezed from the SHA3-256 sponge over kex followed by seed (key_size is not used), and
 * leaves priv_size 0 when it cannot allocate. delete wipes the schedule. */
void xoq_enc_bf_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size, const void *seed,
                             size_t seed_size, size_t key_size);
void xoq_enc_bf_key_delete(xoq_enc_key_t *key);

/* xoq_enc_bf_cbc_key_new and xoq_enc_bf_ofb_key_new are the rows' init: no inheritor, the
 * type, and the four data operations below in the key's fields. They return the key. */
xoq_enc_key_t *xoq_enc_bf_cbc_key_new(xoq_enc_key_t *key);
xoq_enc_key_t *xoq_enc_bf_ofb_key_new(xoq_enc_key_t *key);

/* xoq_enc_bf_cbc_encrypt_fast writes the IV and the ciphertext of in_size bytes (0 allowed) to
 * out and returns xoq_enc_bf_cbc_enc_out_size(in_size); 0 when out_size is below that, the key
 * has no schedule or the random source failed (out is then untouched). in and out must not
 * overlap. */
size_t xoq_enc_bf_cbc_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                   size_t out_size) XOQ_WUR;

/* xoq_enc_bf_cbc_encrypt is the same into a new buffer stored in *out (caller frees); an empty
 * plaintext is refused. Returns the size, or 0 with *out NULL. */
size_t xoq_enc_bf_cbc_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                              void **out) XOQ_WUR;

/* xoq_enc_bf_cbc_decrypt_fast decrypts the in_size - 8 bytes after the IV into out and returns
 * the plaintext length the trailer states (its first bytes). 0 when in_size is not a multiple
 * of 8 above 8, out_size is below in_size - 8, or the trailer claims more than the body; out
 * may then hold decrypted bytes that are not to be used. out may be in. */
size_t xoq_enc_bf_cbc_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                   size_t out_size) XOQ_WUR;

/* xoq_enc_bf_cbc_decrypt is the same into a new buffer stored in *out (caller frees), for
 * in_size of at least 16. Returns the plaintext length; 0 with *out NULL on refusal, and for the
 * empty plaintext. */
size_t xoq_enc_bf_cbc_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                              void **out) XOQ_WUR;

/* xoq_enc_bf_cbc_enc_out_size is ((n + 12) / 8 + 1) * 8; xoq_enc_bf_cbc_dec_out_size is n - 8
 * for n above 16, else 0 (logged). */
size_t xoq_enc_bf_cbc_enc_out_size(size_t in_size);
size_t xoq_enc_bf_cbc_dec_out_size(size_t in_size);

/* The BF_OFB operations mirror the BF_CBC ones with the OFB format: encryption gives
 * in_size + 8 bytes (the IV alone for an empty plaintext through the buffer call); decryption
 * needs more than 8 bytes and returns in_size - 8. */
size_t xoq_enc_bf_ofb_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                              void **out) XOQ_WUR;
size_t xoq_enc_bf_ofb_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size,
                              void **out) XOQ_WUR;
size_t xoq_enc_bf_ofb_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                   size_t out_size) XOQ_WUR;
size_t xoq_enc_bf_ofb_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                   size_t out_size) XOQ_WUR;
/* n + 8, and n - 8 for n above 8 (else 0, logged). */
size_t xoq_enc_bf_ofb_enc_out_size(size_t in_size);
size_t xoq_enc_bf_ofb_dec_out_size(size_t in_size);

/* xoq_enc_bf_cbc_encrypt_batch is the type's batched encryption: each of count jobs as
 * xoq_enc_bf_cbc_encrypt_fast would, with an IV of its own, running the chains of several
 * messages at once. Returns 0 when every job was encrypted, -1 when any was refused (its written
 * is 0; the others are done). */
int xoq_enc_bf_cbc_encrypt_batch(const xoq_enc_key_t *key, xoq_enc_job_t *jobs,
                                 size_t count) XOQ_WUR;

/* blowfish_cbc_crypt runs Blowfish-CBC over length bytes from in to out with the schedule and
 * the 8-byte chaining value ivec, which it updates to the last ciphertext block. enc 1 encrypts
 * and appends the trailer (out must hold ((length + 12) / 8 + 1) * 8 - 8 bytes); enc 0 decrypts
 * length bytes, a multiple of 8. in and out may be the same buffer. */
void blowfish_cbc_crypt(const void *in, void *out, int32_t length, const struct bf_key_st *schedule,
                        uint8_t ivec[XOQ_ENC_BF_BLOCK_SIZE], int enc);

XOQ_END_DECLS

#endif
