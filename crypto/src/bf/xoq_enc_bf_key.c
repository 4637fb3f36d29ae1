/* The Blowfish key shared by BF_CBC and BF_OFB: derivation, schedule, wipe. */
#include "xoq_enc_bf_internal.h"

#include <stdbool.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_enc_kdf.h"
#include "xoq_enc_wipe.h"
#include "xoq_log.h"
#include "xoq_random.h"

/* Derives a Blowfish schedule from kex and seed, keeps it in the key's priv, and runs the
   encryption steps common to both modes. A key has to go through xoq_enc_bf_key_generate before
   xoq_bf_schedule hands out a schedule, and xoq_enc_bf_key_delete ends that again. Both encryption
   routines bound the size, draw a fresh IV and pass it with the schedule to the mode's
   encrypt_into; they differ in who provides the output buffer. */
_Static_assert(sizeof(BF_KEY) == XOQ_ENC_BF_KEY_SCHEDULE_SIZE, "schedule size");

void xoq_enc_bf_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size, const void *seed,
                             size_t seed_size, size_t key_size)
{
    (void)key_size;
    key->last_used = (int64_t)time(NULL);
    /* The old schedule goes first, so a failed derivation leaves the key with none and later calls
       refuse it instead of running under the earlier key. */
    xoq_enc_wipe_free(key->priv, key->priv_size);
    key->priv = NULL;
    key->priv_size = 0;

    BF_KEY *schedule = malloc(sizeof(*schedule));
    uint8_t material[XOQ_ENC_BF_KEY_MATERIAL_SIZE];
    if (schedule &&
        xoq_enc_sha3_derive(material, sizeof(material), kex, kex_size, seed, seed_size) == 0) {
        BF_set_key(schedule, XOQ_ENC_BF_KEY_MATERIAL_SIZE, material);
        key->priv = schedule;
        key->priv_size = sizeof(*schedule);
        /* priv owns the schedule from here on; with the local pointer cleared, the free below does
           nothing, while on failure it releases the unused buffer. */
        schedule = NULL;
    } else {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR, "blowfish key could not be derived");
    }
    /* The schedule can be rebuilt from these bytes, so they are wiped on both paths, with a call
       that is not optimised away as a plain memset might be. */
    explicit_bzero(material, sizeof(material));
    free(schedule);
}

/* Wipes the schedule in place and does not release the buffer: priv stays set, and the zero size
   is what makes xoq_bf_schedule refuse the key afterwards. */
void xoq_enc_bf_key_delete(xoq_enc_key_t *key)
{
    if (key->priv) {
        explicit_bzero(key->priv, key->priv_size);
    }
    key->priv_size = 0;
}

xoq_enc_key_t *xoq_bf_key_init(xoq_enc_key_t *key, int32_t type, xoq_enc_crypt_fn enc,
                               xoq_enc_crypt_fn dec, xoq_enc_crypt_na_fn enc_na,
                               xoq_enc_crypt_na_fn dec_na)
{
    key->inheritor = NULL;
    key->inheritor_size = 0;
    key->type = type;
    key->enc = enc;
    key->dec = dec;
    key->enc_na = enc_na;
    key->dec_na = dec_na;
    return key;
}

const BF_KEY *xoq_bf_schedule(const xoq_enc_key_t *key)
{
    if (!key || !key->priv || key->priv_size != sizeof(BF_KEY)) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR, "blowfish key has no key schedule");
        return NULL;
    }
    return key->priv;
}

/* The messages below name the mode and the call ("blowfish_cbc fast_encryption"); they are put
 * together only when one is written, never per packet. */

/* Fills iv from the random source: 0, or -1 (logged) when the source failed. */
static int draw_iv(uint8_t iv[XOQ_ENC_BF_BLOCK_SIZE], const xoq_bf_mode *mode, const char *call)
{
    if (xoq_random_bytes(iv, XOQ_ENC_BF_BLOCK_SIZE) == 0) {
        return 0;
    }
    xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR, "%s %s: no random bytes for the IV", mode->name,
                  call);
    return -1;
}

/* The decryptors refuse a ciphertext above XOQ_BF_MAX_DATA_SIZE, so no plaintext may encrypt to
 * one: the limit of both directions is the ciphertext's. */
static bool too_large(const xoq_bf_mode *mode, size_t in_size, const char *call)
{
    /* in_size is bounded before out_size adds to it. With OFB's 8 extra bytes and a limit of
       2147483623, a plaintext of 2147483615 bytes passes and one of 2147483616 does not. */
    if (in_size <= XOQ_BF_MAX_DATA_SIZE && mode->out_size(in_size) <= XOQ_BF_MAX_DATA_SIZE) {
        return false;
    }
    xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR, "%s %s: %zu bytes of plaintext are too many",
                  mode->name, call, in_size);
    return true;
}

size_t xoq_bf_encrypt_checked(const xoq_bf_mode *mode, const xoq_enc_key_t *key, const void *in,
                              size_t in_size, uint8_t *out)
{
    if (too_large(mode, in_size, "fast_encryption")) {
        return 0;
    }
    const BF_KEY *ks = xoq_bf_schedule(key);
    uint8_t iv[XOQ_ENC_BF_BLOCK_SIZE];
    if (!ks || draw_iv(iv, mode, "fast_encryption") != 0) {
        return 0;
    }
    return mode->encrypt_into(ks, iv, in, in_size, out);
}

size_t xoq_bf_encrypt_alloc(const xoq_bf_mode *mode, xoq_enc_key_t *key, const void *in,
                            size_t in_size, void **out)
{
    *out = NULL;
    uint8_t iv[XOQ_ENC_BF_BLOCK_SIZE];
    if (draw_iv(iv, mode, "encryption") != 0) {
        return 0;
    }
    if (in_size == 0 || !in) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR, "%s encryption pt cannot be 0 bytes",
                      mode->name);
        return 0;
    }
    if (too_large(mode, in_size, "encryption")) {
        return 0;
    }
    /* Looked up before the allocation, so a key without a schedule leaves *out NULL and nothing to
       free. */
    const BF_KEY *ks = xoq_bf_schedule(key);
    if (!ks) {
        return 0;
    }
    uint8_t *buf = malloc(mode->out_size(in_size));
    if (!buf) {
        return 0;
    }
    *out = buf;
    return mode->encrypt_into(ks, iv, in, in_size, buf);
}
