/* The PICNIC row of the key-type table over the bare-record scheme. */
#include "xoq_enc_sig_picnic.h"

#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_wipe.h"
#include "xoq_lendian.h"
#include "xoq_picnic.h"

/* Adapts the generic key object to the Picnic functions by converting between its flat byte
   records and the typed key structs. The inheritor field holds a 4-byte mark, the parameter set
   the key may be used with, where 0 means unusable. Generation and refresh set the mark after
   inspecting the records; signing, verifying and the size query go by it. Whoever replaces the
   record bytes must therefore call the refresh before using the key again. */
#define PUB_OFF_PLAINTEXT 4
#define PUB_OFF_CIPHERTEXT (PUB_OFF_PLAINTEXT + PICNIC_MAX_STATE_BYTES)
/* A private record is a set number, the secret data and then a whole public record with a set
   number of its own. */
#define PRIV_OFF_DATA 4
#define PRIV_OFF_PUBLIC (PRIV_OFF_DATA + PICNIC_MAX_STATE_BYTES)

_Static_assert(PUB_OFF_CIPHERTEXT + PICNIC_MAX_STATE_BYTES == PICNIC_PUBLIC_RECORD_SIZE,
               "public record layout");
_Static_assert(PRIV_OFF_PUBLIC + PICNIC_PUBLIC_RECORD_SIZE == PICNIC_PRIVATE_RECORD_SIZE,
               "private record layout");

/* Copies the full maximum state size whatever the set, so b must span a whole public record;
   has_public establishes that. */
static void load_public(picnic_public_key_record *r, const uint8_t *b)
{
    r->params = xoq_lendian_get32(b);
    memcpy(r->plaintext, b + PUB_OFF_PLAINTEXT, PICNIC_MAX_STATE_BYTES);
    memcpy(r->ciphertext, b + PUB_OFF_CIPHERTEXT, PICNIC_MAX_STATE_BYTES);
}

static void store_public(uint8_t *b, const picnic_public_key_record *r)
{
    xoq_lendian_put32(b, r->params);
    memcpy(b + PUB_OFF_PLAINTEXT, r->plaintext, PICNIC_MAX_STATE_BYTES);
    memcpy(b + PUB_OFF_CIPHERTEXT, r->ciphertext, PICNIC_MAX_STATE_BYTES);
}

static void load_private(picnic_private_key_record *r, const uint8_t *b)
{
    r->params = xoq_lendian_get32(b);
    memcpy(r->data, b + PRIV_OFF_DATA, PICNIC_MAX_STATE_BYTES);
    load_public(&r->pk, b + PRIV_OFF_PUBLIC);
}

static void store_private(uint8_t *b, const picnic_private_key_record *r)
{
    xoq_lendian_put32(b, r->params);
    memcpy(b + PRIV_OFF_DATA, r->data, PICNIC_MAX_STATE_BYTES);
    store_public(b + PRIV_OFF_PUBLIC, &r->pk);
}

static bool has_private(const xoq_enc_key_t *key)
{
    /* The exact size is required because load_private reads to the end of the record without a
       length. */
    return key->priv && key->priv_size == PICNIC_PRIVATE_RECORD_SIZE;
}

static bool has_public(const xoq_enc_key_t *key)
{
    return key->pub && key->pub_size == PICNIC_PUBLIC_RECORD_SIZE;
}

/* The set the key is marked with, 0 when it is not usable. */
static uint32_t marked_set(const xoq_enc_key_t *key)
{
    if (!key || !key->inheritor || key->inheritor_size != XOQ_ENC_SIG_PICNIC_INHERITOR_SIZE) {
        return 0;
    }
    uint32_t set = xoq_lendian_get32(key->inheritor);
    /* Stored marks can be out of range, since the refresh copies them straight from key bytes;
       such a mark counts as 0. */
    return set >= 1 && set <= PICNIC_PARAM_SET_COUNT ? set : 0;
}

static void mark(xoq_enc_key_t *key, uint32_t set)
{
    if (key->inheritor && key->inheritor_size == XOQ_ENC_SIG_PICNIC_INHERITOR_SIZE) {
        xoq_lendian_put32(key->inheritor, set);
    }
}

/* Both records must be present at full size before this is called. Private data is wiped from the
   stack; the public part needs no wiping. */
static bool pair_matches(const xoq_enc_key_t *key)
{
    picnic_private_key_record sk;
    picnic_public_key_record pk;
    load_private(&sk, key->priv);
    load_public(&pk, key->pub);
    bool ok = picnic_validate_keypair(&sk, &pk) == 0;
    explicit_bzero(&sk, sizeof sk);
    return ok;
}

/* Recomputes the mark from the records as they are now. A private record without a matching public
   one gives 0, and so does a private record of the wrong size, even beside a good public one. A
   public record alone is enough for verifying. */
void xoq_enc_sig_picnic_refresh(xoq_enc_key_t *key)
{
    if (!key) {
        return;
    }
    if (has_private(key)) {
        /* a private record must match the public one it is used with */
        mark(key, has_public(key) && pair_matches(key) ? xoq_lendian_get32(key->priv) : 0);
    } else if (!key->priv && has_public(key)) {
        /* The set number is taken as it stands; marked_set sorts out one that is out of range. */
        mark(key, xoq_lendian_get32(key->pub));
    } else {
        mark(key, 0);
    }
}

size_t xoq_enc_sig_picnic_sign(xoq_enc_key_t *key, const void *msg, size_t msg_len, void *sig,
                               size_t sig_size)
{
    /* marked_set also rejects a NULL key, so it has to be tested first. */
    if (!marked_set(key) || !has_private(key)) {
        return (size_t)-1;
    }
    picnic_private_key_record sk;
    load_private(&sk, key->priv);
    /* Goes in as the buffer's capacity and comes back as the signature's length. */
    size_t len = sig_size;
    int rc = picnic_sign_message(&sk, msg, msg_len, sig, &len);
    explicit_bzero(&sk, sizeof sk);
    return rc == 0 ? len : (size_t)-1;
}

size_t xoq_enc_sig_picnic_verify(xoq_enc_key_t *key, const void *msg, size_t msg_len, void *sig,
                                 size_t sig_size)
{
    if (!marked_set(key) || !has_public(key)) {
        return (size_t)-1;
    }
    picnic_public_key_record pk;
    load_public(&pk, key->pub);
    /* Success is 0 and any failure (size_t)-1, while signing returns a length. */
    return picnic_verify_message(&pk, msg, msg_len, sig, sig_size) == 0 ? 0 : (size_t)-1;
}

size_t xoq_enc_picnic_sign_size(xoq_enc_key_t *key)
{
    return picnic_signature_size(marked_set(key));
}

/* Fills in a key the caller owns. Record pointers are overwritten, not freed, so the key must not
   hold any. The zeroed inheritor means unmarked: signing fails until a generation or refresh sets
   a mark. */
xoq_enc_key_t *xoq_enc_sig_picnic_key_new(xoq_enc_key_t *key)
{
    key->type = XOQ_ENC_KEY_TYPE_PICNIC;
    key->inheritor = calloc(1, XOQ_ENC_SIG_PICNIC_INHERITOR_SIZE);
    if (!key->inheritor) {
        key->inheritor_size = 0;
        return NULL;
    }
    key->inheritor_size = XOQ_ENC_SIG_PICNIC_INHERITOR_SIZE;
    key->priv = key->pub = NULL;
    key->priv_size = key->pub_size = 0;
    key->enc = NULL;
    key->alice_shared_key = NULL;
    key->bob_shared_key = NULL;
    key->enc_na = xoq_enc_sig_picnic_sign;
    key->dec_na = xoq_enc_sig_picnic_verify;
    return key;
}

/* Returns nothing; a caller learns of failure from the mark staying 0. */
void xoq_enc_sig_picnic_key_new_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                         const void *seed, size_t seed_size, size_t key_size)
{
    (void)kex;
    (void)kex_size;
    (void)key_size;
    const uint8_t *s = seed_size ? seed : NULL;
    /* The first seed byte picks the set: 0 gives set 1, 1 gives set 2 when there are that many,
       and so on, wrapping at the set count. Without a seed the set is 1. The same byte is also
       passed on as part of the seed. */
    const uint32_t set = s ? (uint32_t)s[0] % PICNIC_PARAM_SET_COUNT + 1 : 1;
    /* Unmarked before the old records go, so an early return leaves an unusable key rather than a
       stale mark. */
    mark(key, 0);
    xoq_enc_wipe_free(key->priv, key->priv_size);
    xoq_enc_wipe_free(key->pub, key->pub_size);
    key->priv = calloc(1, PICNIC_PRIVATE_RECORD_SIZE);
    key->pub = calloc(1, PICNIC_PUBLIC_RECORD_SIZE);
    if (!key->priv || !key->pub) {
        free(key->priv);
        free(key->pub);
        key->priv = key->pub = NULL;
        key->priv_size = key->pub_size = 0;
        return;
    }
    key->priv_size = PICNIC_PRIVATE_RECORD_SIZE;
    key->pub_size = PICNIC_PUBLIC_RECORD_SIZE;
    picnic_private_key_record sk = {0};
    picnic_public_key_record pk = {0};
    /* a failed generation leaves records that fail the check below */
    if (picnic_keygen(&sk, &pk, set, s, s ? seed_size : 0) == 0) {
        store_private(key->priv, &sk);
        store_public(key->pub, &pk);
    }
    explicit_bzero(&sk, sizeof sk);
    /* The check reads back the stored bytes, not the structs, so it covers the conversion as well. */
    if (pair_matches(key)) {
        mark(key, set);
    }
}

/* Wipes both records but leaves their pointers set and their memory allocated; only the inheritor
   is released here. */
void xoq_enc_sig_picnic_key_delete(xoq_enc_key_t *key)
{
    /* the sizes go to 0 below, so the framework's own wipe would cover nothing */
    if (key->priv) {
        explicit_bzero(key->priv, key->priv_size);
    }
    if (key->pub) {
        explicit_bzero(key->pub, key->pub_size);
    }
    if (key->inheritor_size) {
        xoq_enc_wipe_free(key->inheritor, key->inheritor_size);
    }
    key->inheritor = NULL;
    key->inheritor_size = 0;
    key->priv_size = 0;
    key->pub_size = 0;
}
