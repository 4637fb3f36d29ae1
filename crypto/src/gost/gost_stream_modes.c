/* CFB, OFB and CTR of GOST R 34.13-2015: segment-wise modes whose register carries over between
 * calls; a partial final segment finishes the context (s becomes 0). */
#include <string.h>

#include "gost_modes_internal.h"

/* Shared by CFB and OFB. s is the segment size in bytes, from 1 to the block length n, and m is
   the register size, a nonzero multiple of n; iv must supply m bytes. Bad arguments return -1 with
   ctx untouched, while a later failure releases what was allocated. */
static int feedback_setup(const gost_cipher *cipher, const uint8_t *key, CfbContext *ctx, size_t s,
                          const uint8_t *iv, size_t m, ByteTraceHook hook, WordTraceHook word_hook)
{
    const size_t n = cipher->block_len;
    if (!ctx || !key || !iv || s < 1 || s > n || m == 0 || m % n != 0) {
        return -1;
    }
    /* Zeroing comes first so that CfbFree can run on a half-built context. alg, m and block_len
       are set before the allocations because CfbFree takes the buffer lengths from them. */
    memset(ctx, 0, sizeof(*ctx));
    ctx->alg = cipher->alg;
    ctx->m = m;
    ctx->block_len = n;
    ctx->reg = gost_alloc(m);
    ctx->y = gost_alloc(n);
    ctx->shift = gost_alloc(m);
    if (!ctx->reg || !ctx->y || !ctx->shift || xoq_gost_make_keys(cipher, key, &ctx->keys) != 0) {
        CfbFree(ctx);
        return -1;
    }
    memcpy(ctx->reg, iv, m);
    /* Set only once everything else has succeeded. After a failed allocation or key setup s is
       still 0, which feedback_ready refuses. */
    ctx->s = s;
    ctx->hook = hook;
    ctx->word_hook = word_hook;
    ctx->encrypt = cipher->encrypt;
    ctx->decrypt = cipher->decrypt;
    return 0;
}

int CfbSetup_14(const uint8_t *key, CfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook)
{
    return feedback_setup(&xoq_gost_kuznyechik, key, ctx, s, iv, m, hook, word_hook);
}

int CfbSetup_89(const uint8_t *key, CfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook)
{
    return feedback_setup(&xoq_gost_magma, key, ctx, s, iv, m, hook, word_hook);
}

int OfbSetup_14(const uint8_t *key, OfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook)
{
    return feedback_setup(&xoq_gost_kuznyechik, key, ctx, s, iv, m, hook, word_hook);
}

int OfbSetup_89(const uint8_t *key, OfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook)
{
    return feedback_setup(&xoq_gost_magma, key, ctx, s, iv, m, hook, word_hook);
}

/* Gate for both feedback modes. s is 0 after a failed setup or once a partial segment has ended
   the message, so further data is rejected until a new setup. Empty input is an error too. */
static int feedback_ready(const CfbContext *ctx, const uint8_t *in, const uint8_t *out, size_t len)
{
    return ctx && ctx->keys && ctx->s != 0 && in && out && len != 0;
}

/* R := LSB_(m-k)(R) || fed (k bytes). */
static void shift_register(CfbContext *ctx, const uint8_t *fed, size_t k)
{
    /* With m = 32 and k = 16, bytes 16..31 move to the front and the 16 fed bytes fill the rear.
       The result is built in the scratch buffer and then copied back. */
    ConcatShift(ctx->reg + k, ctx->m - k, fed, ctx->shift, ctx->m);
    memcpy(ctx->reg, ctx->shift, ctx->m);
}

/* Y = E(MSB_n(R)). */
static void next_gamma(CfbContext *ctx)
{
    (void)ctx->encrypt(ctx->reg, ctx->y, ctx->keys, ctx->hook, ctx->word_hook);
}

static int cfb_run(CfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len, int encrypt)
{
    if (!feedback_ready(ctx, in, out, len)) {
        return -1;
    }
    /* Sized for the larger of the two blocks, so it holds a segment of either cipher. */
    uint8_t segment[kBlockLen14];
    for (size_t i = 0; i < len; i += ctx->s) {
        /* For len = 20 and s = 16 the loop takes 16 bytes, then a final 4, and those 4 finish the
           context. To continue over several calls, each one except the last must pass a multiple
           of s. */
        size_t r = len - i < ctx->s ? len - i : ctx->s;
        next_gamma(ctx);
        if (!encrypt) {
            memcpy(segment, in + i, r); /* the ciphertext feeds back; out may be in */
        }
        for (size_t j = 0; j < r; j++) {
            out[i + j] = in[i + j] ^ ctx->y[j];
        }
        /* When encrypting, the ciphertext exists only after the XOR, so it is picked up from out
           here. */
        if (encrypt) {
            memcpy(segment, out + i, r);
        }
        /* The break must follow the zeroing at once: the loop advances by ctx->s, and with a step
           of 0 it would never end. */
        if (r < ctx->s) {
            ctx->s = 0;
            break;
        }
        shift_register(ctx, segment, r);
    }
    return 0;
}

int CfbEncrypt(CfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    return cfb_run(ctx, in, out, len, 1);
}

int CfbDecrypt(CfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    return cfb_run(ctx, in, out, len, 0);
}

/* The gamma depends on the key and the register, never on the data, so this one routine serves
   both directions and may work in place. */
int OfbCrypt(OfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    if (!feedback_ready(ctx, in, out, len)) {
        return -1;
    }
    for (size_t i = 0; i < len; i += ctx->s) {
        size_t r = len - i < ctx->s ? len - i : ctx->s;
        next_gamma(ctx);
        /* OFB feeds back the whole cipher block even when s is smaller, unlike CFB, which feeds
           back just s bytes of ciphertext. shift_register leaves y unchanged, so the XOR below can
           still use it. */
        shift_register(ctx, ctx->y, ctx->block_len);
        for (size_t j = 0; j < r; j++) {
            out[i + j] = in[i + j] ^ ctx->y[j];
        }
        if (r < ctx->s) {
            ctx->s = 0;
            break;
        }
    }
    return 0;
}

int OfbEncrypt(OfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    return OfbCrypt(ctx, in, out, len);
}

int OfbDecrypt(OfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    return OfbCrypt(ctx, in, out, len);
}

/* Takes all buffer lengths from the context, so alg, m and block_len must not change after setup.
   A null ctx is ignored. */
void CfbFree(CfbContext *ctx)
{
    if (!ctx) {
        return;
    }
    xoq_gost_free_buffer(&ctx->keys, xoq_gost_keys_len(ctx->alg));
    xoq_gost_free_buffer(&ctx->reg, ctx->m);
    xoq_gost_free_buffer(&ctx->y, ctx->block_len);
    xoq_gost_free_buffer(&ctx->shift, ctx->m);
}

void OfbFree(OfbContext *ctx)
{
    CfbFree(ctx);
}

/* s is the number of gamma bytes used from each encrypted counter block and cannot exceed the
   block length. As in feedback_setup, s is stored last, so a context whose setup failed is refused
   by CtrCrypt. */
static int ctr_setup(const gost_cipher *cipher, const uint8_t *key, const uint8_t *iv, size_t s,
                     CtrContext *ctx, ByteTraceHook hook, WordTraceHook word_hook)
{
    const size_t n = cipher->block_len;
    if (!ctx || !key || !iv || s > n) {
        return -1;
    }
    memset(ctx, 0, sizeof(*ctx));
    ctx->alg = cipher->alg;
    ctx->block_len = n;
    ctx->counter = gost_alloc(n);
    ctx->y = gost_alloc(n);
    if (!ctx->counter || !ctx->y || xoq_gost_make_keys(cipher, key, &ctx->keys) != 0) {
        CtrFree(ctx);
        return -1;
    }
    /* The IV fills just the leading half of the counter: 8 bytes for Kuznyechik, 4 for Magma.
       Counting starts at the other end. */
    memcpy(ctx->counter, iv, n / 2);
    ctx->s = s;
    ctx->hook = hook;
    ctx->word_hook = word_hook;
    ctx->encrypt = cipher->encrypt;
    return 0;
}

int CtrSetup_14(const uint8_t *key, const uint8_t *iv, size_t s, CtrContext *ctx,
                ByteTraceHook hook, WordTraceHook word_hook)
{
    return ctr_setup(&xoq_gost_kuznyechik, key, iv, s, ctx, hook, word_hook);
}

int CtrSetup_89(const uint8_t *key, const uint8_t *iv, size_t s, CtrContext *ctx,
                ByteTraceHook hook, WordTraceHook word_hook)
{
    return ctr_setup(&xoq_gost_magma, key, iv, s, ctx, hook, word_hook);
}

/* Encrypts and decrypts alike, since both XOR the same gamma. The block cipher is run forward in
   either direction, which is why ctr_setup stores no decrypt function. */
int CtrCrypt(CtrContext *ctx, const uint8_t *in, uint8_t *out, size_t len)
{
    if (!ctx || !ctx->keys || ctx->s == 0 || !in || !out || len == 0) {
        return -1;
    }
    for (size_t i = 0; i < len; i += ctx->s) {
        size_t r = len - i < ctx->s ? len - i : ctx->s;
        (void)ctx->encrypt(ctx->counter, ctx->y, ctx->keys, ctx->hook, ctx->word_hook);
        for (size_t j = 0; j < r; j++) {
            out[i + j] = in[i + j] ^ ctx->y[j];
        }
        /* The counter moves by one per segment, not per block of data: with s = 1, each byte costs
           a full encryption. */
        CounterIncrement(ctx->counter, ctx->block_len);
        if (r < ctx->s) {
            ctx->s = 0;
            break;
        }
    }
    return 0;
}

void CtrFree(CtrContext *ctx)
{
    if (!ctx) {
        return;
    }
    xoq_gost_free_buffer(&ctx->keys, xoq_gost_keys_len(ctx->alg));
    xoq_gost_free_buffer(&ctx->counter, ctx->block_len);
    xoq_gost_free_buffer(&ctx->y, ctx->block_len);
}
