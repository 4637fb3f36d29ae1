/* Byte-oriented AES (FIPS 197): key expansion, the rounds and the block functions. The S-boxes
 * are those of the IAES cipher; MixColumns and its inverse use product tables. */
#include <string.h>

#include "oaes_internal.h"
#include "oaes_tables.h"
#include "xoq_iaes_internal.h"

/* Expands a key into the context's round keys and runs AES on single 16-byte blocks in place.
   oaes_key_expand has to succeed first: the block functions and oaes_ten_rounds test the context
   with xoq_oaes_has_key, then read the stored round keys. Encryption and decryption share one
   schedule, walked forwards and backwards. oaes_round is the common middle round and checks
   nothing itself. */
_Static_assert(sizeof(oaes_context) == OAES_CONTEXT_SIZE, "stored layout");
_Static_assert(offsetof(oaes_context, round_keys) == 48, "stored layout");
_Static_assert(offsetof(oaes_context, mode) == 304, "stored layout");
_Static_assert(offsetof(oaes_context, iv) == 306, "stored layout");
_Static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the stored context is little-endian");

static uint8_t xtime(uint8_t x)
{
    return (uint8_t)(x << 1 ^ ((x & 0x80) ? 0x1B : 0));
}

int xoq_oaes_has_key(const oaes_context *ctx)
{
    /* The derived fields must agree with the key length, so a zeroed context fails. A 16-byte key
       needs 4 words, 11 round keys and 176 bytes. */
    const uint64_t k = ctx->key_length;
    return (k == 16 || k == 24 || k == 32) && ctx->key_words == k / 4 &&
           ctx->round_key_count == k / 4 + 7 && ctx->expanded_length == 16 * ctx->round_key_count;
}

OAES_RET oaes_key_expand(oaes_context *ctx)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    const uint64_t k = ctx->key_length;
    if (k != 16 && k != 24 && k != 32) {
        return OAES_RET_NOKEY;
    }
    /* One 16-byte round key per round plus the initial one: 44, 52 or 60 words for the three key
       sizes. */
    const size_t nk = k / 4, words = 4 * (nk + 7);
    uint8_t *w = ctx->round_keys;
    uint8_t rcon = 0x01;
    memcpy(w, ctx->key, k);
    for (size_t i = nk; i < words; i++) {
        uint8_t t[4];
        memcpy(t, w + 4 * (i - 1), 4);
        if (i % nk == 0) {
            /* t[0] is overwritten before the rotation needs it for t[3]. */
            uint8_t first = t[0];
            t[0] = (uint8_t)(xoq_iaes_sbox[t[1]] ^ rcon);
            t[1] = xoq_iaes_sbox[t[2]];
            t[2] = xoq_iaes_sbox[t[3]];
            t[3] = xoq_iaes_sbox[first];
            /* Doubling in GF(2^8) carries the constant past 0x80 to 0x1B and 0x36, the last two a
               16-byte key uses. */
            rcon = xtime(rcon);
        } else if (nk > 6 && i % nk == 4) {
            /* Only 32-byte keys get here, at words 12, 20 and so on up to 52: a substitution
               without rotation or constant. */
            for (int j = 0; j < 4; j++) {
                t[j] = xoq_iaes_sbox[t[j]];
            }
        }
        for (int j = 0; j < 4; j++) {
            w[4 * i + j] = w[4 * (i - nk) + j] ^ t[j];
        }
    }
    ctx->key_words = nk;
    ctx->round_key_count = nk + 7;
    ctx->expanded_length = 16 * ctx->round_key_count;
    return OAES_RET_SUCCESS;
}

static void add_round_key(uint8_t *s, const uint8_t *k)
{
    for (int i = 0; i < 16; i++) {
        s[i] ^= k[i];
    }
}

static void sub_shift(uint8_t *s, const uint8_t box[256], int inverse)
{
    uint8_t t[16];
    for (int c = 0; c < 4; c++) {
        for (int r = 0; r < 4; r++) {
            /* Byte r of column c sits at 4c + r, and row r moves by r columns. The + 4 keeps the
               index from going negative: c = 0, r = 3 reads column 1 when inverting. */
            int from = inverse ? (c - r + 4) % 4 : (c + r) % 4;
            t[4 * c + r] = box[s[4 * from + r]];
        }
    }
    memcpy(s, t, 16);
}

static void mix_columns(uint8_t *s)
{
    for (int c = 0; c < 4; c++) {
        uint8_t *a = s + 4 * c;
        /* The column is rewritten in place, so the outputs are computed from these copies of the
           old bytes. */
        const uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        a[0] = xoq_oaes_mul2[a0] ^ xoq_oaes_mul3[a1] ^ a2 ^ a3;
        a[1] = a0 ^ xoq_oaes_mul2[a1] ^ xoq_oaes_mul3[a2] ^ a3;
        a[2] = a0 ^ a1 ^ xoq_oaes_mul2[a2] ^ xoq_oaes_mul3[a3];
        a[3] = xoq_oaes_mul3[a0] ^ a1 ^ a2 ^ xoq_oaes_mul2[a3];
    }
}

static void inv_mix_columns(uint8_t *s)
{
    for (int c = 0; c < 4; c++) {
        uint8_t *a = s + 4 * c;
        const uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        a[0] = xoq_oaes_mul14[a0] ^ xoq_oaes_mul11[a1] ^ xoq_oaes_mul13[a2] ^ xoq_oaes_mul9[a3];
        a[1] = xoq_oaes_mul9[a0] ^ xoq_oaes_mul14[a1] ^ xoq_oaes_mul11[a2] ^ xoq_oaes_mul13[a3];
        a[2] = xoq_oaes_mul13[a0] ^ xoq_oaes_mul9[a1] ^ xoq_oaes_mul14[a2] ^ xoq_oaes_mul11[a3];
        a[3] = xoq_oaes_mul11[a0] ^ xoq_oaes_mul13[a1] ^ xoq_oaes_mul9[a2] ^ xoq_oaes_mul14[a3];
    }
}

void oaes_round(const uint8_t *round_key, uint8_t *block)
{
    sub_shift(block, xoq_iaes_sbox, 0);
    mix_columns(block);
    add_round_key(block, round_key);
}

OAES_RET oaes_ten_rounds(const oaes_context *ctx, uint8_t *block)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    if (!xoq_oaes_has_key(ctx)) {
        return OAES_RET_NOKEY;
    }
    /* There is no initial key addition and the tenth round mixes columns too, so
       oaes_block_decrypt does not undo this. Every accepted key has at least 11 round keys, so ten
       stay in bounds. */
    for (int i = 0; i < 10; i++) {
        oaes_round(ctx->round_keys + 16 * i, block);
    }
    return OAES_RET_SUCCESS;
}

static OAES_RET block_arguments(const oaes_context *ctx, const uint8_t *block, size_t len)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    if (len != OAES_BLOCK_SIZE || !block) {
        return OAES_RET_ARG3;
    }
    return xoq_oaes_has_key(ctx) ? OAES_RET_SUCCESS : OAES_RET_NOKEY;
}

OAES_RET oaes_block_encrypt(const oaes_context *ctx, uint8_t *block, size_t len)
{
    OAES_RET rc = block_arguments(ctx, block, len);
    if (rc != OAES_RET_SUCCESS) {
        return rc;
    }
    const size_t rounds = ctx->round_key_count - 1;
    add_round_key(block, ctx->round_keys);
    for (size_t r = 1; r < rounds; r++) {
        oaes_round(ctx->round_keys + 16 * r, block);
    }
    /* The last round leaves out MixColumns, so it cannot use oaes_round. */
    sub_shift(block, xoq_iaes_sbox, 0);
    add_round_key(block, ctx->round_keys + 16 * rounds);
    return OAES_RET_SUCCESS;
}

OAES_RET oaes_block_decrypt(const oaes_context *ctx, uint8_t *block, size_t len)
{
    OAES_RET rc = block_arguments(ctx, block, len);
    if (rc != OAES_RET_SUCCESS) {
        return rc;
    }
    const size_t rounds = ctx->round_key_count - 1;
    add_round_key(block, ctx->round_keys + 16 * rounds);
    for (size_t r = rounds - 1; r >= 1; r--) {
        sub_shift(block, xoq_iaes_inv_sbox, 1);
        /* Removing the key before the inverse mix is the exact reverse of oaes_round, which lets
           the encryption schedule serve unchanged. */
        add_round_key(block, ctx->round_keys + 16 * r);
        inv_mix_columns(block);
    }
    sub_shift(block, xoq_iaes_inv_sbox, 1);
    add_round_key(block, ctx->round_keys);
    return OAES_RET_SUCCESS;
}
