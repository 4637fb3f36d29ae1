#ifndef XOQ_ENC_SIG_RINGCT20_H
#define XOQ_ENC_SIG_RINGCT20_H

/* The SIG_RINGCT20 key type: its operations in the key-type table and the byte layouts of its
 * keys and signatures (integers little-endian):
 *   private key  u64 total = 12 + key bytes | u32 kind | packed secret vectors
 *   public key   u64 total = 908 | u32 kind | packed public vector
 *   signature    u64 total = 20 + length | u32 kind | u64 length | signature bytes
 * These bytes are stored and sent: they never change. The scheme proves nothing (xoq_ringct20.h
 * says why); it is here for its formats. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"
#include "xoq_ringct20.h"

XOQ_BEGIN_DECLS

/* The raw signature size the key framework accounts for: sizeof (ringct20_signature_t). */
#define XOQ_ENC_SIG_RINGCT20_SIGN_SIZE 24u
/* The kind every generated key has. */
#define XOQ_ENC_SIG_RINGCT20_GENERATE_KIND 0u

/* Writers: each returns a new buffer (caller frees) with the layout above and stores its length
 * in *size when size is not NULL. NULL (size 0) for a NULL record, a record without bytes or an
 * unknown kind. The signature writer takes *size as the record's size on entry and writes only
 * for 24 and a signature of exactly its kind's length. */
void *xoq_enc_sig_ringct20_write_private_key(const void *priv, size_t *size) XOQ_WUR;
void *xoq_enc_sig_ringct20_write_public_key(const void *pub, size_t *size) XOQ_WUR;
void *xoq_enc_sig_ringct20_write_signature(const void *sig, size_t *size) XOQ_WUR;
/* Returns 24. */
size_t xoq_enc_sig_ringct20_sign_size(void);
/* Readers: each returns a new record (release with the matching free below) from exactly size
 * bytes, or NULL when the bytes are missing, the stored total differs from size, the kind is
 * unknown or the size is not exactly what that kind's layout takes. */
void *xoq_enc_sig_ringct20_read_private_key(const void *bytes, size_t size) XOQ_WUR;
void *xoq_enc_sig_ringct20_read_public_key(const void *bytes, size_t size) XOQ_WUR;
void *xoq_enc_sig_ringct20_read_signature(const void *bytes, size_t size) XOQ_WUR;
/* Release a record made by a reader or by key generation, with everything it holds. */
void xoq_enc_sig_ringct20_free_private_key(void *priv);
void xoq_enc_sig_ringct20_free_public_key(void *pub);
void xoq_enc_sig_ringct20_free_signature(void *sig);

/* Row operations (key-type table, SIG_RINGCT20). Messages carry the tag "xoq_enc_sig_ringct20";
 * a record size below 24 logs "bad signature size".
 *
 * xoq_enc_sig_ringct20_sign signs data with the key's private key and the ring members of its
 * key_list into the record at sig; returns sig_size on success, 0 on failure.
 * xoq_enc_sig_ringct20_verify returns 0 when the record is a valid signature of data by a ring
 * holding the key's public key, 1 when it is not (also for a size below 24), (size_t)-1 when it
 * is malformed. xoq_enc_sig_ringct20_verify_with_list verifies against count entries of list
 * (0: the signature's own ring) with the same results as an int; the key is not used. */
size_t xoq_enc_sig_ringct20_sign(xoq_enc_key_t *key, const void *data, size_t data_size, void *sig,
                                 size_t sig_size);
size_t xoq_enc_sig_ringct20_verify(xoq_enc_key_t *key, const void *data, size_t data_size,
                                   void *sig, size_t sig_size);
int xoq_enc_sig_ringct20_verify_with_list(xoq_enc_key_t *key, const void *data, size_t data_size,
                                          void *sig, size_t sig_size, void *list, int count);
/* Like xoq_enc_sig_ringct20_sign, with a ring of freshly made public keys; in no table slot. */
size_t xoq_enc_sig_ringct20_sign_random_ring(xoq_enc_key_t *key, const void *data, size_t data_size,
                                             void *sig, size_t sig_size);
/* Replaces key_list by a copy of size bytes (entries of RINGCT20_LIST_ENTRY_BYTES): 0, or -1
 * for a negative size or no memory (the old list is then kept). */
int xoq_enc_sig_ringct20_set_key_list(xoq_enc_key_t *key, const void *bytes, int32_t size);
/* Sets the type, clears enc, installs the three operations and the list setter, empty list. */
xoq_enc_key_t *xoq_enc_sig_ringct20_key_new(xoq_enc_key_t *key);
/* Generates a key pair of XOQ_ENC_SIG_RINGCT20_GENERATE_KIND; the other inputs are unused. On
 * failure (logged "Error") the key holds no key material. */
void xoq_enc_sig_ringct20_key_new_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                           const void *seed, size_t seed_size, size_t key_size);
/* Releases the key list and the key bytes inside the key's records; the framework frees the
 * records. */
void xoq_enc_sig_ringct20_key_delete(xoq_enc_key_t *key);

XOQ_END_DECLS

#endif
