/* Key type 11, "MSRLN". priv_size reads 32 (the shared-key size) from generation on, although a
 * generated key's buffer is 7296 bytes holding the 4096-byte secret; so the size alone cannot say
 * whether priv may be read as a secret. The inheritor therefore records which buffer holds an
 * unused secret: a copied or deserialised key carries a record naming another buffer, or none,
 * and is refused instead of having 4096 bytes read from its 32. */
#include "xoq_enc_msrln.h"

#include <malloc.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_wipe.h"
#include "xoq_log.h"
#include "xoq_msrln.h"

#define LOG_TAG "xoq_enc_msrln"

_Static_assert(XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE >= MSRLN_SECRET_BYTES, "secret fits");

typedef struct {
    uintptr_t secret_buffer; /* the priv buffer that holds an unused secret */
} msrln_secret_record;

static const msrln_secret_record *record_of(const xoq_enc_key_t *key)
{
    if (!key->inheritor || key->inheritor_size != sizeof(msrln_secret_record)) {
        return NULL;
    }
    return key->inheritor;
}

/* An address alone can be stale: the buffer a copied record names, or this key's own earlier
 * one, may have been freed and the address handed out again for a smaller priv. The block's
 * real size is what makes reading the secret safe. */
static int holds_secret(const xoq_enc_key_t *key)
{
    const msrln_secret_record *rec = record_of(key);
    return key->priv && rec && rec->secret_buffer == (uintptr_t)key->priv &&
           malloc_usable_size(key->priv) >= XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE;
}

static void forget_secret_record(xoq_enc_key_t *key)
{
    xoq_enc_wipe_free(key->inheritor, key->inheritor_size);
    key->inheritor = NULL;
    key->inheritor_size = 0;
}

/* Wipes and frees priv, all of it when it is a generated buffer, and the record about it. */
static void release_private(xoq_enc_key_t *key)
{
    const size_t size = holds_secret(key) ? XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE : key->priv_size;
    xoq_enc_wipe_free(key->priv, size);
    key->priv = NULL;
    key->priv_size = 0;
    forget_secret_record(key);
}

static void release_public(xoq_enc_key_t *key)
{
    xoq_enc_wipe_free(key->pub, key->pub_size);
    key->pub = NULL;
    key->pub_size = 0;
}

xoq_enc_key_t *xoq_enc_msrln_key_init(xoq_enc_key_t *key)
{
    key->type = 11;
    key->enc = NULL;
    key->dec = NULL;
    key->alice_shared_key = xoq_enc_msrln_alice_shared_key;
    key->bob_shared_key = xoq_enc_msrln_bob_shared_key;
    key->priv_size = 0;
    key->pub_size = 0;
    return key;
}

void xoq_enc_msrln_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                const void *seed, size_t seed_size, size_t key_size)
{
    (void)kex, (void)kex_size, (void)seed, (void)seed_size, (void)key_size;
    release_private(key);
    release_public(key);

    uint8_t *msg = malloc(MSRLN_ALICE_MSG_BYTES);
    int32_t *secret = calloc(1, XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE);
    msrln_secret_record *rec = malloc(sizeof *rec);
    if (!msg || !secret || !rec || msrln_keygen_alice(secret, msg) != CRYPTO_SUCCESS) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "MSRLN key generation failed");
        free(msg); /* the core wipes its outputs when it fails */
        xoq_enc_wipe_free(secret, XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE);
        free(rec);
        return;
    }
    rec->secret_buffer = (uintptr_t)secret;
    key->pub = msg;
    key->pub_size = MSRLN_ALICE_MSG_BYTES;
    key->priv = secret;
    key->priv_size = MSRLN_SHARED_KEY_BYTES;
    key->inheritor = rec;
    key->inheritor_size = sizeof *rec;
}

size_t xoq_enc_msrln_bob_shared_key(xoq_enc_key_t *key, const void *alice_msg,
                                    size_t alice_msg_size, void **reply)
{
    if (!reply || reply == &key->priv) {
        release_private(key);
        return 0;
    }
    const int reply_is_pub = reply == &key->pub;
    if (reply_is_pub) {
        release_public(key);
    }
    *reply = NULL;
    release_private(key);
    if (!alice_msg || alice_msg_size != MSRLN_ALICE_MSG_BYTES) {
        return 0;
    }

    uint8_t *shared = malloc(MSRLN_SHARED_KEY_BYTES);
    uint8_t *answer = malloc(MSRLN_BOB_MSG_BYTES);
    if (!shared || !answer || msrln_agree_bob(alice_msg, shared, answer) != CRYPTO_SUCCESS) {
        free(shared); /* the core wipes its outputs when it fails */
        free(answer);
        return 0;
    }
    key->priv = shared;
    key->priv_size = MSRLN_SHARED_KEY_BYTES;
    *reply = answer;
    if (reply_is_pub) {
        key->pub_size = MSRLN_BOB_MSG_BYTES;
    }
    return 1;
}

size_t xoq_enc_msrln_alice_shared_key(xoq_enc_key_t *key, void *alice_secret, size_t bob_msg_size,
                                      const void *bob_msg)
{
    if (!holds_secret(key) || alice_secret != key->priv || !bob_msg ||
        bob_msg_size != MSRLN_BOB_MSG_BYTES) {
        release_private(key);
        return 0;
    }
    uint8_t *buf = key->priv;
    /* The core reads the whole secret before it writes the key over its first bytes. */
    (void)msrln_agree_alice(bob_msg, key->priv, buf);
    explicit_bzero(buf + MSRLN_SHARED_KEY_BYTES,
                   XOQ_ENC_MSRLN_PRIV_BUFFER_SIZE - MSRLN_SHARED_KEY_BYTES);
    forget_secret_record(key);
    key->priv_size = MSRLN_SHARED_KEY_BYTES;
    return 1;
}

void xoq_enc_msrln_key_from_public_data(xoq_enc_key_t *key, const void *data, size_t size)
{
    (void)key, (void)data, (void)size;
}

void xoq_enc_msrln_key_delete(xoq_enc_key_t *key)
{
    release_private(key);
}
