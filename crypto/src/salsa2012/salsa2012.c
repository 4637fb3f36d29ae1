/* The Salsa20 core and the Salsa20/12 keystream. */
#include "xoq_salsa2012.h"

#include <string.h>

#include "xoq_lendian.h"
#include "xoq_random.h"

/* Turns a 32-byte key and an 8-byte nonce into a keystream, one 64-byte block at a time, and XORs
   it with data or writes it out bare. The core mixes a 4 by 4 matrix of words built from constant,
   key and input; the stream loop feeds it the nonce followed by a block counter. Because XOR
   undoes itself, the same call encrypts and decrypts, and a nonce must not be repeated under one
   key. The 16 characters fill this array exactly, leaving no terminating zero. */
static const uint8_t kSigma[16] = "expand 32-byte k";

static uint32_t rotl32(uint32_t v, int c)
{
    /* Callers pass 7, 9, 13 or 18; a count of 0 would shift by 32, which is undefined. */
    return v << c | v >> (32 - c);
}

/* Each step uses words the earlier steps have just changed, so the four lines cannot be reordered. */
static void quarter_round(uint32_t *x, int a, int b, int c, int d)
{
    x[b] ^= rotl32(x[a] + x[d], 7);
    x[c] ^= rotl32(x[b] + x[a], 9);
    x[d] ^= rotl32(x[c] + x[b], 13);
    x[a] ^= rotl32(x[d] + x[c], 18);
}

int salsa20_core_rounds(uint8_t *out, const uint8_t *in, const uint8_t *key,
                        const uint8_t *constant, int rounds)
{
    const uint8_t *c = constant ? constant : kSigma;
    uint32_t j[16];
    for (int i = 0; i < 4; i++) {
        j[i * 5] = xoq_lendian_get32(c + 4 * i);         /* 0, 5, 10, 15 */
        j[1 + i] = xoq_lendian_get32(key + 4 * i);       /* 1 .. 4 */
        j[11 + i] = xoq_lendian_get32(key + 16 + 4 * i); /* 11 .. 14 */
        j[6 + i] = xoq_lendian_get32(in + 4 * i);        /* 6 .. 9 */
    }
    uint32_t x[16];
    memcpy(x, j, sizeof(x));
    /* One pass is a column round and a row round, so rounds should be even: 12 gives six passes. */
    for (int r = 0; r < rounds; r += 2) {
        quarter_round(x, 0, 4, 8, 12); /* columns */
        quarter_round(x, 5, 9, 13, 1);
        quarter_round(x, 10, 14, 2, 6);
        quarter_round(x, 15, 3, 7, 11);
        quarter_round(x, 0, 1, 2, 3); /* rows */
        quarter_round(x, 5, 6, 7, 4);
        quarter_round(x, 10, 11, 8, 9);
        quarter_round(x, 15, 12, 13, 14);
    }
    for (int i = 0; i < 16; i++) {
        /* Adding the starting words back keeps the permutation from being run backwards from the
           output. */
        xoq_lendian_put32(out + 4 * i, x[i] + j[i]);
    }
    return 0;
}

int salsa20_core(uint8_t *out, const uint8_t *in, const uint8_t *key, const uint8_t *constant)
{
    return salsa20_core_rounds(out, in, key, constant, 20);
}

int salsa2012_core(uint8_t *out, const uint8_t *in, const uint8_t *key, const uint8_t *constant)
{
    return salsa20_core_rounds(out, in, key, constant, 12);
}

/* in NULL: the keystream itself. */
static void stream(uint8_t *out, const uint8_t *in, size_t len, const uint8_t *nonce,
                   const uint8_t *key)
{
    uint8_t input[16] = {0}, block[64];
    memcpy(input, nonce, 8);
    while (len > 0) {
        salsa2012_core(block, input, key, NULL);
        size_t n = len < 64 ? len : 64;
        for (size_t i = 0; i < n; i++) {
            /* Each input byte is read before its output byte is written, so out may equal in. */
            out[i] = in ? in[i] ^ block[i] : block[i];
        }
        /* Bytes 8 to 15 are a little-endian counter. After block 255, byte 8 wraps to 0 and the
           carry raises byte 9 to 1; the loop stops at the first byte that does not wrap. */
        for (int i = 8; i < 16 && ++input[i] == 0; i++)
            ;
        out += n;
        if (in) {
            in += n;
        }
        len -= n;
    }
    /* A plain memset here could be optimised away, leaving keystream on the stack. */
    explicit_bzero(block, sizeof(block));
}

int salsa2012_keystream(uint8_t *out, size_t len, const uint8_t *nonce, const uint8_t *key)
{
    stream(out, NULL, len, nonce, key);
    return 0;
}

int salsa2012_xor(uint8_t *out, const uint8_t *in, size_t len, const uint8_t *nonce,
                  const uint8_t *key)
{
    stream(out, in, len, nonce, key);
    return 0;
}

size_t salsa2012_key_size(void)
{
    return 32;
}

size_t salsa2012_nonce_size(void)
{
    return 8;
}

size_t salsa2012_max_message_size(void)
{
    return 1073741823u;
}

int salsa2012_random_key(uint8_t *key)
{
    return xoq_random_bytes(key, 32);
}
