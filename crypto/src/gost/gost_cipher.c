/* The two ciphers as the mode layer sees them: a common five-argument block shape and the key
 * material each one keeps. */
#include <string.h>

#include "gost_modes_internal.h"

/* Puts two block ciphers behind one descriptor type, so that mode code can run either through the
   same pointers. The Kuznyechik functions take no word hook, so two small adapters drop it, while
   the Magma functions fit as they are. */
static int encrypt14(const uint8_t *in, uint8_t *out, const uint8_t *keys, ByteTraceHook hook,
                     WordTraceHook word_hook)
{
    (void)word_hook;
    return Encrypt_14(in, out, keys, hook);
}

static int decrypt14(const uint8_t *in, uint8_t *out, const uint8_t *keys, ByteTraceHook hook,
                     WordTraceHook word_hook)
{
    (void)word_hook;
    return Decrypt_14(in, out, keys, hook);
}

const gost_cipher xoq_gost_kuznyechik = {
    .alg = GOST_CIPHER_KUZNYECHIK,
    .block_len = kBlockLen14,
    .keys_len = kRoundKeysLen14,
    .encrypt = encrypt14,
    .decrypt = decrypt14,
};

const gost_cipher xoq_gost_magma = {
    .alg = GOST_CIPHER_MAGMA,
    .block_len = kBlockLen89,
    .keys_len = kKeyLen89,
    .encrypt = Encrypt_89,
    .decrypt = Decrypt_89,
};

size_t xoq_gost_keys_len(uint8_t alg)
{
    return alg == GOST_CIPHER_KUZNYECHIK ? kRoundKeysLen14 : kKeyLen89;
}

/* *keys is assigned only on success, so a context zeroed beforehand still holds NULL after a
   failure and can go through the free routine. */
int xoq_gost_make_keys(const gost_cipher *cipher, const uint8_t *key, uint8_t **keys)
{
    uint8_t *k = gost_alloc(cipher->keys_len);
    if (!k) {
        return -1;
    }
    /* Magma works from the 32-byte key itself, while Kuznyechik needs its round keys expanded
       first. */
    if (cipher->alg == GOST_CIPHER_MAGMA) {
        memcpy(k, key, kKeyLen89);
    } else if (ExpandKey(key, k, NULL) != 0) {
        free(k);
        return -1;
    }
    *keys = k;
    return 0;
}

void xoq_gost_free_buffer(uint8_t **p, size_t size)
{
    if (!*p) {
        return;
    }
    /* Unlike a memset just before free, this call is not optimised away. The size must be that of
       the allocation. */
    explicit_bzero(*p, size);
    free(*p);
    *p = NULL;
}
