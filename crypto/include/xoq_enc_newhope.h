#ifndef XOQ_ENC_NEWHOPE_H
#define XOQ_ENC_NEWHOPE_H

/* Key type 8, "NEWHOPE_CPA_KEM": the key object around the NewHope KEM core (xoq_newhope.h),
 * with the two agreement slots of the key exchanges.
 *
 * Alice: xoq_enc_key_new_generate leaves two in-memory records, priv {kind 1, 1792-byte secret
 * key} and pub {kind 1, 1824-byte public key}, both sizes reading 16 (the record size).
 * Bob: bob_shared_key on a key from xoq_enc_key_new takes Alice's raw 1824-byte public key (and
 * xoq_enc_newhope_bob_shared_key_record her public record), hands out the 2176-byte ciphertext
 * (the caller frees it) and keeps the 32-byte shared key as priv; his pub becomes a record with
 * Alice's kind and no data.
 * Alice: alice_shared_key decapsulates the ciphertext once; her priv becomes the shared key.
 *
 * The record form holds a pointer and is for callers in this process only, through its own
 * entry point: the slot never reads bytes as a record, so bytes from outside cannot pass for one.
 * Because of the records a NewHope key is never copied or serialised (the framework refuses both).
 * A failed agreement never leaves a shared key in the key; secret bytes are wiped before they are
 * freed. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define XOQ_ENC_NEWHOPE_KIND 1 /* the only parameter kind: n = 1024 */

/* The public or private part of a key: the key bytes it points to belong to the key. */
typedef struct newhope_key_record {
    uint32_t kind;
    uint8_t *data; /* 1824-byte public key, 1792-byte secret key, or NULL */
} newhope_key_record;

/* xoq_enc_newhope_key_init sets type 8, clears enc, enc_na and dec_na, installs the two
 * agreement operations and sets both parts to none (sizes 0). Returns the key. */
xoq_enc_key_t *xoq_enc_newhope_key_init(xoq_enc_key_t *key);

/* xoq_enc_newhope_key_generate makes Alice's key pair; all arguments but the key are ignored.
 * Any previous material of the key is released first. When memory or the random source fails it
 * logs an error and leaves both parts none with sizes 0 (callers check priv_size == 16). */
void xoq_enc_newhope_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                  const void *seed, size_t seed_size, size_t key_size);

/* xoq_enc_newhope_bob_shared_key encapsulates against Alice's raw 1824-byte public key (the
 * bytes a peer sends). Stores a new 2176-byte ciphertext in *ciphertext (caller frees; it may not
 * be the key's own priv or pub field), makes priv the 32-byte shared key and pub a record without
 * data, releasing the key's previous parts. Returns 2176. On failure (any other size, among them
 * the record's 16, no memory, random source) returns 0 with *ciphertext NULL and no shared key in
 * the key; a wrong size logs "newhope wrong a_pub_size". */
size_t xoq_enc_newhope_bob_shared_key(xoq_enc_key_t *key, const void *alice_pub,
                                      size_t alice_pub_size, void **ciphertext);

/* xoq_enc_newhope_bob_shared_key_record is xoq_enc_newhope_bob_shared_key against Alice's public
 * record in this process (kind 1, with data; it may be the key's own). A record without data or of
 * another kind is refused (logged) like a wrong size. */
size_t xoq_enc_newhope_bob_shared_key_record(xoq_enc_key_t *key,
                                             const newhope_key_record *alice_pub,
                                             void **ciphertext);

/* xoq_enc_newhope_alice_shared_key decapsulates Bob's ciphertext (exactly 2176 bytes) with the
 * secret key of the key's private record; unused is not read. Wipes and frees the secret key,
 * makes priv the 32-byte shared key and returns 32. On failure returns 0: a wrong size (logged
 * as "newhope wrong size of ciphertext (Bob send") or no memory leaves an unused secret in
 * place; a key without one (fresh, Bob's, already decapsulated) is refused and keeps no shared
 * key. */
size_t xoq_enc_newhope_alice_shared_key(xoq_enc_key_t *key, void *unused, size_t ciphertext_size,
                                        const void *ciphertext);

/* xoq_enc_newhope_key_delete wipes and frees both parts with the key bytes their records point
 * to, leaving priv and pub NULL for the generic delete. */
void xoq_enc_newhope_key_delete(xoq_enc_key_t *key);

XOQ_END_DECLS

#endif
