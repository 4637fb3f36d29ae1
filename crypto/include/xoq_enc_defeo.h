#ifndef XOQ_ENC_DEFEO_H
#define XOQ_ENC_DEFEO_H

/* Key type 10, "DEFEO": the key object around the SIDH p751 exchange (xoq_sidh.h). Publicly
 * broken; present because the key-type table has the row, and selected by nothing.
 *
 * Alice: xoq_enc_key_new_generate leaves her 48-byte private key in priv and her 564-byte public
 * key in pub. Bob: bob_shared_key on a key from xoq_enc_key_new takes Alice's public key, keeps
 * the 188-byte shared secret as priv and hands out his public key (it becomes pub when the
 * out-parameter is &key->pub). Alice: alice_shared_key with her private key (normally the key's
 * own priv) and Bob's public key replaces priv by the 188-byte shared secret.
 *
 * The agreement slots answer 0 for success or one of the codes below. A failure leaves no
 * uncomputed secret or answer behind: Bob's out-pointer is NULL, and private keys and secrets
 * are wiped before they are freed. */

#include <stddef.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define DEFEO_PUBLICKEYBYTES 564

#define XOQ_ENC_DEFEO_ERR_SIZE 1       /* public key not exactly 564 bytes (or absent) */
#define XOQ_ENC_DEFEO_ERR_NO_ANSWER 2  /* Bob: no memory for the answer; Alice: for the secret */
#define XOQ_ENC_DEFEO_ERR_NO_SECRET 3  /* Bob: no memory for the shared secret */
#define XOQ_ENC_DEFEO_ERR_RANDOM 4     /* Bob: the random source failed */
#define XOQ_ENC_DEFEO_ERR_NO_PRIVATE 5 /* Alice: no unused 48-byte private key to agree with */

/* xoq_enc_defeo_key_init sets type 10, clears enc and installs the two agreement operations.
 * Returns the key. */
xoq_enc_key_t *xoq_enc_defeo_key_init(xoq_enc_key_t *key);

/* xoq_enc_defeo_key_generate runs init again, releases any earlier material and makes Alice's
 * key pair; all arguments but the key are ignored. Without memory or random bytes it logs and
 * leaves the key without a key pair (both sizes 0). */
void xoq_enc_defeo_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                const void *seed, size_t seed_size, size_t key_size);

/* xoq_enc_defeo_bob_shared_key answers Alice's public key (exactly 564 bytes): a new 564-byte
 * answer in *bob_pub (the caller owns it unless bob_pub is &key->pub, whose old contents are
 * released and whose size becomes 564) and the shared secret as priv (188 bytes, the key's old
 * priv released). Bob's private key never leaves this call. 0, or a code above with *bob_pub
 * NULL and no shared secret made; a NULL bob_pub, or &key->priv, is refused as 1 and nothing is
 * touched. */
size_t xoq_enc_defeo_bob_shared_key(xoq_enc_key_t *key, const void *alice_pub,
                                    size_t alice_pub_size, void **bob_pub);

/* xoq_enc_defeo_alice_shared_key agrees alice_priv (48 bytes; when it is the key's own priv that
 * must be an unused 48-byte private key) with Bob's public key (exactly 564 bytes, else logged
 * as "public key size not equal DEFEO_PUBLICKEYBYTES"). The shared secret becomes priv (188
 * bytes); the old priv is wiped and released only afterwards, so the key's own private key may
 * be passed. 0, or a code above with the key unchanged. */
size_t xoq_enc_defeo_alice_shared_key(xoq_enc_key_t *key, void *alice_priv, size_t bob_pub_size,
                                      const void *bob_pub);

/* xoq_enc_defeo_key_delete does nothing: the generic delete wipes and frees priv and pub. */
void xoq_enc_defeo_key_delete(xoq_enc_key_t *key);

#ifdef XOQ_TEST_SEAMS
/* Test-only seam, absent from builds without XOQ_TEST_SEAMS: the allocation number fail_at
 * (0 = the next one) of this key type fails, and so does every later one; negative: none. */
void xoq_enc_defeo_set_alloc_fault(int fail_at);
#endif

XOQ_END_DECLS

#endif
