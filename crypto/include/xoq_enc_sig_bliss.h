#ifndef XOQ_ENC_SIG_BLISS_H
#define XOQ_ENC_SIG_BLISS_H

/* The SIG_BLISS key type: its operations in the key-type table and the byte layouts of its keys
 * and signatures (little-endian, no padding):
 *   public key   u64 total | i32 kind | a: n x i32                           (n + 3) * 4 bytes
 *   private key  u64 total | i32 kind | s1, s2, a: n x i32 each              (3n + 3) * 4
 *   signature    u64 total | i32 kind | z1, z2: n x i32 each | c: kappa x u32 (2n + kappa + 3) * 4
 * These bytes are stored in certificates and sent: they never change. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_bliss.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

/* The raw signature record the signature object reserves: sizeof (bliss_signature_t). */
#define XOQ_ENC_SIG_BLISS_SIGN_SIZE 32u
/* The kind every generated key has. */
#define XOQ_ENC_SIG_BLISS_GENERATE_KIND BLISS_B_4

/* Writers: a new buffer (caller frees) with the layout above, its length in *size when size is
 * not NULL. NULL (size 0) for a NULL record, missing arrays or an unknown kind. */
void *xoq_enc_sig_bliss_write_public_key(const void *pub, size_t *size) XOQ_WUR;
void *xoq_enc_sig_bliss_write_private_key(const void *priv, size_t *size) XOQ_WUR;
void *xoq_enc_sig_bliss_write_signature(const void *sig, size_t *size) XOQ_WUR;
/* Readers: a new record (release with the matching free below) from exactly size bytes, or NULL
 * when the bytes are missing, shorter than 12, the stored total differs from size, the kind is
 * unknown or size is not that kind's layout. Keys are also refused when a coefficient lies
 * outside what key generation makes (a in [0, q), f in [-2, 2], 2g - 1 in [-5, 4]): signing
 * with anything else could overflow. */
void *xoq_enc_sig_bliss_read_public_key(const void *bytes, size_t size) XOQ_WUR;
void *xoq_enc_sig_bliss_read_private_key(const void *bytes, size_t size) XOQ_WUR;
void *xoq_enc_sig_bliss_read_signature(const void *bytes, size_t size) XOQ_WUR;
/* Release a record made by a reader or by key generation, with its arrays (private ones wiped). */
void xoq_enc_sig_bliss_free_private_key(void *priv);
void xoq_enc_sig_bliss_free_public_key(void *pub);
void xoq_enc_sig_bliss_free_signature(void *sig);

/* Row operations (key-type table, SIG_BLISS). Messages carry the tag "xoq_enc_sig_bliss".
 *
 * xoq_enc_sig_bliss_sign signs msg with the key's private key into the bliss_signature_t at sig
 * (sig_size at least 32, else "bad signature size" and -1). The signing pool is seeded with 64
 * bytes of xoq_random_bytes; when those cannot be had it fails (-1) rather than sign with a
 * predictable pool. Otherwise the result of bliss_b_sign (0 on success).
 * xoq_enc_sig_bliss_verify checks the record at sig against the key's public key: 0 valid, else
 * the non-zero result of bliss_b_verify (-1 for a sig_size below 32 or no key). */
int xoq_enc_sig_bliss_sign(xoq_enc_key_t *key, const void *msg, size_t msg_size, void *sig,
                           size_t sig_size);
int xoq_enc_sig_bliss_verify(xoq_enc_key_t *key, const void *msg, size_t msg_size, void *sig,
                             size_t sig_size);
/* Writes the public key record (a bliss_public_key_t, 16 bytes) of the key's private key to out:
 * 0, or -1 ("Can't extract public key from the private one"). */
int xoq_enc_sig_bliss_make_public_key(xoq_enc_key_t *key, void *out);
size_t xoq_enc_sig_bliss_public_key_size(xoq_enc_key_t *key);
/* Sets the type and clears enc; the signature object reaches sign and verify through the row. */
xoq_enc_key_t *xoq_enc_sig_bliss_key_new(xoq_enc_key_t *key);
/* Generates a key pair of XOQ_ENC_SIG_BLISS_GENERATE_KIND from SHA3-512 of the seed, or from 64
 * random bytes without one; kex and key_size are unused. On failure (logged "Error") the key
 * holds no key material. */
void xoq_enc_sig_bliss_key_new_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                        const void *seed, size_t seed_size, size_t key_size);
/* Releases the arrays inside the key's records; the framework frees the records. */
void xoq_enc_sig_bliss_key_delete(xoq_enc_key_t *key);

XOQ_END_DECLS

#endif
