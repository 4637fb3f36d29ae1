/* ECB and CBC of GOST R 34.13-2015. */
#include <string.h>

#include "gost_modes_internal.h"

/* Runs ECB and CBC over whole blocks with either cipher, using the function pointers and key
   material that setup stores in the context. Setup must succeed before a run, and the free
   functions wipe and release what it allocated. CBC keeps a register of m bytes: its first block
   is XORed with the data, and each ciphertext block enters at its end. Each CBC call reloads the
   register from the IV, so a message split over two calls does not chain. */
static int ecb_setup(const gost_cipher *cipher, const uint8_t *key, EcbContext *ctx,
                     ByteTraceHook hook, WordTraceHook word_hook)
{
    if (!ctx || !key) {
        return -1;
    }
    memset(ctx, 0, sizeof(*ctx));
    if (xoq_gost_make_keys(cipher, key, &ctx->keys) != 0) {
        return -1;
    }
    ctx->alg = cipher->alg;
    ctx->block_len = (uint32_t)cipher->block_len;
    ctx->hook = hook;
    ctx->word_hook = word_hook;
    ctx->encrypt = cipher->encrypt;
    ctx->decrypt = cipher->decrypt;
    return 0;
}

int EcbSetup_14(const uint8_t *key, EcbContext *ctx, ByteTraceHook hook, WordTraceHook word_hook)
{
    return ecb_setup(&xoq_gost_kuznyechik, key, ctx, hook, word_hook);
}

int EcbSetup_89(const uint8_t *key, EcbContext *ctx, ByteTraceHook hook, WordTraceHook word_hook)
{
    return ecb_setup(&xoq_gost_magma, key, ctx, hook, word_hook);
}

static int ecb_run(EcbContext *ctx, GostBlockFunc fn, const uint8_t *in, uint8_t *out, size_t len)
{
    /* The order of the tests matters: a zeroed or freed context has NULL keys and is refused
       before its block_len, possibly 0, is used as a divisor. */
    if (!ctx || !ctx->keys || !in || !out || len == 0 || len % ctx->block_len != 0) {
        return -1;
    }
    for (size_t i = 0; i < len; i += ctx->block_len) {
        (void)fn(in + i, out + i, ctx->keys, ctx->hook, ctx->word_hook);
    }
    return 0;
}

int EcbEncrypt(EcbContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    /* The argument is evaluated before ecb_run can check ctx, hence the test here. */
    return ecb_run(ctx, ctx ? ctx->encrypt : NULL, in, out, len);
}

int EcbDecrypt(EcbContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    return ecb_run(ctx, ctx ? ctx->decrypt : NULL, in, out, len);
}

void EcbFree(EcbContext *ctx)
{
    if (ctx) {
        xoq_gost_free_buffer(&ctx->keys, xoq_gost_keys_len(ctx->alg));
    }
}

static int cbc_setup(const gost_cipher *cipher, const uint8_t *key, CbcContext *ctx,
                     const uint8_t *iv, size_t m, ByteTraceHook hook, WordTraceHook word_hook)
{
    const size_t n = cipher->block_len;
    /* The register may be longer than a block but must be a multiple of it. With 16-byte blocks, m
       = 32 chains each block with the ciphertext two blocks back. */
    if (!ctx || !key || !iv || m == 0 || m % n != 0) {
        return -1;
    }
    /* Zeroing first lets CbcFree run after a partial failure, since buffers not yet allocated are
       NULL. The tag and both lengths are set before any allocation because CbcFree takes its wipe
       sizes from them. */
    memset(ctx, 0, sizeof(*ctx));
    ctx->alg = cipher->alg;
    ctx->block_len = n;
    ctx->m = m;
    ctx->iv = gost_alloc(m);
    ctx->shift = gost_alloc(m);
    ctx->reg = gost_alloc(m);
    ctx->block = gost_alloc(n);
    /* Key material is made only once all four buffers exist. */
    if (!ctx->iv || !ctx->shift || !ctx->reg || !ctx->block ||
        xoq_gost_make_keys(cipher, key, &ctx->keys) != 0) {
        CbcFree(ctx);
        return -1;
    }
    memcpy(ctx->iv, iv, m);
    ctx->hook = hook;
    ctx->word_hook = word_hook;
    ctx->encrypt = cipher->encrypt;
    ctx->decrypt = cipher->decrypt;
    return 0;
}

int CbcSetup_14(const uint8_t *key, CbcContext *ctx, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook)
{
    return cbc_setup(&xoq_gost_kuznyechik, key, ctx, iv, m, hook, word_hook);
}

int CbcSetup_89(const uint8_t *key, CbcContext *ctx, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook)
{
    return cbc_setup(&xoq_gost_magma, key, ctx, iv, m, hook, word_hook);
}

static int cbc_ready(const CbcContext *ctx, const uint8_t *in, const uint8_t *out, size_t len)
{
    return ctx && ctx->keys && in && out && len != 0 && len % ctx->block_len == 0;
}

/* R := LSB_(m-n)(R) || c. */
static void cbc_shift(CbcContext *ctx, const uint8_t *c)
{
    /* With m = 32 and n = 16, bytes 16 to 31 move to the front and c fills the second half; with m
       = n the register simply becomes c. The new value is built in shift because its source lies
       inside reg. */
    const size_t n = ctx->block_len;
    ConcatShift(ctx->reg + n, ctx->m - n, c, ctx->shift, ctx->m);
    memcpy(ctx->reg, ctx->shift, ctx->m);
}

int CbcEncrypt(CbcContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    if (!cbc_ready(ctx, in, out, len)) {
        return -1;
    }
    const size_t n = ctx->block_len;
    memcpy(ctx->reg, ctx->iv, ctx->m);
    for (size_t i = 0; i < len; i += n) {
        /* The XOR goes to a separate block, so the input stays unchanged and out may be the same
           buffer as in. */
        for (size_t j = 0; j < n; j++) {
            ctx->block[j] = in[i + j] ^ ctx->reg[j];
        }
        (void)ctx->encrypt(ctx->block, out + i, ctx->keys, ctx->hook, ctx->word_hook);
        cbc_shift(ctx, out + i);
    }
    return 0;
}

int CbcDecrypt(CbcContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    if (!cbc_ready(ctx, in, out, len)) {
        return -1;
    }
    const size_t n = ctx->block_len;
    /* Sized for the larger block, so it also holds the 8-byte blocks of Magma. */
    uint8_t cipher_block[kBlockLen14];
    memcpy(ctx->reg, ctx->iv, ctx->m);
    for (size_t i = 0; i < len; i += n) {
        memcpy(cipher_block, in + i, n); /* kept for the register: out may be in */
        (void)ctx->decrypt(cipher_block, ctx->block, ctx->keys, ctx->hook, ctx->word_hook);
        /* Plaintext needs the register as it was before this block's ciphertext enters, so the
           shift comes after the XOR. */
        for (size_t j = 0; j < n; j++) {
            out[i + j] = ctx->block[j] ^ ctx->reg[j];
        }
        cbc_shift(ctx, cipher_block);
    }
    return 0;
}

void CbcFree(CbcContext *ctx)
{
    if (!ctx) {
        return;
    }
    /* Freed pointers become NULL, so a second call does nothing and later runs are refused by
       cbc_ready. */
    xoq_gost_free_buffer(&ctx->keys, xoq_gost_keys_len(ctx->alg));
    xoq_gost_free_buffer(&ctx->iv, ctx->m);
    xoq_gost_free_buffer(&ctx->shift, ctx->m);
    xoq_gost_free_buffer(&ctx->reg, ctx->m);
    xoq_gost_free_buffer(&ctx->block, ctx->block_len);
}
