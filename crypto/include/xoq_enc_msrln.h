#ifndef XOQ_ENC_MSRLN_H
#define XOQ_ENC_MSRLN_H

/* Key type 11, "MSRLN": the key object around the MSRLN exchange (xoq_msrln.h).
 *
 * Alice: xoq_enc_key_new_generate leaves her 1824-byte message in pub (pub_size 1824) and her
 * secret in a 7296-byte private buffer whose priv_size reads 32; alice_shared_key, called with
 * the key's own priv, then overwrites the start of that buffer with the 32-byte shared key.
 * Bob: on a key from xoq_enc_key_new, bob_shared_key leaves the shared key in priv (32 bytes) and
 * hands out his 2048-byte message, which becomes pub when the out-parameter is &key->pub.
 *
 * The secret can be agreed once, on the key that generated it: a copy of the key, a key that did
 * Bob's side, or a second agreement is refused. Every failure leaves the key with no private part
 * (priv NULL, priv_size 0), so no shared key is ever left behind that was derived from nothing.
 * Private buffers are wiped in full before they are freed. */

#include <stddef.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE 7296

/* xoq_enc_msrln_key_init sets type 11, clears enc and dec, installs the two agreement operations
 * into the key and sets both sizes to 0. Returns the key. */
xoq_enc_key_t *xoq_enc_msrln_key_init(xoq_enc_key_t *key);

/* xoq_enc_msrln_key_generate makes Alice's key pair; all arguments but the key are ignored.
 * Any previous material of the key is released first. When memory or the random source fails it
 * logs an error and leaves pub and priv NULL with sizes 0 (callers check pub_size == 1824). */
void xoq_enc_msrln_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                const void *seed, size_t seed_size, size_t key_size);

/* xoq_enc_msrln_bob_shared_key answers Alice's message (exactly 1824 bytes): stores the 32-byte
 * shared key as priv and a new 2048-byte answer in *reply (the caller frees it; when reply is
 * &key->pub the key owns it and pub_size becomes 2048, the old pub being released). Returns 1.
 * On failure (wrong size, no memory, random source) returns 0 with *reply NULL and no private
 * part. */
size_t xoq_enc_msrln_bob_shared_key(xoq_enc_key_t *key, const void *alice_msg,
                                    size_t alice_msg_size, void **reply);

/* xoq_enc_msrln_alice_shared_key agrees Alice's key with Bob's message (exactly 2048 bytes).
 * alice_secret must be the key's own priv, holding the secret its generate left there and not
 * yet used. Writes the 32-byte shared key over the start of priv (priv_size stays 32), wipes the
 * rest of the secret and returns 1. Otherwise returns 0 without reading either buffer, releasing
 * the key's private part. */
size_t xoq_enc_msrln_alice_shared_key(xoq_enc_key_t *key, void *alice_secret, size_t bob_msg_size,
                                      const void *bob_msg);

/* xoq_enc_msrln_key_from_public_data does nothing. */
void xoq_enc_msrln_key_from_public_data(xoq_enc_key_t *key, const void *data, size_t size);

/* xoq_enc_msrln_key_delete wipes and frees the private part (the whole generated buffer) and the
 * type's bookkeeping; the generic delete frees pub. */
void xoq_enc_msrln_key_delete(xoq_enc_key_t *key);

XOQ_END_DECLS

#endif
