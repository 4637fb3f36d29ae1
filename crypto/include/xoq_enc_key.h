#ifndef XOQ_ENC_KEY_H
#define XOQ_ENC_KEY_H

/* The key object and the key-type table: every cipher, key exchange and signature scheme of the
 * library is reached through one xoq_enc_key_t and the row of its type. Type numbers travel
 * between the programs and the provider's servers, so they never change. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

typedef enum xoq_enc_key_type {
    XOQ_ENC_KEY_TYPE_IAES = 0,
    XOQ_ENC_KEY_TYPE_OAES = 1,
    XOQ_ENC_KEY_TYPE_BF_CBC = 2,
    XOQ_ENC_KEY_TYPE_BF_OFB = 3,
    XOQ_ENC_KEY_TYPE_GOST_OFB = 4,
    XOQ_ENC_KEY_TYPE_KUZN_OFB = 5,
    XOQ_ENC_KEY_TYPE_SALSA2012 = 6,
    XOQ_ENC_KEY_TYPE_SEED_OFB = 7,
    XOQ_ENC_KEY_TYPE_NEWHOPE_CPA_KEM = 8,
    /* 9 is unassigned */
    XOQ_ENC_KEY_TYPE_DEFEO = 10,
    XOQ_ENC_KEY_TYPE_MSRLN = 11,
    /* 12 to 18 are unassigned */
    XOQ_ENC_KEY_TYPE_PICNIC = 19,
    XOQ_ENC_KEY_TYPE_SIG_BLISS = 20,
    XOQ_ENC_KEY_TYPE_SIG_TESLA = 21,
    XOQ_ENC_KEY_TYPE_SIG_DILITHIUM = 22,
    XOQ_ENC_KEY_TYPE_SIG_RINGCT20 = 23,
    XOQ_ENC_KEY_TYPE_COUNT = 24
} xoq_enc_key_type_t;

typedef struct xoq_enc_key xoq_enc_key_t;

/* Data operations, reached through the key's own fields (installed by the row's init). */

/* Encrypts or decrypts into a new heap buffer stored in *out, which the caller frees. Returns the
 * output size, or 0 on failure (then no buffer is handed out). */
typedef size_t (*xoq_enc_crypt_fn)(xoq_enc_key_t *key, const void *in, size_t in_size, void **out);

/* Encrypts or decrypts into the caller's buffer of out_size bytes without allocating. Returns the
 * bytes written (decryption: the plaintext length), 0 on failure. Signature rows sign (enc_na)
 * and verify (dec_na, 0 = valid) through the same shape. */
typedef size_t (*xoq_enc_crypt_na_fn)(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                      size_t out_size);

/* One message of a batch: in_size bytes at in, encrypted or decrypted to out, which has out_size
 * bytes of room; written receives what the single call would return for it (0: refused). */
typedef struct xoq_enc_job {
    const void *in;
    size_t in_size;
    void *out;
    size_t out_size;
    size_t written;
} xoq_enc_job_t;

/* Runs each of count jobs as the type's enc_na or dec_na would, in one call that may work on
 * several messages at once. Returns 0 when every job was done, -1 when any was refused. */
typedef int (*xoq_enc_crypt_batch_fn)(const xoq_enc_key_t *key, xoq_enc_job_t *jobs, size_t count);

/* Ring-signature verification against a given key list; the status is the type's. */
typedef int (*xoq_enc_sign_with_list_fn)(xoq_enc_key_t *key, const void *msg, size_t msg_size,
                                         void *sig, size_t sig_size, void *list, int list_count);

/* Signs (0 on success) or verifies (0 if valid) a message with a signature buffer. */
typedef int (*xoq_enc_sign_fn)(xoq_enc_key_t *key, const void *msg, size_t msg_size, void *sig,
                               size_t sig_size);

/* Derives the public key object into out: 0, or -1 on failure. */
typedef int (*xoq_enc_make_public_key_fn)(xoq_enc_key_t *key, void *out);

/* The size in bytes that make_public_key writes. */
typedef size_t (*xoq_enc_public_key_size_fn)(xoq_enc_key_t *key);

/* Output size (or upper bound) for n input bytes; no key needed. 0: n cannot be a valid input. */
typedef size_t (*xoq_enc_out_size_fn)(size_t n);

/* Responder side of a key exchange: leaves the shared secret in priv/priv_size and stores the
 * reply message (heap, caller frees) in *reply. Status is the type's. */
typedef size_t (*xoq_enc_bob_fn)(xoq_enc_key_t *key, const void *peer, size_t peer_size,
                                 void **reply);

/* Initiator side: leaves the shared secret in priv/priv_size. Status is the type's. */
typedef size_t (*xoq_enc_alice_fn)(xoq_enc_key_t *key, void *own_private, size_t peer_size,
                                   const void *peer);

/* Called once on every new key: sets type, installs the data operations, allocates or clears the
 * type's inheritor, priv and pub. Returns the key, or NULL when it could not allocate. */
typedef xoq_enc_key_t *(*xoq_enc_init_fn)(xoq_enc_key_t *key);

typedef void (*xoq_enc_from_public_data_fn)(xoq_enc_key_t *key, const void *data, size_t size);

/* Fills the key from key-exchange data and a seed (the type gives the inputs their meaning).
 * Reports nothing: a caller that needs to know checks priv_size (and pub_size for key pairs). */
typedef void (*xoq_enc_generate_fn)(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                    const void *seed, size_t seed_size, size_t key_size);

/* Releases or wipes what the type owns besides priv and pub. */
typedef void (*xoq_enc_delete_fn)(xoq_enc_key_t *key);

/* Replaces key_list by a copy of the given bytes: 0, or -1 when it could not allocate. */
typedef int (*xoq_enc_set_key_list_fn)(xoq_enc_key_t *key, const void *bytes, int32_t size);

/* One heap block, zero-filled at creation. Callers read and call the fields directly. The key
 * owns priv, pub, inheritor and key_list. */
struct xoq_enc_key {
    uint64_t priv_size;
    void *priv; /* symmetric: working key or schedule; exchanges: the shared secret */
    uint64_t pub_size;
    void *pub;         /* exchanges: the message for the peer */
    int64_t last_used; /* seconds since 1970, set by generate */
    int32_t type;      /* row index, never changes */
    xoq_enc_crypt_fn enc;
    xoq_enc_crypt_fn dec;
    xoq_enc_crypt_na_fn enc_na;
    xoq_enc_crypt_na_fn dec_na;
    xoq_enc_sign_with_list_fn sign_with_key_list;
    xoq_enc_alice_fn alice_shared_key;
    xoq_enc_bob_fn bob_shared_key;
    void *key_list; /* SIG_RINGCT20 only */
    uint64_t key_list_size;
    xoq_enc_set_key_list_fn set_key_list;
    void *inheritor; /* type-specific state block (IAES: the IV), or NULL */
    uint64_t inheritor_size;
};

/* One row of the key-type table. An unassigned or not yet built type has a NULL name and every
 * slot NULL. The generic calls read only name, make_public_key, public_key_size, enc_out_size,
 * dec_out_size, init, generate, delete_key and the batch slots; the other data slots reach
 * callers through the key. A type without a batch slot is run one message at a time. */
typedef struct xoq_enc_key_type_row {
    const char *name;
    xoq_enc_crypt_fn enc;                         /* 1 */
    xoq_enc_crypt_fn dec;                         /* 2 */
    xoq_enc_crypt_na_fn enc_na;                   /* 3 */
    xoq_enc_crypt_na_fn dec_na;                   /* 4 */
    xoq_enc_sign_with_list_fn sign_with_key_list; /* 5: ring signatures only */
    xoq_enc_sign_fn sign;                         /* 6: SIG_BLISS only */
    xoq_enc_sign_fn verify;                       /* 7: SIG_BLISS only */
    xoq_enc_make_public_key_fn make_public_key;   /* 8 */
    xoq_enc_public_key_size_fn public_key_size;   /* 9 */
    xoq_enc_out_size_fn enc_out_size;             /* 10 */
    xoq_enc_out_size_fn dec_out_size;             /* 11 */
    xoq_enc_bob_fn bob_shared_key;                /* 12 */
    xoq_enc_alice_fn alice_shared_key;            /* 13 */
    xoq_enc_init_fn init;                         /* 14: every new key */
    xoq_enc_from_public_data_fn from_public_data; /* 15: MSRLN only, never called */
    xoq_enc_generate_fn generate;                 /* 16 */
    xoq_enc_delete_fn delete_key;                 /* 17 */
    xoq_enc_crypt_batch_fn enc_na_batch;          /* 18: optional */
    xoq_enc_crypt_batch_fn dec_na_batch;          /* 19: optional */
} xoq_enc_key_type_row_t;

/* The constant table, indexed by type number. */
extern const xoq_enc_key_type_row_t xoq_enc_key_type_table[XOQ_ENC_KEY_TYPE_COUNT];

/* xoq_enc_init seeds the C library's generator with the current time and returns 0. */
int xoq_enc_init(void);
/* xoq_enc_deinit does nothing; xoq_enc_key_init does nothing and returns 0. */
void xoq_enc_deinit(void);
int xoq_enc_key_init(void);

/* xoq_enc_key_new creates a key of a type with no key material beyond what the type's init
 * allocates. An unassigned number gives a zeroed key with only its type set. Returns NULL for a
 * type outside 0 to 23 or when memory runs out. The caller releases it with xoq_enc_key_delete. */
xoq_enc_key_t *xoq_enc_key_new(int32_t type) XOQ_WUR;

/* xoq_enc_key_new_generate creates a key and fills it through the type's generate operation with
 * the arguments unchanged (kex and seed may be NULL). Returns the key whatever generate did (check
 * priv_size), NULL only as xoq_enc_key_new does. */
xoq_enc_key_t *xoq_enc_key_new_generate(int32_t type, const void *kex_buf, size_t kex_size,
                                        const void *seed, size_t seed_size,
                                        size_t key_size) XOQ_WUR;

/* xoq_enc_key_delete runs the type's delete, wipes and frees priv and pub, then the key block.
 * A NULL key is ignored. */
void xoq_enc_key_delete(xoq_enc_key_t *key);

/* xoq_enc_key_dup returns an independent key of the same type with its own copies of priv, pub
 * and inheritor and the type's operations installed; last_used is not copied. Returns NULL for a
 * NULL key, type -1, a type whose key material holds pointers (refused with an error log), or
 * when memory runs out. */
xoq_enc_key_t *xoq_enc_key_dup(const xoq_enc_key_t *key) XOQ_WUR;

/* xoq_enc_key_get_enc_size returns the enc/enc_na output size for n input bytes;
 * xoq_enc_key_get_dec_size the bound for dec/dec_na. 0 (logged) when the type has no such slot. */
size_t xoq_enc_key_get_enc_size(const xoq_enc_key_t *key, size_t n);
size_t xoq_enc_key_get_dec_size(const xoq_enc_key_t *key, size_t n);

/* xoq_enc_key_encrypt_batch and xoq_enc_key_decrypt_batch run every job as enc_na or dec_na
 * would (each encryption with an IV of its own), through the type's batched form when it has one
 * and one job after another otherwise. A job that is refused has written 0 and leaves the others
 * alone. Return 0 when every job was done, -1 when any was refused or the key (NULL, or without
 * the operation) refuses them all. A decryption to the empty plaintext also shows as written 0. */
int xoq_enc_key_encrypt_batch(xoq_enc_key_t *key, xoq_enc_job_t *jobs, size_t count) XOQ_WUR;
int xoq_enc_key_decrypt_batch(xoq_enc_key_t *key, xoq_enc_job_t *jobs, size_t count) XOQ_WUR;

/* xoq_enc_key_make_public_key derives the public key object into out: 0, or -1 (logged when the
 * type has no such slot). */
int xoq_enc_key_make_public_key(xoq_enc_key_t *key, void *out) XOQ_WUR;

/* xoq_enc_key_public_key_size returns what make_public_key writes, 0 without the slot. */
size_t xoq_enc_key_public_key_size(xoq_enc_key_t *key);

/* xoq_enc_key_type_name returns the type's constant name, or NULL (with a warning) for an
 * unassigned or out-of-range number. */
const char *xoq_enc_key_type_name(int32_t type);

/* xoq_enc_key_type_find returns the type number whose name equals name exactly, or -1. */
int32_t xoq_enc_key_type_find(const char *name);

/* xoq_enc_key_update refreshes a key after its halves were set, for the types that keep derived
 * state; for every other key, or NULL, it does nothing. */
void xoq_enc_key_update(xoq_enc_key_t *key);

XOQ_END_DECLS

#endif
