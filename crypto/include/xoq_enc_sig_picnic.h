#ifndef XOQ_ENC_SIG_PICNIC_H
#define XOQ_ENC_SIG_PICNIC_H

/* The PICNIC key type: its operations in the key-type table. A key holds plain little-endian
 * records, which the key framework stores and restores as bytes:
 *   priv       104 bytes  u32 set | key (32) | public record
 *   pub         68 bytes  u32 set | plaintext (32) | ciphertext (32)
 *   inheritor    4 bytes  u32 set once the pair has been checked; 0 while the key is unusable
 * Only the first state bytes (16, 24, 32) of each 32-byte field are meaningful. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define XOQ_ENC_SIG_PICNIC_INHERITOR_SIZE 4u

/* xoq_enc_sig_picnic_sign signs msg into sig of sig_size bytes with the key's private record;
 * returns the signature length, or (size_t)-1 for a key not marked usable, no private record, or
 * a buffer shorter than the set's largest signature. */
size_t xoq_enc_sig_picnic_sign(xoq_enc_key_t *key, const void *msg, size_t msg_len, void *sig,
                               size_t sig_size);
/* xoq_enc_sig_picnic_verify returns 0 when sig (trailing bytes ignored) is a valid signature of
 * msg under the key's public record, (size_t)-1 otherwise or for a key not marked usable. */
size_t xoq_enc_sig_picnic_verify(xoq_enc_key_t *key, const void *msg, size_t msg_len, void *sig,
                                 size_t sig_size);
/* xoq_enc_picnic_sign_size returns the largest signature of the set the key is marked with
 * (the largest of all sets for an unusable key). */
size_t xoq_enc_picnic_sign_size(xoq_enc_key_t *key);
/* Sets the type, a zeroed 4-byte inheritor and the sign and verify operations; NULL without
 * memory. */
xoq_enc_key_t *xoq_enc_sig_picnic_key_new(xoq_enc_key_t *key);
/* Makes a key pair: the set is (first seed byte mod 6) + 1 with a seed, else 1; the key is marked
 * usable only when the pair it got checks out (seeded 192-bit sets never do). */
void xoq_enc_sig_picnic_key_new_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                         const void *seed, size_t seed_size, size_t key_size);
/* Releases the inheritor; the framework frees priv and pub. */
void xoq_enc_sig_picnic_key_delete(xoq_enc_key_t *key);
/* The pair check after priv or pub was placed from outside: marks the key with the set of its
 * private record when both records form a pair, with that of its public record when it has no
 * private one, and unusable otherwise. */
void xoq_enc_sig_picnic_refresh(xoq_enc_key_t *key);

XOQ_END_DECLS

#endif
