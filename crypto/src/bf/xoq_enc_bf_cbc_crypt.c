/* Blowfish-CBC with the length-and-padding trailer. Blocks are two big-endian 32-bit words.
 *
 * A BF_CBC ciphertext of a plaintext P of len bytes, q = len / 8 and r = len % 8:
 *
 *   offset     size     content
 *   0          8        IV, fresh random bytes
 *   8          8q       the first 8q bytes of P, CBC-encrypted and chained from the IV
 *   8 + 8q     8 or 16  the trailer T, CBC-encrypted and chained on
 *
 * The trailer before encryption:
 *
 *   size  content
 *   r     the last r bytes of P
 *   4     len, unsigned 32-bit little-endian
 *   n     filler bytes 0x10
 *   1     the count n = (8 - (r + 5) % 8) % 8, which makes T one block (r <= 3) or two
 *
 * so the whole ciphertext is 8 + round_up(len + 5, 8) bytes. Decryption reads the trailer from
 * the end: the count, then the length in the four bytes before the filler. */
#include "xoq_enc_bf_internal.h"
#include "xoq_enc_bf_rounds.h"

#include <string.h>

#include "xoq_bendian.h"
#include "xoq_lendian.h"
#include "xoq_log.h"

#define TRAILER_LENGTH_SIZE 4
#define TRAILER_COUNT_SIZE 1
#define TRAILER_FILLER 0x10
#define TRAILER_MAX_SIZE (2 * XOQ_ENC_BF_BLOCK_SIZE)

_Static_assert(XOQ_BF_TRAILER_FIXED_SIZE == TRAILER_LENGTH_SIZE + TRAILER_COUNT_SIZE,
               "the trailer's fixed part is its length and its count");

static void encrypt_blocks(const uint8_t *in, uint8_t *out, size_t blocks, const BF_KEY *ks,
                           BF_LONG chain[2])
{
    BF_LONG x0 = chain[0], x1 = chain[1];
    for (size_t i = 0; i < blocks; i++, in += 8, out += 8) {
        x0 ^= xoq_bendian_get32(in);
        x1 ^= xoq_bendian_get32(in + 4);
        xoq_bf_encrypt_lanes(ks, &x0, &x1, 1);
        xoq_bendian_put32(out, x0);
        xoq_bendian_put32(out + 4, x1);
    }
    chain[0] = x0;
    chain[1] = x1;
}

/* Decrypts lanes consecutive blocks at once. Every ciphertext block is read before any plaintext
 * is written, so in and out may be the same buffer. */
XOQ_BF_INLINE void decrypt_group(const uint8_t *in, uint8_t *out, size_t lanes, const BF_KEY *ks,
                                 BF_LONG chain[2])
{
    BF_LONG c0[XOQ_BF_LANES], c1[XOQ_BF_LANES], x0[XOQ_BF_LANES], x1[XOQ_BF_LANES];
    for (size_t k = 0; k < lanes; k++) {
        c0[k] = x0[k] = xoq_bendian_get32(in + 8 * k);
        c1[k] = x1[k] = xoq_bendian_get32(in + 8 * k + 4);
    }
    xoq_bf_decrypt_lanes(ks, x0, x1, lanes);
    for (size_t k = 0; k < lanes; k++) {
        xoq_bendian_put32(out + 8 * k, x0[k] ^ (k ? c0[k - 1] : chain[0]));
        xoq_bendian_put32(out + 8 * k + 4, x1[k] ^ (k ? c1[k - 1] : chain[1]));
    }
    chain[0] = c0[lanes - 1];
    chain[1] = c1[lanes - 1];
}

/* CBC decryption has no chain between the block ciphers: whole groups of XOQ_BF_LANES blocks
 * run together, the few blocks after the last group one at a time. */
static void decrypt_blocks(const uint8_t *in, uint8_t *out, size_t blocks, const BF_KEY *ks,
                           BF_LONG chain[2])
{
    size_t i = 0;
    for (; i + XOQ_BF_LANES <= blocks; i += XOQ_BF_LANES) {
        decrypt_group(in + 8 * i, out + 8 * i, XOQ_BF_LANES, ks, chain);
    }
    for (; i < blocks; i++) {
        decrypt_group(in + 8 * i, out + 8 * i, 1, ks, chain);
    }
}

/* Builds the trailer for a plaintext of length bytes whose last r bytes are tail; returns its
 * size, one block or two. */
static size_t build_trailer(uint8_t trailer[TRAILER_MAX_SIZE], const uint8_t *tail, size_t r,
                            uint32_t length)
{
    size_t n = (XOQ_ENC_BF_BLOCK_SIZE - ((r + XOQ_BF_TRAILER_FIXED_SIZE) % XOQ_ENC_BF_BLOCK_SIZE)) %
               XOQ_ENC_BF_BLOCK_SIZE;
    if (r) {
        memcpy(trailer, tail, r);
    }
    xoq_lendian_put32(trailer + r, length);
    memset(trailer + r + TRAILER_LENGTH_SIZE, TRAILER_FILLER, n);
    trailer[r + TRAILER_LENGTH_SIZE + n] = (uint8_t)n;
    return r + XOQ_BF_TRAILER_FIXED_SIZE + n;
}

size_t xoq_bf_cbc_stage(const uint8_t *in, size_t length, uint8_t *body)
{
    size_t whole = length / XOQ_ENC_BF_BLOCK_SIZE * XOQ_ENC_BF_BLOCK_SIZE;
    if (whole) {
        memcpy(body, in, whole);
    }
    /* An empty input may come as a null pointer, which takes no offset, not even zero. */
    const uint8_t *tail = whole ? in + whole : in;
    return whole +
           build_trailer(body + whole, tail, length % XOQ_ENC_BF_BLOCK_SIZE, (uint32_t)length);
}

size_t xoq_bf_cbc_trailer_read(const uint8_t *body, size_t body_size)
{
    size_t n = body[body_size - TRAILER_COUNT_SIZE];
    if (n + XOQ_BF_TRAILER_FIXED_SIZE > body_size) {
        return 0;
    }
    size_t at = body_size - XOQ_BF_TRAILER_FIXED_SIZE - n;
    uint32_t stated = xoq_lendian_get32(body + at);
    if (stated > at) {
        xoq_log_write(XOQ_BF_LOG_TAG, XOQ_LOG_WARNING,
                      "blowfish_cbc decryption out size %u too big", stated);
        return 0;
    }
    return stated;
}

void blowfish_cbc_crypt(const void *in, void *out, int32_t length, const struct bf_key_st *schedule,
                        uint8_t ivec[XOQ_ENC_BF_BLOCK_SIZE], int enc)
{
    if (length < 0) {
        return;
    }
    const uint8_t *src = in;
    uint8_t *dst = out;
    size_t blocks = (size_t)length / XOQ_ENC_BF_BLOCK_SIZE;
    size_t whole = blocks * XOQ_ENC_BF_BLOCK_SIZE;
    BF_LONG chain[2] = {xoq_bendian_get32(ivec), xoq_bendian_get32(ivec + 4)};
    if (enc) {
        encrypt_blocks(src, dst, blocks, schedule, chain);
        uint8_t trailer[TRAILER_MAX_SIZE];
        const uint8_t *tail = whole ? src + whole : src;
        uint8_t *tail_out = whole ? dst + whole : dst;
        size_t trailer_size =
            build_trailer(trailer, tail, (size_t)length % XOQ_ENC_BF_BLOCK_SIZE, (uint32_t)length);
        encrypt_blocks(trailer, tail_out, trailer_size / XOQ_ENC_BF_BLOCK_SIZE, schedule, chain);
        explicit_bzero(trailer, sizeof(trailer));
    } else {
        decrypt_blocks(src, dst, blocks, schedule, chain);
    }
    xoq_bendian_put32(ivec, chain[0]);
    xoq_bendian_put32(ivec + 4, chain[1]);
}
