/* The BF_CBC key type: IV, CBC ciphertext with trailer, and the trailer check on decryption. */
#include "xoq_enc_bf_internal.h"

#include <stdlib.h>
#include <string.h>

#include "xoq_enc_wipe.h"
#include "xoq_log.h"

/* Ties Blowfish-CBC to a key object by handing four callbacks to xoq_bf_key_init. Encryption goes
   through a mode record that pairs a size function with a writer: cbc_mode encrypts, while
   cbc_staged_mode only lays out the bytes that the batch code then encrypts in place. Decryption
   checks the sizes, fetches the key schedule and lets decrypt_into run the cipher and read the
   trailer. Results are byte counts, with 0 for a refusal. */
xoq_enc_key_t *xoq_enc_bf_cbc_key_new(xoq_enc_key_t *key)
{
    return xoq_bf_key_init(key, XOQ_ENC_KEY_TYPE_BF_CBC, xoq_enc_bf_cbc_encrypt,
                           xoq_enc_bf_cbc_decrypt, xoq_enc_bf_cbc_encrypt_fast,
                           xoq_enc_bf_cbc_decrypt_fast);
}

/* For example, 3 bytes give 8 + 8 = 16, while 4 bytes no longer fit one block with the 5 fixed
   bytes and give 8 + 16 = 24. */
size_t xoq_enc_bf_cbc_enc_out_size(size_t in_size)
{
    /* the IV, then the plaintext and the trailer's fixed part rounded up to whole blocks */
    return XOQ_ENC_BF_BLOCK_SIZE +
           (in_size + XOQ_BF_TRAILER_FIXED_SIZE + XOQ_ENC_BF_BLOCK_SIZE - 1) /
               XOQ_ENC_BF_BLOCK_SIZE * XOQ_ENC_BF_BLOCK_SIZE;
}

/* Gives the buffer size, not the plaintext length: the trailer is decrypted into the buffer too,
   so 24 bytes in need 16 out although at most 11 of them are plaintext. */
size_t xoq_enc_bf_cbc_dec_out_size(size_t in_size)
{
    if (in_size > 2 * XOQ_ENC_BF_BLOCK_SIZE) {
        return in_size - XOQ_ENC_BF_BLOCK_SIZE;
    }
    xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR,
                  "blowfish_cbc decryption size_in ct with iv must be more than 2*8 bytes");
    return 0;
}

/* Writes the IV and the ciphertext of in_size bytes to out, which holds the full output. */
static size_t encrypt_into(const BF_KEY *ks, const uint8_t iv[8], const void *in, size_t in_size,
                           uint8_t *out)
{
    /* blowfish_cbc_crypt overwrites its IV argument with the last ciphertext block, so it gets a
       copy and the caller's iv stays intact. */
    uint8_t chain[XOQ_ENC_BF_BLOCK_SIZE];
    memcpy(chain, iv, sizeof(chain));
    memcpy(out, iv, XOQ_ENC_BF_BLOCK_SIZE);
    /* The length covers the plaintext alone; the call appends the trailer itself, so 5 bytes in
       put 16 bytes after the IV. */
    blowfish_cbc_crypt(in, out + XOQ_ENC_BF_BLOCK_SIZE, (int32_t)in_size, ks, chain, 1);
    return xoq_enc_bf_cbc_enc_out_size(in_size);
}

static const xoq_bf_mode cbc_mode = {
    .name = "blowfish_cbc",
    .out_size = xoq_enc_bf_cbc_enc_out_size,
    .encrypt_into = encrypt_into,
};

/* Writes the IV and the plaintext with its trailer, to be encrypted in place after it. */
static size_t stage_into(const BF_KEY *ks, const uint8_t iv[8], const void *in, size_t in_size,
                         uint8_t *out)
{
    (void)ks;
    memcpy(out, iv, XOQ_ENC_BF_BLOCK_SIZE);
    return XOQ_ENC_BF_BLOCK_SIZE + xoq_bf_cbc_stage(in, in_size, out + XOQ_ENC_BF_BLOCK_SIZE);
}

/* Shares the size function with cbc_mode, so a staged message passes the same checks and fills
   exactly the space its ciphertext will take. */
static const xoq_bf_mode cbc_staged_mode = {
    .name = "blowfish_cbc",
    .out_size = xoq_enc_bf_cbc_enc_out_size,
    .encrypt_into = stage_into,
};

static size_t encrypt_fast_as(const xoq_bf_mode *mode, const xoq_enc_key_t *key, const void *in,
                              size_t in_size, void *out, size_t out_size)
{
    /* A null input is accepted only with size 0. This bound comes before the size computation,
       whose additions would wrap for sizes near SIZE_MAX. */
    if (in_size > XOQ_BF_MAX_DATA_SIZE || (!in && in_size)) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR, "blowfish_cbc fast_encryption bad input size");
        return 0;
    }
    size_t needed = xoq_enc_bf_cbc_enc_out_size(in_size);
    if (out_size < needed || !out) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR,
                      "blowfish_cbc fast_encryption too small buf_out_size, %zu < %zu", out_size,
                      needed);
        return 0;
    }
    return xoq_bf_encrypt_checked(mode, key, in, in_size, out);
}

size_t xoq_enc_bf_cbc_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                   size_t out_size)
{
    return encrypt_fast_as(&cbc_mode, key, in, in_size, out, out_size);
}

/* On success out still holds readable plaintext after the IV; the caller has to encrypt it in
   place, chaining the first block from the IV. */
size_t xoq_bf_cbc_stage_fast(const xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                             size_t out_size)
{
    return encrypt_fast_as(&cbc_staged_mode, key, in, in_size, out, out_size);
}

size_t xoq_enc_bf_cbc_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size, void **out)
{
    return xoq_bf_encrypt_alloc(&cbc_mode, key, in, in_size, out);
}

/* Decrypts the body after the IV into out (m - 8 bytes) and returns the plaintext length that
 * the trailer states, or 0 when the trailer does not fit the body. */
static size_t decrypt_into(const BF_KEY *ks, const uint8_t *in, size_t m, uint8_t *out)
{
    uint8_t chain[XOQ_ENC_BF_BLOCK_SIZE];
    size_t body = m - XOQ_ENC_BF_BLOCK_SIZE;
    memcpy(chain, in, sizeof(chain));
    blowfish_cbc_crypt(in + XOQ_ENC_BF_BLOCK_SIZE, out, (int32_t)body, ks, chain, 0);
    return xoq_bf_cbc_trailer_read(out, body);
}

size_t xoq_enc_bf_cbc_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                   size_t out_size)
{
    /* The first test also keeps the subtraction below from wrapping. out must hold the whole body,
       trailer included, even when the plaintext is shorter. */
    if (in_size <= XOQ_ENC_BF_BLOCK_SIZE || in_size % XOQ_ENC_BF_BLOCK_SIZE ||
        in_size - XOQ_ENC_BF_BLOCK_SIZE > out_size || in_size > XOQ_BF_MAX_DATA_SIZE || !in ||
        !out) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR,
                      "blowfish_cbc fast_decryption too small buf_out_size or not 8*k");
        return 0;
    }
    const BF_KEY *ks = xoq_bf_schedule(key);
    return ks ? decrypt_into(ks, in, in_size, out) : 0;
}

size_t xoq_enc_bf_cbc_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size, void **out)
{
    *out = NULL;
    if (in_size < 2 * XOQ_ENC_BF_BLOCK_SIZE || in_size % XOQ_ENC_BF_BLOCK_SIZE ||
        in_size > XOQ_BF_MAX_DATA_SIZE || !in) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR,
                      "blowfish_cbc decryption ct with iv must be more than BLOWFISH_BLOCK_SIZE "
                      "bytes and equal to BLOWFISH_BLOCK_SIZE*k");
        return 0;
    }
    const BF_KEY *ks = xoq_bf_schedule(key);
    size_t body = in_size - XOQ_ENC_BF_BLOCK_SIZE;
    /* Without a key schedule nothing is allocated, so the one null check covers both failures. */
    uint8_t *buf = ks ? malloc(body) : NULL;
    if (!buf) {
        return 0;
    }
    size_t length = decrypt_into(ks, in, in_size, buf);
    /* An empty plaintext also states length 0 and takes this path, leaving *out null. */
    if (!length) {
        /* The buffer already holds decrypted bytes, hence the wipe over its full size before
           release. */
        xoq_enc_wipe_free(buf, body);
        return 0;
    }
    *out = buf;
    /* The caller now owns the buffer, which is larger than the returned length: the trailer bytes
       still follow the plaintext. */
    return length;
}
