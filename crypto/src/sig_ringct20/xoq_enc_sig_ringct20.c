/* The SIG_RINGCT20 row of the key-type table. */
#include <stdlib.h>
#include <string.h>

#include "ringct20_internal.h"
#include "xoq_enc_sig_pair.h"
#include "xoq_enc_sig_ringct20.h"
#include "xoq_enc_wipe.h"
#include "xoq_log.h"

/* Connects the ring-signature calls to the function slots of a generic key record: signing,
   verification, key-list handling, generation and deletion. xoq_enc_sig_ringct20_key_new fills the
   slots and must run before xoq_enc_sig_ringct20_set_key_list, which stores the ring that
   xoq_enc_sig_ringct20_sign later reads from the same record. Signing and verification first pass
   their size through size_ok, which logs and refuses anything below the fixed record size but
   accepts a larger one. */
static bool size_ok(size_t sig_size)
{
    if (sig_size < XOQ_ENC_SIG_RINGCT20_SIGN_SIZE) {
        xoq_log_write(RINGCT20_LOG_TAG, XOQ_LOG_ERROR, "bad signature size");
        return false;
    }
    return true;
}

size_t xoq_enc_sig_ringct20_sign(xoq_enc_key_t *key, const void *data, size_t data_size, void *sig,
                                 size_t sig_size)
{
    /* size_ok stands first, so a short size is logged even when key or sig is also null. */
    if (!size_ok(sig_size) || !key || !sig) {
        return 0;
    }
    /* Success returns the caller's sig_size unchanged, not a count of bytes written; 0 stands for
       failure. */
    return ringct20_sign_with_pbk_list(sig, data, data_size, key->priv, key->key_list,
                                       (size_t)key->key_list_size) == 0
               ? sig_size
               : 0;
}

size_t xoq_enc_sig_ringct20_sign_random_ring(xoq_enc_key_t *key, const void *data, size_t data_size,
                                             void *sig, size_t sig_size)
{
    if (!size_ok(sig_size) || !key || !sig) {
        return 0;
    }
    return ringct20_sign(sig, data, data_size, key->priv) == 0 ? sig_size : 0;
}

size_t xoq_enc_sig_ringct20_verify(xoq_enc_key_t *key, const void *data, size_t data_size,
                                   void *sig, size_t sig_size)
{
    if (!size_ok(sig_size)) {
        return 1;
    }
    /* Going through ptrdiff_t keeps the sign of the int result, so -1 becomes SIZE_MAX and reads
       as -1 again once cast back to a signed type. */
    return (size_t)(ptrdiff_t)ringct20_verify(data, data_size, sig, key ? key->pub : NULL);
}

int xoq_enc_sig_ringct20_verify_with_list(xoq_enc_key_t *key, const void *data, size_t data_size,
                                          void *sig, size_t sig_size, void *list, int count)
{
    (void)key;
    if (!size_ok(sig_size)) {
        return 1;
    }
    /* The ring is the caller's list and count; the one stored in key->key_list plays no part here. */
    return ringct20_verify_with_pbk_list(data, data_size, sig, list, count);
}

int xoq_enc_sig_ringct20_set_key_list(xoq_enc_key_t *key, const void *bytes, int32_t size)
{
    /* A negative size would turn into a huge copy. */
    if (!key || size < 0 || (size > 0 && !bytes)) {
        return -1;
    }
    return xoq_enc_replace_bytes(&key->key_list, &key->key_list_size, bytes, (uint64_t)size);
}

xoq_enc_key_t *xoq_enc_sig_ringct20_key_new(xoq_enc_key_t *key)
{
    key->type = XOQ_ENC_KEY_TYPE_SIG_RINGCT20;
    key->enc = NULL;
    key->enc_na = xoq_enc_sig_ringct20_sign;
    key->dec_na = xoq_enc_sig_ringct20_verify;
    key->sign_with_key_list = xoq_enc_sig_ringct20_verify_with_list;
    key->set_key_list = xoq_enc_sig_ringct20_set_key_list;
    /* An empty list must be in place before the first set_key_list or delete, since both act on
       the old pointer and size. */
    key->key_list = NULL;
    key->key_list_size = 0;
    return key;
}

void xoq_enc_sig_ringct20_key_new_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                           const void *seed, size_t seed_size, size_t key_size)
{
    (void)kex;
    (void)kex_size;
    (void)seed;
    (void)seed_size;
    (void)key_size;
    /* The old pair is released before a new one is made, so a failed generation doesn't bring the
       earlier keys back. */
    xoq_ringct20_private_key_free(key->priv);
    xoq_ringct20_public_key_free(key->pub);
    xoq_enc_sig_forget_pair(key);
    ringct20_key_t *priv = calloc(1, sizeof *priv);
    ringct20_key_t *pub = calloc(1, sizeof *pub);
    const bool generated =
        priv && pub && ringct20_keypair(pub, priv, XOQ_ENC_SIG_RINGCT20_GENERATE_KIND) == 0;
    xoq_enc_sig_keep_pair(key, generated, priv, sizeof *priv, pub, sizeof *pub, RINGCT20_LOG_TAG);
}

void xoq_enc_sig_ringct20_key_delete(xoq_enc_key_t *key)
{
    /* The list's size is needed for the wipe, so it is cleared only afterwards. */
    xoq_enc_wipe_free(key->key_list, key->key_list_size);
    key->key_list = NULL;
    key->key_list_size = 0;
    xoq_ringct20_keys_delete(key->priv, key->pub);
}
