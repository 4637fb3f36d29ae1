/* The shared operations of the IV-prefixed stream-cipher rows. */
#include "xoq_enc_stream_row.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_enc_kdf.h"
#include "xoq_enc_wipe.h"
#include "xoq_log.h"
#include "xoq_random.h"

/* Implements key setup, encryption and decryption once for several stream ciphers, with a
   descriptor supplying the lengths, messages and keystream function. Output is laid out as IV
   followed by data, so 100 bytes with a 16-byte IV become 116 and decrypt back to 100. The
   allocating functions check the input, reserve the exact size and delegate to the fast ones,
   which write into the caller's buffer. A key must have had its private bytes generated or loaded
   at the row's length before data can pass through. */
#define MAX_IV 16

/* Fills in the type, the operations and an empty inheritor but leaves priv and priv_size alone.
   Those must already be valid or NULL with 0, since generation wipes and frees them. */
xoq_enc_key_t *xoq_stream_row_init(const xoq_stream_row *row, xoq_enc_key_t *key)
{
    key->inheritor = NULL;
    key->inheritor_size = 0;
    key->type = row->type;
    key->enc = row->enc;
    key->dec = row->dec;
    key->enc_na = row->enc_na;
    key->dec_na = row->dec_na;
    return key;
}

void xoq_stream_row_generate(const xoq_stream_row *row, xoq_enc_key_t *key, const void *kex,
                             size_t kex_size, const void *seed, size_t seed_size, size_t key_size)
{
    if (key_size < row->key_len) {
        xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->short_key);
    }
    key->last_used = (int64_t)time(NULL);
    xoq_enc_wipe_free(key->priv, key->priv_size);
    /* Cleared before the new derivation, so a failure leaves a key with no private bytes, not a
       dangling pointer. As nothing is returned, callers can detect failure by priv being NULL. */
    key->priv = NULL;
    key->priv_size = 0;
    uint8_t *priv = malloc(row->key_len);
    if (priv && xoq_enc_sha3_derive(priv, row->key_len, kex, kex_size, seed, seed_size) == 0) {
        key->priv = priv;
        key->priv_size = row->key_len;
        return;
    }
    free(priv);
    xoq_log_write(row->tag, XOQ_LOG_ERROR, "key could not be derived");
}

/* Only the contents are overwritten: the buffer stays allocated and priv and priv_size keep their
   values. */
void xoq_stream_row_delete(xoq_enc_key_t *key)
{
    if (!key->priv) {
        return;
    }
    if (xoq_random_bytes(key->priv, (uint32_t)key->priv_size) != 0) {
        explicit_bzero(key->priv, key->priv_size);
    }
    explicit_bzero(key->priv, key->priv_size);
}

size_t xoq_stream_row_enc_size(const xoq_stream_row *row, size_t n)
{
    return n + row->iv_len;
}

size_t xoq_stream_row_dec_size(const xoq_stream_row *row, size_t n)
{
    /* Input no longer than the IV gives 0: with a 16-byte IV, 17 yields 1 while 16 yields 0. */
    if (n > row->iv_len) {
        return n - row->iv_len;
    }
    xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->dec_size);
    return 0;
}

static const uint8_t *key_bytes(const xoq_stream_row *row, const xoq_enc_key_t *key)
{
    /* The keystream function receives no key length, so a key of any other size is turned into
       NULL here and the callers refuse it. */
    return key && key->priv && key->priv_size == row->key_len ? key->priv : NULL;
}

size_t xoq_stream_row_encrypt_fast(const xoq_stream_row *row, xoq_enc_key_t *key, const void *in,
                                   size_t in_size, void *out, size_t out_size)
{
    if (in_size == 0 && row->enc_na_empty) {
        xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->enc_na_empty);
        return 0;
    }
    /* The second size test catches a wrapped sum: with a 16-byte IV, in_size = SIZE_MAX - 5 makes
       the sum 10, which a small buffer would otherwise satisfy. */
    if (!out || out_size < in_size + row->iv_len || in_size > SIZE_MAX - row->iv_len) {
        xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->enc_small);
        return 0;
    }
    const uint8_t *k = key_bytes(row, key);
    if (!k || (!in && in_size)) {
        return 0;
    }
    /* The row's iv_len must not exceed MAX_IV, as both fast functions use a local array of that
       size. */
    uint8_t iv[MAX_IV];
    if (xoq_random_bytes(iv, (uint32_t)row->iv_len) != 0) {
        xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->iv_failed);
        return 0;
    }
    uint8_t *dst = out;
    if (row->crypt(k, iv, in, dst + row->iv_len, in_size) != 0) {
        return 0;
    }
    memcpy(dst, iv, row->iv_len); /* only once the data is written: no IV without its data */
    return in_size + row->iv_len;
}

size_t xoq_stream_row_decrypt_fast(const xoq_stream_row *row, xoq_enc_key_t *key, const void *in,
                                   size_t in_size, void *out, size_t out_size)
{
    /* Input holding just an IV is refused only if the row has a message for it; otherwise it goes
       on with len 0 and returns 0, the same value as a failure. */
    if (!in || in_size < row->iv_len || (in_size == row->iv_len && row->dec_na_short)) {
        if (row->dec_na_short) {
            xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->dec_na_short);
        }
        return 0;
    }
    const size_t len = in_size - row->iv_len;
    if (out_size < len || (!out && len)) {
        xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->dec_small);
        return 0;
    }
    const uint8_t *k = key_bytes(row, key);
    uint8_t iv[MAX_IV];
    memcpy(iv, in, row->iv_len);
    if (!k || row->crypt(k, iv, (const uint8_t *)in + row->iv_len, out, len) != 0) {
        return 0;
    }
    return len;
}

size_t xoq_stream_row_encrypt(const xoq_stream_row *row, xoq_enc_key_t *key, const void *in,
                              size_t in_size, void **out)
{
    *out = NULL;
    if (in_size == 0) {
        xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->enc_empty);
        return 0;
    }
    if (in_size > SIZE_MAX - row->iv_len) {
        return 0;
    }
    void *buf = malloc(in_size + row->iv_len);
    /* Empty input was refused above, so 0 can only mean failure here, and *out stays NULL. */
    size_t n =
        buf ? xoq_stream_row_encrypt_fast(row, key, in, in_size, buf, in_size + row->iv_len) : 0;
    if (n == 0) {
        free(buf);
        return 0;
    }
    *out = buf;
    return n;
}

size_t xoq_stream_row_decrypt(const xoq_stream_row *row, xoq_enc_key_t *key, const void *in,
                              size_t in_size, void **out)
{
    *out = NULL;
    if (in_size <= row->iv_len) {
        xoq_log_write(row->tag, XOQ_LOG_ERROR, "%s", row->dec_short);
        return 0;
    }
    const size_t len = in_size - row->iv_len;
    void *buf = malloc(len);
    size_t n = buf ? xoq_stream_row_decrypt_fast(row, key, in, in_size, buf, len) : 0;
    if (n == 0) {
        /* The buffer may hold part of the plaintext after a failed keystream call, so it is wiped
           before being freed. */
        xoq_enc_wipe_free(buf, len);
        return 0;
    }
    *out = buf;
    return n;
}
