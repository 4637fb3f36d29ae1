/* The SIG_DILITHIUM row of the key-type table. */
#include <stdlib.h>

#include "xoq_enc_sig_dilithium.h"
#include "xoq_enc_sig_pair.h"
#include "xoq_log.h"

/* Connects Dilithium signing, verification and key generation to the generic key object. The init
   function installs the sign and verify callbacks, generation fills in the key pair, and signing
   then reads the private half while verification reads the public one. The sig argument is a
   dilithium_sig_obj_t and not a flat byte buffer, although its size is checked against a byte
   count. */
#define LOG_TAG "xoq_enc_sig_dilithium"

size_t xoq_enc_sig_dilithium_sign_data(xoq_enc_key_t *key, const void *data, size_t data_size,
                                       void *sig, size_t sig_size)
{
    if (sig_size < XOQ_ENC_SIG_DILITHIUM_SIGN_SIZE) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "bad signature size");
        return 0;
    }
    if (!key || !key->priv || !sig) {
        return 0;
    }
    if (dilithium_sign_sign(sig, data, data_size, key->priv) != 0) {
        return 0;
    }
    return XOQ_ENC_SIG_DILITHIUM_SIGN_SIZE;
}

/* Zero means a valid signature here, while from the signing callback zero means failure. */
size_t xoq_enc_sig_dilithium_verify_data(xoq_enc_key_t *key, const void *data, size_t data_size,
                                         void *sig, size_t sig_size)
{
    if (sig_size < XOQ_ENC_SIG_DILITHIUM_SIGN_SIZE) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "bad signature size");
        return (size_t)-1;
    }
    if (!key || !key->pub || !sig) {
        return (size_t)-1;
    }
    return dilithium_sign_verify(data, data_size, sig, key->pub) == 0 ? 0 : (size_t)-1;
}

/* Leaves priv and pub as they are, so they must be NULL or valid before generation, which frees
   them first. */
xoq_enc_key_t *xoq_enc_sig_dilithium_key_init(xoq_enc_key_t *key)
{
    key->type = XOQ_ENC_KEY_TYPE_SIG_DILITHIUM;
    key->enc = NULL;
    key->enc_na = xoq_enc_sig_dilithium_sign_data;
    key->dec_na = xoq_enc_sig_dilithium_verify_data;
    return key;
}

static void drop_objects(xoq_enc_key_t *key)
{
    xoq_enc_sig_dilithium_free_private_key(key->priv);
    xoq_enc_sig_dilithium_free_public_key(key->pub);
    xoq_enc_sig_forget_pair(key);
}

void xoq_enc_sig_dilithium_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                        const void *seed, size_t seed_size, size_t key_size)
{
    (void)kex;
    (void)kex_size;
    (void)key_size;
    /* The old pair is released before the new one exists, so a failed generation does not bring it
       back. */
    drop_objects(key);
    dilithium_priv_key_obj_t *priv = calloc(1, sizeof *priv);
    dilithium_pub_key_obj_t *pub = calloc(1, sizeof *pub);
    /* Key generation runs only when both allocations succeeded; the flag passes the outcome on
       together with the pointers, which may be NULL. */
    bool generated = priv && pub &&
                     dilithium_sign_keypair(pub, priv, XOQ_ENC_SIG_DILITHIUM_GENERATE_KIND, seed,
                                            seed_size) == 0;
    xoq_enc_sig_keep_pair(key, generated, priv, sizeof *priv, pub, sizeof *pub, LOG_TAG);
}

void xoq_enc_sig_dilithium_key_delete(xoq_enc_key_t *key)
{
    dilithium_keys_delete(key->priv, key->pub);
}
