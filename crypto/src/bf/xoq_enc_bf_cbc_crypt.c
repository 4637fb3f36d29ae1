/* Blowfish-CBC with the length-and-padding trailer. Blocks are two big-endian 32-bit words. */
#include "xoq_enc_bf_internal.h"

#include <string.h>

#include "xoq_enc_bytes.h"

static void encrypt_blocks(const uint8_t *in, uint8_t *out, size_t blocks, const BF_KEY *ks,
                           BF_LONG chain[2])
{
    for (size_t i = 0; i < blocks; i++, in += 8, out += 8) {
        chain[0] ^= xoq_load_be32(in);
        chain[1] ^= xoq_load_be32(in + 4);
        BF_encrypt(chain, ks);
        xoq_store_be32(out, chain[0]);
        xoq_store_be32(out + 4, chain[1]);
    }
}

static void decrypt_blocks(const uint8_t *in, uint8_t *out, size_t blocks, const BF_KEY *ks,
                           BF_LONG chain[2])
{
    for (size_t i = 0; i < blocks; i++, in += 8, out += 8) {
        BF_LONG c0 = xoq_load_be32(in), c1 = xoq_load_be32(in + 4);
        BF_LONG block[2] = {c0, c1};
        BF_decrypt(block, ks);
        xoq_store_be32(out, block[0] ^ chain[0]);
        xoq_store_be32(out + 4, block[1] ^ chain[1]);
        chain[0] = c0;
        chain[1] = c1;
    }
}

/* Builds the trailer for a plaintext of length bytes whose last r bytes are tail; returns its
 * size, 8 or 16. */
static size_t build_trailer(uint8_t trailer[16], const uint8_t *tail, size_t r, uint32_t length)
{
    size_t n = (8 - ((r + 5) % 8)) % 8;
    if (r) {
        memcpy(trailer, tail, r);
    }
    trailer[r] = (uint8_t)length;
    trailer[r + 1] = (uint8_t)(length >> 8);
    trailer[r + 2] = (uint8_t)(length >> 16);
    trailer[r + 3] = (uint8_t)(length >> 24);
    memset(trailer + r + 4, 0x10, n);
    trailer[r + 4 + n] = (uint8_t)n;
    return r + 5 + n;
}

void blowfish_cbc_crypt(const void *in, void *out, int32_t length, const struct bf_key_st *schedule,
                        uint8_t ivec[XOQ_ENC_BF_BLOCK_SIZE], int enc)
{
    if (length < 0) {
        return;
    }
    const uint8_t *src = in;
    uint8_t *dst = out;
    size_t blocks = (size_t)length / 8;
    BF_LONG chain[2] = {xoq_load_be32(ivec), xoq_load_be32(ivec + 4)};
    if (enc) {
        encrypt_blocks(src, dst, blocks, schedule, chain);
        uint8_t trailer[16];
        size_t trailer_size =
            build_trailer(trailer, src + blocks * 8, (size_t)length % 8, (uint32_t)length);
        encrypt_blocks(trailer, dst + blocks * 8, trailer_size / 8, schedule, chain);
        explicit_bzero(trailer, sizeof(trailer));
    } else {
        decrypt_blocks(src, dst, blocks, schedule, chain);
    }
    xoq_store_be32(ivec, chain[0]);
    xoq_store_be32(ivec + 4, chain[1]);
}
