/* Key type 8, "NEWHOPE_CPA_KEM". Both parts of a key pair are records pointing to the key
 * bytes, and priv's size tells the record (16) from the shared key (32) that replaces it after an
 * agreement. Every new part is built completely before the old one is released, so a failure
 * part way leaves no half-made state, and Bob may even encapsulate against his own key's record. */
#include "xoq_enc_newhope.h"

#include <stdbool.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_wipe.h"
#include "xoq_log.h"
#include "xoq_newhope.h"

#define LOG_TAG "xoq_enc_newhope_pke"

_Static_assert(sizeof(newhope_key_record) == 16, "the record size is what the size fields say");

static newhope_key_record *record_new(uint32_t kind, size_t data_size)
{
    newhope_key_record *rec = calloc(1, sizeof *rec);
    if (!rec) {
        return NULL;
    }
    rec->kind = kind;
    if (data_size && !(rec->data = malloc(data_size))) {
        free(rec);
        return NULL;
    }
    return rec;
}

static void record_free(newhope_key_record *rec, size_t data_size)
{
    if (!rec) {
        return;
    }
    xoq_enc_wipe_free(rec->data, data_size);
    xoq_enc_wipe_free(rec, sizeof *rec);
}

static newhope_key_record *private_record(const xoq_enc_key_t *key)
{
    return key->priv && key->priv_size == sizeof(newhope_key_record) ? key->priv : NULL;
}

static void release_private(xoq_enc_key_t *key)
{
    newhope_key_record *rec = private_record(key);
    if (rec) {
        record_free(rec, NEWHOPE_SECRET_KEY_BYTES);
    } else {
        xoq_enc_wipe_free(key->priv, key->priv_size);
    }
    key->priv = NULL;
    key->priv_size = 0;
}

static void release_public(xoq_enc_key_t *key)
{
    if (key->pub && key->pub_size == sizeof(newhope_key_record)) {
        record_free(key->pub, NEWHOPE_PUBLIC_KEY_BYTES);
    } else {
        xoq_enc_wipe_free(key->pub, key->pub_size);
    }
    key->pub = NULL;
    key->pub_size = 0;
}

/* A shared key left from an earlier agreement must not pass for the result of a failed one. */
static void drop_shared_key(xoq_enc_key_t *key)
{
    if (!private_record(key)) {
        release_private(key);
    }
}

xoq_enc_key_t *xoq_enc_newhope_key_init(xoq_enc_key_t *key)
{
    key->type = 8;
    key->enc = NULL;
    key->enc_na = NULL;
    key->dec_na = NULL;
    key->alice_shared_key = xoq_enc_newhope_alice_shared_key;
    key->bob_shared_key = xoq_enc_newhope_bob_shared_key;
    key->priv = NULL;
    key->priv_size = 0;
    key->pub = NULL;
    key->pub_size = 0;
    return key;
}

void xoq_enc_newhope_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                  const void *seed, size_t seed_size, size_t key_size)
{
    (void)kex, (void)kex_size, (void)seed, (void)seed_size, (void)key_size;
    release_private(key);
    release_public(key);

    newhope_key_record *priv = record_new(XOQ_ENC_NEWHOPE_KIND, NEWHOPE_SECRET_KEY_BYTES);
    newhope_key_record *pub = record_new(XOQ_ENC_NEWHOPE_KIND, NEWHOPE_PUBLIC_KEY_BYTES);
    if (!priv || !pub || newhope_cpapke_keypair(pub->data, priv->data) != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "newhope key generation failed");
        record_free(priv, NEWHOPE_SECRET_KEY_BYTES);
        record_free(pub, NEWHOPE_PUBLIC_KEY_BYTES);
        return;
    }
    key->priv = priv;
    key->priv_size = sizeof *priv;
    key->pub = pub;
    key->pub_size = sizeof *pub;
}

/* Encapsulates against the public key pk of the given kind, as both of Bob's entry points do. */
static size_t encapsulate(xoq_enc_key_t *key, const uint8_t *pk, uint32_t kind, void **ciphertext)
{
    uint8_t *ct = malloc(NEWHOPE_CIPHERTEXT_BYTES);
    uint8_t *shared = malloc(NEWHOPE_SHARED_KEY_BYTES);
    newhope_key_record *pub = record_new(kind, 0);
    if (!ct || !shared || !pub || newhope_kem_enc(ct, shared, pk) != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "newhope encapsulation failed");
        free(ct); /* the core wipes its outputs when it fails */
        free(shared);
        free(pub);
        drop_shared_key(key);
        return 0;
    }
    release_private(key);
    release_public(key); /* only now: pk may point into this key's own record */
    key->priv = shared;
    key->priv_size = NEWHOPE_SHARED_KEY_BYTES;
    key->pub = pub;
    key->pub_size = sizeof *pub;
    *ciphertext = ct;
    return NEWHOPE_CIPHERTEXT_BYTES;
}

/* The ciphertext is the caller's, so it may not land in the key's own fields. */
static bool ciphertext_slot_usable(xoq_enc_key_t *key, void **ciphertext)
{
    if (!ciphertext || ciphertext == &key->priv || ciphertext == &key->pub) {
        drop_shared_key(key);
        return false;
    }
    *ciphertext = NULL;
    return true;
}

/* The key type's slot, which callers feed with bytes from peers: those are only ever the raw
 * public key. A record holds a pointer, and 16 bytes from outside read as one would send the
 * encapsulation to whatever address they name; records come in by their own entry point. */
size_t xoq_enc_newhope_bob_shared_key(xoq_enc_key_t *key, const void *alice_pub,
                                      size_t alice_pub_size, void **ciphertext)
{
    if (!ciphertext_slot_usable(key, ciphertext)) {
        return 0;
    }
    if (!alice_pub || alice_pub_size != NEWHOPE_PUBLIC_KEY_BYTES) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "newhope wrong a_pub_size");
        drop_shared_key(key);
        return 0;
    }
    return encapsulate(key, alice_pub, XOQ_ENC_NEWHOPE_KIND, ciphertext);
}

size_t xoq_enc_newhope_bob_shared_key_record(xoq_enc_key_t *key,
                                             const newhope_key_record *alice_pub, void **ciphertext)
{
    if (!ciphertext_slot_usable(key, ciphertext)) {
        return 0;
    }
    if (!alice_pub || alice_pub->kind != XOQ_ENC_NEWHOPE_KIND || !alice_pub->data) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "newhope public record of kind %u has no key",
                      alice_pub ? alice_pub->kind : 0);
        drop_shared_key(key);
        return 0;
    }
    return encapsulate(key, alice_pub->data, alice_pub->kind, ciphertext);
}

size_t xoq_enc_newhope_alice_shared_key(xoq_enc_key_t *key, void *unused, size_t ciphertext_size,
                                        const void *ciphertext)
{
    (void)unused;
    if (!ciphertext || ciphertext_size != NEWHOPE_CIPHERTEXT_BYTES) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "newhope wrong size of ciphertext (Bob send");
        drop_shared_key(key);
        return 0;
    }
    newhope_key_record *rec = private_record(key);
    if (!rec || rec->kind != XOQ_ENC_NEWHOPE_KIND || !rec->data) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "newhope key holds no secret key to decapsulate");
        drop_shared_key(key);
        return 0;
    }
    uint8_t *shared = malloc(NEWHOPE_SHARED_KEY_BYTES);
    if (!shared) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "newhope decapsulation out of memory");
        return 0;
    }
    (void)newhope_kem_dec(shared, ciphertext, rec->data);
    release_private(key);
    key->priv = shared;
    key->priv_size = NEWHOPE_SHARED_KEY_BYTES;
    return NEWHOPE_SHARED_KEY_BYTES;
}

void xoq_enc_newhope_key_delete(xoq_enc_key_t *key)
{
    release_private(key);
    release_public(key);
}
