/* The GOST_OFB and KUZN_OFB key types over the OFB mode of the GOST mode layer. */
#include "xoq_enc_gost.h"

#include "xoq_enc_stream_row.h"
#include "xoq_gost_modes.h"

#define TAG "xoq_enc_gost"

/* A fresh OFB context per message; its initialiser runs the known-answer test first. */
static int ofb_crypt(int kuznyechik, const uint8_t *key, const uint8_t *iv, const uint8_t *in,
                     uint8_t *out, size_t len)
{
    /* n serves as both segment and register size, so each cipher call yields a full block of gamma
       and the IV is exactly one block: 16 bytes for Kuznyechik, 8 for Magma. */
    const size_t n = kuznyechik ? kBlockLen14 : kBlockLen89;
    OfbContext ctx;
    int rc = kuznyechik ? OfbInit_14(key, &ctx, n, iv, n, NULL, NULL)
                        : OfbInit_89(key, &ctx, n, iv, n, NULL, NULL);
    if (rc != 0) {
        return -1;
    }
    /* One call covers the whole message, so a length that is not a multiple of n is fine: the
       short last segment ends a context that is dropped anyway. A length of 0 makes OfbCrypt
       return -1. */
    rc = OfbCrypt(&ctx, in, out, len);
    OfbFree(&ctx);
    return rc;
}

static int magma_crypt(const uint8_t *key, const uint8_t *iv, const uint8_t *in, uint8_t *out,
                       size_t len)
{
    return ofb_crypt(0, key, iv, in, out, len);
}

static int kuznyechik_crypt(const uint8_t *key, const uint8_t *iv, const uint8_t *in, uint8_t *out,
                            size_t len)
{
    return ofb_crypt(1, key, iv, in, out, len);
}

/* Describes the Magma variant to the shared stream code. A single crypt callback is enough, since
   OFB encrypts and decrypts with the same operation. The gamma depends on key and IV alone, so an
   IV must not be reused under one key: the XOR of two such ciphertexts equals that of their
   plaintexts. */
static const xoq_stream_row gost_row = {
    .tag = TAG,
    .type = XOQ_ENC_KEY_TYPE_GOST_OFB,
    .iv_len = kBlockLen89,
    .key_len = 32,
    .short_key = "GOST key cannot be less than 32 bytes.",
    .enc_empty = "gost ofb encryption pt cannot be 0 bytes",
    .enc_small = "gost_ofb fast_encryption too small buf_out_size",
    .iv_failed = "failed to get kBlockLen89 bytes iv gost ofb",
    .dec_small = "gost_ofb fast_decryption too small buf_out_size",
    .dec_short = "gost_ofb decryption ct with iv must be more than kBlockLen89 bytes",
    .dec_size = "gost_ofb decryption size_in ct with iv must be more than kBlockLen89 bytes",
    .crypt = magma_crypt,
    .enc = xoq_enc_gost_ofb_encrypt,
    .dec = xoq_enc_gost_ofb_decrypt,
    .enc_na = xoq_enc_gost_ofb_encrypt_fast,
    .dec_na = xoq_enc_gost_ofb_decrypt_fast,
};

/* The Kuznyechik variant has the same key length but a 16-byte IV. It also fills enc_na_empty and
   dec_na_short, which stay null in gost_row. */
static const xoq_stream_row kuzn_row = {
    .tag = TAG,
    .type = XOQ_ENC_KEY_TYPE_KUZN_OFB,
    .iv_len = kBlockLen14,
    .key_len = 32,
    .short_key = "GOST key cannot be less than 32 bytes.",
    .enc_empty = "kuzn fast_encryption too small a_in_size",
    .enc_na_empty = "kuzn_ofb fast_encryption too small a_in_size",
    .enc_small = "kuzn_ofb fast_encryption too small buf_out_size",
    .iv_failed = "failed to get kBlockLen14 bytes iv gost ofb",
    .dec_na_short = "kuzn_ofb fast_decryption too small a_in_size",
    .dec_small = "kuzn_ofb fast_decryption too small buf_out_size",
    .dec_short = "kuzn_ofb decryption too small a_in_size",
    .dec_size = "gost_ofb decryption size_in ct with iv must be more than kBlockLen14 bytes",
    .crypt = kuznyechik_crypt,
    .enc = xoq_enc_kuzn_ofb_encrypt,
    .dec = xoq_enc_kuzn_ofb_decrypt,
    .enc_na = xoq_enc_kuzn_ofb_encrypt_fast,
    .dec_na = xoq_enc_kuzn_ofb_decrypt_fast,
};

/* Passes gost_row, whose key_len and short_key match those in kuzn_row while iv_len does not.
   Check this call when changing the key length of one row. */
void xoq_enc_gost_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                               const void *seed, size_t seed_size, size_t key_size)
{
    xoq_stream_row_generate(&gost_row, key, kex, kex_size, seed, seed_size, key_size);
}

void xoq_enc_gost_key_delete(xoq_enc_key_t *key)
{
    xoq_stream_row_delete(key);
}

xoq_enc_key_t *xoq_enc_gost_ofb_key_new(xoq_enc_key_t *key)
{
    return xoq_stream_row_init(&gost_row, key);
}

xoq_enc_key_t *xoq_enc_kuzn_ofb_key_new(xoq_enc_key_t *key)
{
    return xoq_stream_row_init(&kuzn_row, key);
}

/* Each expansion ties a name prefix to its row, and the prefixes are those of the functions listed
   in the row's enc, dec, enc_na and dec_na. */
XOQ_STREAM_ROW_OPS(xoq_enc_gost_ofb, gost_row)
XOQ_STREAM_ROW_OPS(xoq_enc_kuzn_ofb, kuzn_row)
