/* The SALSA2012 key type: a random nonce, then the data XOR the Salsa20/12 keystream. */
#include "xoq_enc_stream_row.h"
#include "xoq_salsa2012.h"

/* Plugs Salsa20/12 into the shared stream-cipher code by describing it in one constant row of
   sizes, messages and function pointers. The key functions pass that row to the shared helpers,
   which come back to the cipher through the crypt pointer. This adapter only reorders the
   arguments, as the row's order puts key and nonce first. */
static int salsa_crypt(const uint8_t *key, const uint8_t *nonce, const uint8_t *in, uint8_t *out,
                       size_t len)
{
    return salsa2012_xor(out, in, len, nonce, key);
}

/* The lengths must agree with the cipher, which reads exactly 8 nonce bytes and 32 key bytes with
   no length argument to check them against. */
static const xoq_stream_row salsa_row = {
    .tag = "xoq_enc_salsa2012",
    .type = XOQ_ENC_KEY_TYPE_SALSA2012,
    .iv_len = 8,
    .key_len = 32,
    .short_key = "SALSA20 key cannot be less than 32 bytes.",
    .enc_empty = "salsa2012 encryption pt cannot be 0 bytes",
    .enc_small = "salsa2012 fast_encryption too small buf_out_size",
    .iv_failed = "failed to get SALSA20_NONCE_SIZE bytes nonce",
    .dec_small = "salsa2012 fast_decryption too small buf_out_size",
    .dec_short = "salsa2012 decryption ct with iv must be more than kBlockLen89 bytes",
    .dec_size = "salsa2012 decryption size_in ct with iv must be more than kBlockLen89 bytes",
    .crypt = salsa_crypt,
    .enc = xoq_enc_salsa2012_encrypt,
    .dec = xoq_enc_salsa2012_decrypt,
    .enc_na = xoq_enc_salsa2012_encrypt_fast,
    .dec_na = xoq_enc_salsa2012_decrypt_fast,
};

xoq_enc_key_t *xoq_enc_salsa2012_key_new(xoq_enc_key_t *key)
{
    return xoq_stream_row_init(&salsa_row, key);
}

void xoq_enc_salsa2012_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                    const void *seed, size_t seed_size, size_t key_size)
{
    xoq_stream_row_generate(&salsa_row, key, kex, kex_size, seed, seed_size, key_size);
}

/* Deleting needs no row, unlike creating and generating. */
void xoq_enc_salsa2012_key_delete(xoq_enc_key_t *key)
{
    xoq_stream_row_delete(key);
}

/* The prefix must match the names stored in the row's enc and dec pointers. */
XOQ_STREAM_ROW_OPS(xoq_enc_salsa2012, salsa_row)
