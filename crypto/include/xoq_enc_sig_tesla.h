#ifndef XOQ_ENC_SIG_TESLA_H
#define XOQ_ENC_SIG_TESLA_H

/* The SIG_TESLA key type: its operations in the key-type table and the byte layouts of its keys
 * and signatures (integers little-endian):
 *   private key  u64 total = 12 + key bytes | u32 kind | secret key bytes
 *   public key   u64 total = 12 + key bytes | u32 kind | public key bytes
 *   signature    u64 total = 20 + length | u32 kind | u64 length | signature bytes
 * These bytes are stored and sent: they never change. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"
#include "xoq_tesla.h"

XOQ_BEGIN_DECLS

/* The raw signature size the key framework accounts for: sizeof (tesla_signature_t). */
#define XOQ_ENC_SIG_TESLA_SIGN_SIZE 24u
/* The kind every generated key has (the second heuristic set of 1024 coefficients). */
#define XOQ_ENC_SIG_TESLA_GENERATE_KIND 2u

/* Writers: each returns a new buffer (caller frees) with the layout above and stores its length
 * in *size when size is not NULL. NULL (size 0) for a NULL record, a record without bytes or an
 * unknown kind (signatures: a length other than the kind's signature bytes). */
void *xoq_enc_sig_tesla_write_private_key(const void *priv, size_t *size) XOQ_WUR;
void *xoq_enc_sig_tesla_write_public_key(const void *pub, size_t *size) XOQ_WUR;
void *xoq_enc_sig_tesla_write_signature(const void *sig, size_t *size) XOQ_WUR;
/* xoq_enc_sig_tesla_ser_sig_size returns the serialised size of a signature (length + 20), 0 for
 * NULL. xoq_enc_sig_tesla_sign_size returns 24. */
uint64_t xoq_enc_sig_tesla_ser_sig_size(const tesla_signature_t *sig);
size_t xoq_enc_sig_tesla_sign_size(void);
/* Readers: each returns a new record (release with the matching free below) from exactly size
 * bytes, or NULL when the bytes are missing, the stored total differs from size, the kind is
 * unknown or the size is not exactly what that kind's layout takes. */
void *xoq_enc_sig_tesla_read_private_key(const void *bytes, size_t size) XOQ_WUR;
void *xoq_enc_sig_tesla_read_public_key(const void *bytes, size_t size) XOQ_WUR;
void *xoq_enc_sig_tesla_read_signature(const void *bytes, size_t size) XOQ_WUR;
/* Release a record made by a reader or by key generation, with everything it holds. */
void xoq_enc_sig_tesla_free_private_key(void *priv);
void xoq_enc_sig_tesla_free_public_key(void *pub);
void xoq_enc_sig_tesla_free_signature(void *sig);

/* Row operations (key-type table, SIG_TESLA). Messages carry the tag "xoq_enc_sig_tesla".
 *
 * xoq_enc_sig_tesla_sign signs data with the key's private key into the signature record (a
 * tesla_signature_t) at sig; returns 24 on success, 0 on failure ("bad signature size" for a
 * sig_size below 24). xoq_enc_sig_tesla_verify returns 0 when the record at sig is a valid
 * signature of data under the key's public key, otherwise the negative result of
 * tesla_sign_verify converted to size_t ((size_t)-1 also for a sig_size below 24 or no key). */
size_t xoq_enc_sig_tesla_sign(xoq_enc_key_t *key, const void *data, size_t data_size, void *sig,
                              size_t sig_size);
size_t xoq_enc_sig_tesla_verify(xoq_enc_key_t *key, const void *data, size_t data_size, void *sig,
                                size_t sig_size);
/* Sets the type, clears enc and installs enc_na and dec_na. */
xoq_enc_key_t *xoq_enc_sig_tesla_key_new(xoq_enc_key_t *key);
/* Generates a key pair of XOQ_ENC_SIG_TESLA_GENERATE_KIND from the seed (random without one);
 * the other inputs are unused. On failure (logged "Error") the key holds no key material. */
void xoq_enc_sig_tesla_key_new_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                        const void *seed, size_t seed_size, size_t key_size);
/* Releases the key bytes inside the key's records; the framework frees the records. */
void xoq_enc_sig_tesla_key_delete(xoq_enc_key_t *key);

XOQ_END_DECLS

#endif
