/* The OAES container: encryption of a buffer with the library's padding, and its decryption.
 *
 *   offset  size  content
 *   0       4     "OAES"
 *   4       1     version 1
 *   5       1     type 2, data
 *   6       2     mode, u16 little-endian: 1 ECB or 2 CBC
 *   8       1     flags: 1 when the last block is padded, else 0
 *   9       7     zero
 *   16      16    IV
 *   32            the ciphertext blocks (OAES_HEADER_SIZE is this offset) */
#include <string.h>

#include "oaes_internal.h"
#include "xoq_lendian.h"

static const uint8_t kMagic[4] = {'O', 'A', 'E', 'S'};

enum { VERSION = 0x01, TYPE_DATA = 0x02, FLAG_PADDED = 0x01 };
enum { OFF_VERSION = 4, OFF_TYPE = 5, OFF_MODE = 6, OFF_FLAGS = 8, OFF_IV = 16 };
_Static_assert(OFF_IV + OAES_BLOCK_SIZE == OAES_HEADER_SIZE, "the IV ends the header");

static void write_header(uint8_t *out, uint16_t mode, int padded, const uint8_t *iv)
{
    memset(out, 0, OAES_HEADER_SIZE);
    memcpy(out, kMagic, sizeof(kMagic));
    out[OFF_VERSION] = VERSION;
    out[OFF_TYPE] = TYPE_DATA;
    xoq_lendian_put16(out + OFF_MODE, mode);
    out[OFF_FLAGS] = padded ? FLAG_PADDED : 0;
    memcpy(out + OFF_IV, iv, OAES_BLOCK_SIZE);
}

OAES_RET oaes_encrypt_buffer(oaes_context *ctx, const uint8_t *in, size_t n, uint8_t *out,
                             size_t *len)
{
    const size_t pad = (OAES_BLOCK_SIZE - n % OAES_BLOCK_SIZE) % OAES_BLOCK_SIZE;
    if (!ctx || (ctx->mode != OAES_OPTION_ECB && ctx->mode != OAES_OPTION_CBC)) {
        return OAES_RET_ARG1;
    }
    if (!in) {
        return OAES_RET_ARG2;
    }
    if (!len) {
        return OAES_RET_ARG5;
    }
    if (n > SIZE_MAX - OAES_HEADER_SIZE - OAES_BLOCK_SIZE) {
        return OAES_RET_ARG3;
    }
    const size_t capacity = *len, needed = OAES_HEADER_SIZE + n + pad;
    *len = needed;
    if (!out) {
        return OAES_RET_SUCCESS;
    }
    if (capacity < needed) {
        return OAES_RET_BUF;
    }
    /* without a key no block can be encrypted: the same answer as a failing block */
    if (!xoq_oaes_has_key(ctx)) {
        return OAES_RET_ERROR;
    }
    const int cbc = ctx->mode == OAES_OPTION_CBC;
    write_header(out, ctx->mode, pad > 0, ctx->iv);
    for (size_t i = 0; i < n + pad; i += OAES_BLOCK_SIZE) {
        uint8_t *block = out + OAES_HEADER_SIZE + i;
        size_t have = n - i < OAES_BLOCK_SIZE ? n - i : OAES_BLOCK_SIZE;
        memcpy(block, in + i, have);
        for (size_t j = have; j < OAES_BLOCK_SIZE; j++) {
            block[j] = (uint8_t)(j - have + 1);
        }
        if (cbc) {
            for (size_t j = 0; j < OAES_BLOCK_SIZE; j++) {
                block[j] ^= ctx->iv[j];
            }
        }
        if (oaes_block_encrypt(ctx, block, OAES_BLOCK_SIZE) != OAES_RET_SUCCESS) {
            return OAES_RET_ERROR;
        }
        if (cbc) {
            memcpy(ctx->iv, block, OAES_BLOCK_SIZE);
        }
    }
    return OAES_RET_SUCCESS;
}

/* The container header: magic, version, type, mode bits exactly ECB or CBC, flags 0 or 1. */
static int header_valid(const uint8_t *in, uint16_t *mode, int *padded)
{
    *mode = xoq_lendian_get16(in + OFF_MODE);
    *padded = in[OFF_FLAGS] == FLAG_PADDED;
    return memcmp(in, kMagic, sizeof(kMagic)) == 0 && in[OFF_VERSION] == VERSION &&
           in[OFF_TYPE] == TYPE_DATA && (*mode == OAES_OPTION_ECB || *mode == OAES_OPTION_CBC) &&
           in[OFF_FLAGS] <= FLAG_PADDED;
}

/* The pad count p of a padded plaintext of m bytes: 1 to 15, at most m, the last p bytes reading
 * 1, 2, ..., p. 0 when the padding is not of that form. */
static size_t pad_length(const uint8_t *out, size_t m)
{
    if (m == 0) {
        return 0;
    }
    const size_t p = out[m - 1];
    if (p < 1 || p >= OAES_BLOCK_SIZE || p > m) {
        return 0;
    }
    for (size_t j = 0; j < p; j++) {
        if (out[m - p + j] != j + 1) {
            return 0;
        }
    }
    return p;
}

OAES_RET oaes_decrypt_buffer(const oaes_context *ctx, const uint8_t *in, size_t n, uint8_t *out,
                             size_t *len)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    if (!in) {
        return OAES_RET_ARG2;
    }
    if (n < OAES_HEADER_SIZE || n % OAES_BLOCK_SIZE != 0) {
        return OAES_RET_ARG3;
    }
    if (!len) {
        return OAES_RET_ARG5;
    }
    const size_t capacity = *len, m = n - OAES_HEADER_SIZE;
    *len = m;
    if (!out) {
        return OAES_RET_SUCCESS;
    }
    if (capacity < m) {
        return OAES_RET_BUF;
    }
    if (!xoq_oaes_has_key(ctx)) {
        return OAES_RET_NOKEY;
    }
    uint16_t mode;
    int padded;
    if (!header_valid(in, &mode, &padded)) {
        return OAES_RET_HEADER;
    }
    /* The output may be the input itself: once the body is moved, only out is read, so the
     * chain keeps its own copy of the IV and of each cipher block before it is decrypted. */
    uint8_t chain[OAES_BLOCK_SIZE], cipher[OAES_BLOCK_SIZE];
    memcpy(chain, in + OFF_IV, OAES_BLOCK_SIZE);
    memmove(out, in + OAES_HEADER_SIZE, m);
    for (size_t i = 0; i < m; i += OAES_BLOCK_SIZE) {
        memcpy(cipher, out + i, OAES_BLOCK_SIZE);
        if (oaes_block_decrypt(ctx, out + i, OAES_BLOCK_SIZE) != OAES_RET_SUCCESS) {
            return OAES_RET_ERROR;
        }
        if (mode == OAES_OPTION_CBC) {
            for (size_t j = 0; j < OAES_BLOCK_SIZE; j++) {
                out[i + j] ^= chain[j];
            }
        }
        memcpy(chain, cipher, OAES_BLOCK_SIZE);
    }
    if (padded) {
        const size_t p = pad_length(out, m);
        if (p == 0) {
            return OAES_RET_HEADER;
        }
        memset(out + m - p, 0, p);
        *len = m - p;
    }
    return OAES_RET_SUCCESS;
}
