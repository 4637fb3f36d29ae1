/* The OAES key type: thin adapters from the key framework to the OAES library. */
#include "xoq_enc_oaes.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_enc_wipe.h"
#include "xoq_log.h"

/* Fits OAES behind the key framework's function pointers, with the library context held in the
   key's inheritor field. A key is first set up by the new function, then given its raw key and IV
   by generate, and only then used to encrypt or decrypt. The allocating calls size a buffer and
   hand it to the fast calls, which write into memory the caller supplies. Failure is reported as a
   length of 0. */
#define TAG "xoq_enc_oaes"

oaes_context *xoq_enc_oaes_context(const xoq_enc_key_t *key)
{
    /* The size is compared as well as the pointer, so an inheritor of another length is never
       treated as an OAES context. */
    return key && key->inheritor && key->inheritor_size == OAES_CONTEXT_SIZE ? key->inheritor
                                                                             : NULL;
}

/* The key is returned even when the context allocation fails; the size is then 0 and later calls
   find no context, so they log an error or return 0. */
xoq_enc_key_t *xoq_enc_oaes_key_new(xoq_enc_key_t *key)
{
    key->inheritor = oaes_context_new();
    key->inheritor_size = key->inheritor ? OAES_CONTEXT_SIZE : 0;
    key->type = XOQ_ENC_KEY_TYPE_OAES;
    key->enc = xoq_enc_oaes_encrypt;
    key->dec = xoq_enc_oaes_decrypt;
    key->enc_na = xoq_enc_oaes_encrypt_fast;
    key->dec_na = xoq_enc_oaes_decrypt_fast;
    return key;
}

/* Nothing is returned, so a failure shows only in the log. Just the first key_size bytes of kex
   become the key; surplus bytes are ignored. */
void xoq_enc_oaes_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                               const void *seed, size_t seed_size, size_t key_size)
{
    key->last_used = (int64_t)time(NULL);
    if (kex_size < key_size) {
        xoq_log_write(TAG, XOQ_LOG_ERROR, "kex_size can't be less than key_size");
        return;
    }
    oaes_context *ctx = xoq_enc_oaes_context(key);
    if (!ctx || !kex || oaes_key_import_raw(ctx, kex, key_size) != OAES_RET_SUCCESS) {
        xoq_log_write(TAG, XOQ_LOG_ERROR, "Error generate key");
        return;
    }
    uint8_t iv[OAES_BLOCK_SIZE] = {0};
    /* A seed shorter than one block is ignored whole, not copied in part. */
    if (seed && seed_size >= OAES_BLOCK_SIZE) {
        memcpy(iv, seed, OAES_BLOCK_SIZE);
    }
    (void)oaes_set_mode(ctx, OAES_OPTION_CBC, iv); /* cannot fail with a context and an IV */
}

/* Clearing the pointer and size makes a second delete do nothing. */
void xoq_enc_oaes_key_delete(xoq_enc_key_t *key)
{
    if (key->inheritor) {
        xoq_enc_wipe_free(key->inheritor, key->inheritor_size);
        key->inheritor = NULL;
        key->inheritor_size = 0;
    }
}

/* Rounds n up to whole blocks and adds the header. With 16-byte blocks, 17 bytes need the header
   plus 32, while 16 bytes need the header plus 16. */
size_t xoq_enc_oaes_encrypt_size(size_t n)
{
    return OAES_HEADER_SIZE + (n + OAES_BLOCK_SIZE - 1) / OAES_BLOCK_SIZE * OAES_BLOCK_SIZE;
}

size_t xoq_enc_oaes_decrypt_size(size_t n)
{
    return n < OAES_HEADER_SIZE ? 0 : n - OAES_HEADER_SIZE;
}

size_t xoq_enc_oaes_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t n, void *out,
                                 size_t out_size)
{
    /* Goes in as the room in out and comes back as the length written. */
    size_t len = out_size;
    oaes_context *ctx = xoq_enc_oaes_context(key);
    if (!ctx || !out || oaes_encrypt_buffer(ctx, in, n, out, &len) != OAES_RET_SUCCESS) {
        return 0;
    }
    return len;
}

size_t xoq_enc_oaes_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t n, void *out,
                                 size_t out_size)
{
    size_t len = out_size;
    oaes_context *ctx = xoq_enc_oaes_context(key);
    if (!ctx || !out || oaes_decrypt_buffer(ctx, in, n, out, &len) != OAES_RET_SUCCESS) {
        return 0;
    }
    return len;
}

size_t xoq_enc_oaes_encrypt(xoq_enc_key_t *key, const void *in, size_t n, void **out)
{
    *out = NULL;
    const size_t size = xoq_enc_oaes_encrypt_size(n);
    /* If rounding n up wraps around, size comes out no larger than n, and the request is refused
       before a short buffer is allocated. */
    void *buf = xoq_enc_oaes_context(key) && size > n ? calloc(1, size) : NULL;
    size_t got = buf ? xoq_enc_oaes_encrypt_fast(key, in, n, buf, size) : 0;
    if (got == 0) {
        free(buf);
        return 0;
    }
    *out = buf;
    return got;
}

size_t xoq_enc_oaes_decrypt(xoq_enc_key_t *key, const void *in, size_t n, void **out)
{
    *out = NULL;
    if (n < OAES_HEADER_SIZE || n % OAES_BLOCK_SIZE != 0 || !xoq_enc_oaes_context(key)) {
        return 0;
    }
    const size_t size = n - OAES_HEADER_SIZE;
    /* At least one byte is requested, so NULL can only mean that the allocation failed. */
    void *buf = calloc(1, size ? size : 1);
    size_t got = buf ? xoq_enc_oaes_decrypt_fast(key, in, n, buf, size) : 0;
    /* An empty plaintext looks the same as a failure to the caller. The buffer may already hold
       some plaintext, so it is wiped before release. */
    if (got == 0) {
        xoq_enc_wipe_free(buf, size);
        return 0;
    }
    *out = buf;
    return got;
}
