/* The SEED_OFB key type over OpenSSL's SEED routines. OpenSSL 3 keeps SEED only in its legacy
 * provider, but these low-level calls need no provider; they are deprecated, hence the
 * suppression in this one file. */
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/seed.h>

#include <string.h>

#include "xoq_enc_seed.h"
#include "xoq_enc_stream_row.h"

/* Describes SEED in output feedback mode to the shared stream-cipher code, through a constant row
   of sizes, messages and pointers that the key functions pass along. The crypt function expands
   the key and copies the IV afresh on each call, so no cipher state survives between messages. OFB
   XORs the data with a keystream, so this one function serves both directions. */
static int seed_crypt(const uint8_t *key, const uint8_t *iv, const uint8_t *in, uint8_t *out,
                      size_t len)
{
    SEED_KEY_SCHEDULE schedule;
    uint8_t chain[SEED_BLOCK_SIZE];
    int position = 0;
    /* OpenSSL overwrites the chaining block as it goes, so it works on a copy and the caller's IV
       stays unchanged. */
    memcpy(chain, iv, sizeof(chain));
    SEED_set_key(key, &schedule);
    if (len) {
        /* Position is the offset inside the current keystream block; starting from 0 makes the
           first byte use a freshly encrypted IV. */
        SEED_ofb128_encrypt(in, out, len, &schedule, chain, &position);
    }
    /* The expanded schedule is as sensitive as the key, and the last chaining block is keystream. */
    explicit_bzero(&schedule, sizeof(schedule));
    explicit_bzero(chain, sizeof(chain));
    return 0;
}

/* Both lengths come from OpenSSL's own constants, matching what the key setup and the copy of the
   IV read. */
static const xoq_stream_row seed_row = {
    .tag = "xoq_enc_seed",
    .type = XOQ_ENC_KEY_TYPE_SEED_OFB,
    .iv_len = SEED_BLOCK_SIZE,
    .key_len = SEED_KEY_LENGTH,
    .short_key = "seed key cannot be less than SEED_KEY_LENGTH bytes.",
    .enc_empty = "seed ofb encryption pt cannot be 0 bytes",
    .enc_small = "seed_ofb fast_encryption too small buf_out_size",
    .iv_failed = "failed to get SEED_BLOCK_SIZE bytes iv seed ofb",
    .dec_small = "seed_ofb fast_decryption too small buf_out_size",
    .dec_short = "seed_ofb decryption ct with iv must be more than SEED_BLOCK_SIZE bytes",
    .dec_size = "seed_ofb decryption size_in ct with iv must be more than SEED_BLOCK_SIZE bytes",
    .crypt = seed_crypt,
    .enc = xoq_enc_seed_ofb_encrypt,
    .dec = xoq_enc_seed_ofb_decrypt,
    .enc_na = xoq_enc_seed_ofb_encrypt_fast,
    .dec_na = xoq_enc_seed_ofb_decrypt_fast,
};

xoq_enc_key_t *xoq_enc_seed_key_new(xoq_enc_key_t *key)
{
    return xoq_stream_row_init(&seed_row, key);
}

void xoq_enc_seed_key_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                               const void *seed, size_t seed_size, size_t key_size)
{
    xoq_stream_row_generate(&seed_row, key, kex, kex_size, seed, seed_size, key_size);
}

void xoq_enc_seed_key_delete(xoq_enc_key_t *key)
{
    xoq_stream_row_delete(key);
}

XOQ_STREAM_ROW_OPS(xoq_enc_seed_ofb, seed_row)
