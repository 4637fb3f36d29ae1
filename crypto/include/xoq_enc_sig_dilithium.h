#ifndef XOQ_ENC_SIG_DILITHIUM_H
#define XOQ_ENC_SIG_DILITHIUM_H

/* The SIG_DILITHIUM key type: its operations in the key-type table and the byte layouts of its
 * keys and signatures (integers little-endian):
 *   private key  u64 total = 12 + key bytes | u32 kind | packed private key
 *   public key   u64 total = 12 + key bytes | u32 kind | packed public key
 *   signature    u64 total = 20 + length | u32 kind | u64 length | packed signature and message
 * These bytes are stored in files and sent to the provider: they never change. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_dilithium.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

/* The raw signature size the key framework accounts for: sizeof (dilithium_sig_obj_t). */
#define XOQ_ENC_SIG_DILITHIUM_SIGN_SIZE 24u
/* The kind every generated key has. */
#define XOQ_ENC_SIG_DILITHIUM_GENERATE_KIND 1u

/* Writers: each returns a new buffer (caller frees) with the layout above and stores its length
 * in *size when size is not NULL. NULL (size 0) for a NULL object, an object without bytes or a
 * kind outside 0..3 (signatures: a length shorter than the kind's packed signature). */
void *xoq_enc_sig_dilithium_write_private_key(const void *priv, size_t *size) XOQ_WUR;
void *xoq_enc_sig_dilithium_write_public_key(const void *pub, size_t *size) XOQ_WUR;
void *xoq_enc_sig_dilithium_write_signature(const void *sig, size_t *size) XOQ_WUR;

/* xoq_enc_sig_dilithium_signature_image_size returns the serialised size of a raw signature
 * (length + 20), 0 for NULL. xoq_enc_sig_dilithium_sign_size returns 24. */
uint64_t xoq_enc_sig_dilithium_signature_image_size(const dilithium_sig_obj_t *sig);
size_t xoq_enc_sig_dilithium_sign_size(void);

/* Readers: each returns a new object (release with the matching free below) from exactly size
 * bytes, or NULL when the bytes are missing, the stored total differs from size, the kind is
 * outside 0..3 or the size is not exactly what the layout of that kind (signatures: of the stored
 * length) takes. */
void *xoq_enc_sig_dilithium_read_private_key(const void *bytes, size_t size) XOQ_WUR;
void *xoq_enc_sig_dilithium_read_public_key(const void *bytes, size_t size) XOQ_WUR;
void *xoq_enc_sig_dilithium_read_signature(const void *bytes, size_t size) XOQ_WUR;

/* Release an object made by a reader or by key generation, with everything it holds. */
void xoq_enc_sig_dilithium_free_private_key(void *priv);
void xoq_enc_sig_dilithium_free_public_key(void *pub);
void xoq_enc_sig_dilithium_free_signature(void *sig);

/* Row operations (key-type table, SIG_DILITHIUM). Messages carry the tag "xoq_enc_sig_dilithium".
 *
 * xoq_enc_sig_dilithium_sign_data signs data with the key's private key into the raw signature
 * (a dilithium_sig_obj_t) at sig; returns 24 on success, 0 on failure ("bad signature size" for
 * a sig_size below 24). xoq_enc_sig_dilithium_verify_data returns 0 when the raw signature at sig
 * is valid for data under the key's public key, (size_t)-1 otherwise. */
size_t xoq_enc_sig_dilithium_sign_data(xoq_enc_key_t *key, const void *data, size_t data_size,
                                       void *sig, size_t sig_size);
size_t xoq_enc_sig_dilithium_verify_data(xoq_enc_key_t *key, const void *data, size_t data_size,
                                         void *sig, size_t sig_size);
/* Sets the type, clears enc and installs enc_na and dec_na. */
xoq_enc_key_t *xoq_enc_sig_dilithium_key_init(xoq_enc_key_t *key);
/* Generates a kind-1 key pair from the seed (random without one); the other inputs are unused.
 * On failure (logged "Error") the key is left with no key material: priv_size 0. */
void xoq_enc_sig_dilithium_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                        const void *seed, size_t seed_size, size_t key_size);
/* Releases the key bytes inside the key's objects; the framework frees the objects. */
void xoq_enc_sig_dilithium_key_delete(xoq_enc_key_t *key);

XOQ_END_DECLS

#endif
