/* Key type 10, "DEFEO". */
#include "xoq_enc_defeo.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_wipe.h"
#include "xoq_log.h"
#include "xoq_sidh.h"

#define LOG_TAG "xoq_enc_defeo"

_Static_assert(DEFEO_PUBLICKEYBYTES == XOQ_SIDH_PUBLIC_KEY_BYTES, "one public key size");

#ifdef XOQ_TEST_SEAMS
/* Number of allocations that still succeed before all later ones fail; negative means no injected
   failure. With 1, the first call counts down to 0 and allocates, and the next returns NULL, as
   does each one after it until the value is set again. */
static int g_alloc_fail_at = -1;

void xoq_enc_defeo_set_alloc_fault(int fail_at)
{
    g_alloc_fail_at = fail_at;
}

static void *defeo_alloc(size_t size)
{
    if (g_alloc_fail_at == 0) {
        return NULL;
    }
    if (g_alloc_fail_at > 0) {
        g_alloc_fail_at--;
    }
    return malloc(size);
}
#else
#define defeo_alloc malloc
#endif

static void *alloc_or_log(size_t size)
{
    void *p = defeo_alloc(size);
    if (!p) {
        xoq_log_write(LOG_TAG, XOQ_LOG_FATAL, "Error malloc");
    }
    return p;
}

static void release_private(xoq_enc_key_t *key)
{
    /* The wipe needs the size, so both fields are reset only after the call, and together, so that
       no stale pointer or length stays behind. */
    xoq_enc_wipe_free(key->priv, key->priv_size);
    key->priv = NULL;
    key->priv_size = 0;
}

static void release_public(xoq_enc_key_t *key)
{
    xoq_enc_wipe_free(key->pub, key->pub_size);
    key->pub = NULL;
    key->pub_size = 0;
}

/* Sets the type, enc and the two callbacks but leaves priv and pub as they are. Key generation
   releases both right after calling this, so they must be initialised before it runs. */
xoq_enc_key_t *xoq_enc_defeo_key_init(xoq_enc_key_t *key)
{
    key->type = XOQ_ENC_KEY_TYPE_DEFEO;
    key->enc = NULL;
    key->alice_shared_key = xoq_enc_defeo_alice_shared_key;
    key->bob_shared_key = xoq_enc_defeo_bob_shared_key;
    return key;
}

/* There is no return value: a caller learns of failure by finding pub and priv NULL with size 0.
   The old pair is released first, so it is lost even then. */
void xoq_enc_defeo_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                const void *seed, size_t seed_size, size_t key_size)
{
    (void)kex, (void)kex_size, (void)seed, (void)seed_size, (void)key_size;
    xoq_enc_defeo_key_init(key);
    release_private(key);
    release_public(key);

    uint8_t *pub = alloc_or_log(XOQ_SIDH_PUBLIC_KEY_BYTES);
    /* Tried only once pub exists, so the one test of priv below covers both allocations;
       free(NULL) does nothing. */
    uint8_t *priv = pub ? alloc_or_log(XOQ_SIDH_PRIVATE_KEY_BYTES) : NULL;
    if (!priv) {
        free(pub);
        return;
    }
    if (sidh_random_scalar_alice(priv) != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "random source failed");
        free(pub);
        free(priv); /* the scalar call left it all zeros */
        return;
    }
    (void)EphemeralPublicKey_A(priv, pub);
    key->pub = pub;
    key->pub_size = XOQ_SIDH_PUBLIC_KEY_BYTES;
    key->priv = priv;
    key->priv_size = XOQ_SIDH_PRIVATE_KEY_BYTES;
}

/* On success returns 0, with the 188-byte secret in key->priv and Bob's 564-byte answer in
   *bob_pub. Bob's own private key lives only on this stack frame. A failing call leaves key->priv
   as it was. */
size_t xoq_enc_defeo_bob_shared_key(xoq_enc_key_t *key, const void *alice_pub,
                                    size_t alice_pub_size, void **bob_pub)
{
    /* The answer may not land in priv, which is about to hold the secret. */
    if (!bob_pub || bob_pub == &key->priv) {
        return XOQ_ENC_DEFEO_ERR_SIZE;
    }
    /* When bob_pub is the key's own pub field, the old buffer must be released before the pointer
       is cleared, or it would leak. */
    const int into_pub = bob_pub == &key->pub;
    if (into_pub) {
        release_public(key);
    }
    *bob_pub = NULL;
    if (!alice_pub || alice_pub_size != XOQ_SIDH_PUBLIC_KEY_BYTES) {
        return XOQ_ENC_DEFEO_ERR_SIZE;
    }
    uint8_t *answer = alloc_or_log(XOQ_SIDH_PUBLIC_KEY_BYTES);
    if (!answer) {
        return XOQ_ENC_DEFEO_ERR_NO_ANSWER;
    }
    uint8_t *shared = alloc_or_log(XOQ_SIDH_SHARED_BYTES);
    if (!shared) {
        free(answer);
        return XOQ_ENC_DEFEO_ERR_NO_SECRET;
    }
    uint8_t bob_priv[XOQ_SIDH_PRIVATE_KEY_BYTES];
    if (sidh_random_scalar_bob(bob_priv) != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "random source failed");
        free(answer);
        free(shared);
        return XOQ_ENC_DEFEO_ERR_RANDOM;
    }
    (void)EphemeralPublicKey_B(bob_priv, answer);
    (void)EphemeralSecretAgreement_B(bob_priv, alice_pub, shared);
    explicit_bzero(bob_priv, sizeof bob_priv);

    release_private(key);
    key->priv = shared;
    key->priv_size = XOQ_SIDH_SHARED_BYTES;
    *bob_pub = answer;
    /* Only the key's own field has a size to keep in step; any other caller gets the pointer
       alone, always for a buffer of the fixed public key size. */
    if (into_pub) {
        key->pub_size = XOQ_SIDH_PUBLIC_KEY_BYTES;
    }
    return 0;
}

size_t xoq_enc_defeo_alice_shared_key(xoq_enc_key_t *key, void *alice_priv, size_t bob_pub_size,
                                      const void *bob_pub)
{
    if (!bob_pub || bob_pub_size != XOQ_SIDH_PUBLIC_KEY_BYTES) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "public key size not equal DEFEO_PUBLICKEYBYTES");
        return XOQ_ENC_DEFEO_ERR_SIZE;
    }
    /* The key's own priv is a private key only while it is 48 bytes; once agreed it holds the
     * 188-byte secret, and a copied or read-back key may hold anything. */
    if (!alice_priv || (alice_priv == key->priv && key->priv_size != XOQ_SIDH_PRIVATE_KEY_BYTES)) {
        /* A second agreement with key->priv on the same key ends here, since its size is then 188,
           not 48. */
        return XOQ_ENC_DEFEO_ERR_NO_PRIVATE;
    }
    uint8_t *shared = alloc_or_log(XOQ_SIDH_SHARED_BYTES);
    if (!shared) {
        return XOQ_ENC_DEFEO_ERR_NO_ANSWER;
    }
    (void)EphemeralSecretAgreement_A(alice_priv, bob_pub, shared);
    /* alice_priv may be key->priv itself, so the release has to wait until the agreement has read
       the scalar. */
    release_private(key);
    key->priv = shared;
    key->priv_size = XOQ_SIDH_SHARED_BYTES;
    return 0;
}

/* Frees nothing: enc is NULL for this type, and priv and pub stay with the key. */
void xoq_enc_defeo_key_delete(xoq_enc_key_t *key)
{
    (void)key;
}
