/* The BF_OFB key type: IV, then the data in 64-bit output-feedback mode. */
#include "xoq_enc_bf_internal.h"

#include <stdlib.h>
#include <string.h>

#include "xoq_log.h"

/* Implements the OFB data operations and binds them to a key. A ciphertext is the 8-byte IV
   followed by as many bytes as the plaintext has, with no padding or trailer. Encryption goes
   through the shared steps, which draw the IV and come back to encrypt_into by way of ofb_mode;
   decryption reads the IV from the front of its input. Both end in ofb_run. */
xoq_enc_key_t *xoq_enc_bf_ofb_key_new(xoq_enc_key_t *key)
{
    return xoq_bf_key_init(key, XOQ_ENC_KEY_TYPE_BF_OFB, xoq_enc_bf_ofb_encrypt,
                           xoq_enc_bf_ofb_decrypt, xoq_enc_bf_ofb_encrypt_fast,
                           xoq_enc_bf_ofb_decrypt_fast);
}

size_t xoq_enc_bf_ofb_enc_out_size(size_t in_size)
{
    /* Unchecked sum: callers bound in_size first, since a value near SIZE_MAX would wrap to a tiny
       size. */
    return in_size + XOQ_ENC_BF_BLOCK_SIZE;
}

size_t xoq_enc_bf_ofb_dec_out_size(size_t in_size)
{
    if (in_size > XOQ_ENC_BF_BLOCK_SIZE) {
        return in_size - XOQ_ENC_BF_BLOCK_SIZE;
    }
    xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR,
                  "blowfish_ofb decryption size_in ct with iv must be more than 8 bytes");
    return 0;
}

/* Encryption and decryption are the same keystream XOR, started at byte position 0. */
static void ofb_run(const BF_KEY *ks, const uint8_t iv[8], const uint8_t *in, size_t size,
                    uint8_t *out)
{
    /* BF_ofb64_encrypt overwrites the chain block and the position as it goes, so it works on a
       copy; iv is const and, when decrypting, lies inside the caller's ciphertext. */
    uint8_t chain[XOQ_ENC_BF_BLOCK_SIZE];
    int position = 0;
    memcpy(chain, iv, sizeof(chain));
    if (size) {
        BF_ofb64_encrypt(in, out, (long)size, ks, chain, &position);
    }
}

static size_t encrypt_into(const BF_KEY *ks, const uint8_t iv[8], const void *in, size_t in_size,
                           uint8_t *out)
{
    /* The IV is written before in is read, so a plaintext overlapping the start of out would be
       damaged. */
    memcpy(out, iv, XOQ_ENC_BF_BLOCK_SIZE);
    ofb_run(ks, iv, in, in_size, out + XOQ_ENC_BF_BLOCK_SIZE);
    return in_size + XOQ_ENC_BF_BLOCK_SIZE;
}

static const xoq_bf_mode ofb_mode = {
    .name = "blowfish_ofb",
    .out_size = xoq_enc_bf_ofb_enc_out_size,
    .encrypt_into = encrypt_into,
};

size_t xoq_enc_bf_ofb_encrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                   size_t out_size)
{
    /* The size limit is tested first so that the sum after it cannot wrap. An empty plaintext is
       accepted, even with a null in, and yields the IV alone: 8 bytes. */
    if (in_size > XOQ_BF_MAX_DATA_SIZE || out_size < in_size + XOQ_ENC_BF_BLOCK_SIZE || !out ||
        (!in && in_size)) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR,
                      "blowfish_ofb fast_encryption too small buf_out_size");
        return 0;
    }
    return xoq_bf_encrypt_checked(&ofb_mode, key, in, in_size, out);
}

size_t xoq_enc_bf_ofb_encrypt(xoq_enc_key_t *key, const void *in, size_t in_size, void **out)
{
    return xoq_bf_encrypt_alloc(&ofb_mode, key, in, in_size, out);
}

size_t xoq_enc_bf_ofb_decrypt_fast(xoq_enc_key_t *key, const void *in, size_t in_size, void *out,
                                   size_t out_size)
{
    /* The subtraction is reached only when in_size exceeds 8, so it cannot underflow. An input of
       20 bytes needs room for 12; one of 8 bytes holds no data and is refused. */
    if (in_size <= XOQ_ENC_BF_BLOCK_SIZE || in_size - XOQ_ENC_BF_BLOCK_SIZE > out_size ||
        in_size > XOQ_BF_MAX_DATA_SIZE || !in || !out) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR,
                      "blowfish_ofb fast_decryption too small buf_out_size or a_in_size");
        return 0;
    }
    const BF_KEY *ks = xoq_bf_schedule(key);
    if (!ks) {
        return 0;
    }
    const uint8_t *src = in;
    size_t body = in_size - XOQ_ENC_BF_BLOCK_SIZE;
    ofb_run(ks, src, src + XOQ_ENC_BF_BLOCK_SIZE, body, out);
    return body;
}

size_t xoq_enc_bf_ofb_decrypt(xoq_enc_key_t *key, const void *in, size_t in_size, void **out)
{
    *out = NULL;
    if (in_size <= XOQ_ENC_BF_BLOCK_SIZE || in_size > XOQ_BF_MAX_DATA_SIZE || !in) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_ERROR,
                      "blowfish_ofb decryption ct with iv must be more than 8 bytes");
        return 0;
    }
    const BF_KEY *ks = xoq_bf_schedule(key);
    size_t body = in_size - XOQ_ENC_BF_BLOCK_SIZE;
    /* body is at least 1 here, so a NULL buf means either no schedule or no memory; both leave
       *out NULL. */
    uint8_t *buf = ks ? malloc(body) : NULL;
    if (!buf) {
        return 0;
    }
    ofb_run(ks, in, (const uint8_t *)in + XOQ_ENC_BF_BLOCK_SIZE, body, buf);
    *out = buf;
    return body;
}
