/* The IAES key type: derived key and IV, the library's own padding, and its check. */
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_enc_iaes.h"
#include "xoq_enc_wipe.h"
#include "xoq_iaes_internal.h"
#include "xoq_keccak_compact.h"
#include "xoq_log.h"

#define LOG_TAG "xoq_enc_aes"
#define IV_SIZE XOQ_ENC_IAES_BLOCK_SIZE

/* inheritor holds the IV and priv the cipher key, both zeroed until key_generate derives them. A
   size is 0 whenever its allocation failed, so pointer and size agree. Returns NULL if either
   buffer is missing. */
xoq_enc_key_t *xoq_enc_iaes_key_new(xoq_enc_key_t *key)
{
    key->type = XOQ_ENC_KEY_TYPE_IAES;
    key->enc = xoq_enc_iaes256_cbc_encrypt;
    key->dec = xoq_enc_iaes256_cbc_decrypt;
    key->enc_na = xoq_enc_iaes256_cbc_encrypt_fast;
    key->dec_na = xoq_enc_iaes256_cbc_decrypt_fast;
    key->inheritor = calloc(1, IV_SIZE);
    key->inheritor_size = key->inheritor ? IV_SIZE : 0;
    key->priv = calloc(1, XOQ_ENC_IAES_KEY_SIZE);
    key->priv_size = key->priv ? XOQ_ENC_IAES_KEY_SIZE : 0;
    return key->priv && key->inheritor ? key : NULL;
}

void xoq_enc_iaes_key_delete(xoq_enc_key_t *key)
{
    xoq_enc_wipe_free(key->inheritor, key->inheritor_size);
    key->inheritor = NULL;
    key->inheritor_size = 0;
    if (key->priv) {
        /* priv is only wiped here; its pointer and size stay in the key, so it must not be taken
           for freed. explicit_bzero is used because a plain memset could be optimised away. */
        explicit_bzero(key->priv, key->priv_size);
    }
}

/* Makes sure the key has its two buffers at their sizes. 0, or -1 without memory. */
static int ensure_buffers(xoq_enc_key_t *key)
{
    /* A buffer of another size is wiped at its old length before being replaced. This also brings
       back a priv that an earlier failed derivation had removed. */
    if (key->priv_size != XOQ_ENC_IAES_KEY_SIZE) {
        xoq_enc_wipe_free(key->priv, key->priv_size);
        key->priv = calloc(1, XOQ_ENC_IAES_KEY_SIZE);
        key->priv_size = key->priv ? XOQ_ENC_IAES_KEY_SIZE : 0;
    }
    if (key->inheritor_size != IV_SIZE) {
        xoq_enc_wipe_free(key->inheritor, key->inheritor_size);
        key->inheritor = calloc(1, IV_SIZE);
        key->inheritor_size = key->inheritor ? IV_SIZE : 0;
    }
    return key->priv && key->inheritor ? 0 : -1;
}

/* The key is SHAKE256 over seed followed by kex, and the IV is SHAKE128 over the seed alone. Both
   sides must therefore supply the same bytes in the same order. key_size has no effect; the output
   lengths are fixed. */
void xoq_enc_iaes_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                               const void *seed, size_t seed_size, size_t key_size)
{
    (void)key_size;
    key->last_used = (int64_t)time(NULL);
    size_t m_size = seed_size + kex_size;
    /* A wrapped sum is smaller than seed_size and leads to the failure path. Asking for at least 1
       byte keeps a null result meaning out of memory. */
    uint8_t *m = (m_size >= seed_size) ? malloc(m_size ? m_size : 1) : NULL;
    if (!m || (!kex && kex_size) || (!seed && seed_size) || ensure_buffers(key) != 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "iaes key could not be derived");
        /* Nothing has been copied into m yet, so a plain free is enough. Dropping priv makes
           key_usable reject the key, so no stale key stays in use. */
        free(m);
        xoq_enc_wipe_free(key->priv, key->priv_size);
        key->priv = NULL;
        key->priv_size = 0;
        return;
    }
    if (seed_size) {
        memcpy(m, seed, seed_size);
    }
    if (kex_size) {
        memcpy(m + seed_size, kex, kex_size);
    }
    shake256(key->priv, XOQ_ENC_IAES_KEY_SIZE, m, m_size);
    shake128(key->inheritor, IV_SIZE, seed, seed_size);
    /* m now holds the secret inputs and is wiped before release. */
    xoq_enc_wipe_free(m, m_size);
}

/* Padding is always added, even to whole blocks: with a 16-byte block, 5 bytes become 16 and 16
   become 32. */
size_t xoq_enc_iaes_enc_out_size(size_t in_size)
{
    return in_size + IV_SIZE - in_size % IV_SIZE;
}

/* An upper bound; the true length is known only after the padding has been read. */
size_t xoq_enc_iaes_dec_out_size(size_t in_size)
{
    return in_size;
}

static int key_usable(const xoq_enc_key_t *key)
{
    if (key && key->priv && key->priv_size == XOQ_ENC_IAES_KEY_SIZE && key->inheritor &&
        key->inheritor_size == IV_SIZE) {
        return 1;
    }
    xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "iaes key has no key or IV");
    return 0;
}

size_t xoq_enc_iaes256_cbc_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size,
                                        void *out, size_t out_size)
{
    /* Keeps the padded size within the int32_t the block routine takes, and rules out overflow in
       the size calculation. */
    if (in_size > (size_t)INT32_MAX - IV_SIZE || (!in && in_size)) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "iaes plaintext too large");
        return 0;
    }
    size_t needed = xoq_enc_iaes_enc_out_size(in_size);
    if (out_size < needed || !out) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR,
                      "buf_out_size less than expected encrypt out size data");
        return 0;
    }
    if (!key_usable(key)) {
        return 0;
    }
    size_t whole = in_size - in_size % IV_SIZE;
    uint8_t *dst = out;
    uint8_t last[IV_SIZE], iv[IV_SIZE];
    size_t r = in_size % IV_SIZE;
    if (whole) {
        /* in and out may be the same buffer: the tail lies behind the moved range and is still
           intact when copied below. */
        memmove(dst, in, whole);
    }
    if (r) {
        memcpy(last, (const uint8_t *)in + whole, r);
    }
    /* The block is filled with 0x10 and its last byte holds the padding length. With 16-byte
       blocks and r = 5, ten filler bytes are followed by 11; with r = 0, fifteen are followed by
       16. */
    memset(last + r, 0x10, IV_SIZE - 1 - r);
    last[IV_SIZE - 1] = (uint8_t)(IV_SIZE - r);
    memcpy(dst + whole, last, IV_SIZE);
    /* The block routine gets a copy, so key->inheritor stays as derived and decryption starts from
       the same IV. */
    memcpy(iv, key->inheritor, IV_SIZE);
    iaes256_cbc_encrypt_blocks(dst, dst, iv, (int32_t)needed, key->priv);
    /* last held the end of the plaintext. */
    explicit_bzero(last, sizeof(last));
    return needed;
}

size_t xoq_enc_iaes256_cbc_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size, void **out)
{
    *out = NULL;
    /* Checked before the size calculation, which could otherwise wrap. On success the caller owns
       *out; on failure it is NULL. */
    if (in_size > (size_t)INT32_MAX - IV_SIZE) {
        return 0;
    }
    size_t needed = xoq_enc_iaes_enc_out_size(in_size);
    uint8_t *buf = malloc(needed);
    if (!buf) {
        return 0;
    }
    size_t written = xoq_enc_iaes256_cbc_encrypt_fast(key, in, in_size, buf, needed);
    if (!written) {
        /* The fast variant fails only before it writes to the buffer, so there is nothing to wipe. */
        free(buf);
        return 0;
    }
    *out = buf;
    return written;
}

size_t xoq_enc_iaes256_cbc_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size,
                                        void *out, size_t out_size)
{
    if (in_size % IV_SIZE || in_size > (size_t)INT32_MAX) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Bad in size");
        return 0;
    }
    if (out_size < in_size || (!out && in_size)) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "buf_out_size < a_in_size");
        return 0;
    }
    if (in_size == 0 || !in || !key_usable(key)) {
        return 0;
    }
    uint8_t *dst = out;
    iaes256_cbc_decrypt_blocks(in, dst, key->inheritor, (int32_t)in_size, key->priv);
    /* The last byte says how much to drop, and it must lie between 1 and the block size. On
       rejection out already contains decrypted bytes, although 0 is returned. */
    unsigned pad = dst[in_size - 1];
    if (pad == 0 || pad > IV_SIZE || pad > in_size) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING,
                      "%s: padding size is %u while whole message is just %u",
                      "xoq_enc_iaes256_cbc_decrypt_fast", pad, (unsigned)in_size);
        return 0;
    }
    /* Lies between in_size - IV_SIZE and in_size - 1. A single block made up entirely of padding
       gives 0. */
    return in_size - pad;
}

size_t xoq_enc_iaes256_cbc_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size, void **out)
{
    *out = NULL;
    if (in_size % IV_SIZE) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Bad in data size");
        return 0;
    }
    uint8_t *buf = malloc(in_size ? in_size : 1);
    if (!buf) {
        return 0;
    }
    size_t length = xoq_enc_iaes256_cbc_decrypt_fast(key, in, in_size, buf, in_size);
    if (!length) {
        /* The buffer may hold decrypted data by now, so it is wiped, unlike in the encrypt
           wrapper. A length of 0 also ends here, leaving *out NULL. */
        xoq_enc_wipe_free(buf, in_size);
        return 0;
    }
    *out = buf;
    return length;
}
