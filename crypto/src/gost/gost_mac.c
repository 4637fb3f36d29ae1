/* The MAC of GOST R 34.13-2015 (a CMAC): the message may arrive in any number of updates,
 * because the last block is held back until more data or the final call shows whether it is
 * the last one. */
#include <string.h>

#include "gost_modes_internal.h"

/* Computes a MAC with either cipher over a message fed in pieces. Setup encrypts a zero block and
   doubles the result twice, giving the subkeys k1 and k2. Updates collect bytes in last_block and
   chain it into c once more data follows; the final call mixes in the subkey that fits the last
   block and writes s bytes. Calls go setup, updates, final, free, and an empty message goes
   straight to the final call because MacUpdate refuses a zero length. */
static void encrypt_block(MacContext *ctx, const uint8_t *in, uint8_t *out)
{
    (void)ctx->encrypt(in, out, ctx->keys, ctx->hook, ctx->word_hook);
}

/* out := (in << 1) XOR (B when the top bit of in was set). */
static void double_subkey(const MacContext *ctx, const uint8_t *in, uint8_t *out)
{
    const size_t n = ctx->block_len;
    /* The top bit is read before the shift loses it. For an 8-byte block, 80 00 ... 00 shifts to
       all zeros and the XOR then makes it 00 ... 00 1B. */
    int carry = in[0] & 0x80;
    memcpy(out, in, n);
    ShiftLeftOneBit(out, n);
    if (carry) {
        for (size_t i = 0; i < n; i++) {
            out[i] ^= ctx->b[i];
        }
    }
}

static int mac_setup(const gost_cipher *cipher, const uint8_t *key, size_t s, MacContext *ctx,
                     ByteTraceHook hook, WordTraceHook word_hook)
{
    const size_t n = cipher->block_len;
    if (!ctx || !key || s < 1 || s > n) {
        return -1;
    }
    memset(ctx, 0, sizeof(*ctx));
    /* MacFree reads the tag and the block length, so both are set before the first allocation that
       can fail. */
    ctx->alg = cipher->alg;
    ctx->block_len = n;
    uint8_t **buffers[] = {&ctx->k1, &ctx->k2,         &ctx->b,       &ctx->r,
                           &ctx->c,  &ctx->last_block, &ctx->scratch, &ctx->result};
    for (size_t i = 0; i < sizeof(buffers) / sizeof(buffers[0]); i++) {
        if (!(*buffers[i] = gost_alloc(n))) {
            MacFree(ctx);
            return -1;
        }
    }
    if (xoq_gost_make_keys(cipher, key, &ctx->keys) != 0) {
        MacFree(ctx);
        return -1;
    }
    /* These are the low bytes of the reduction polynomials for 128-bit and 64-bit blocks. The
       other bytes of b are zero from the allocation. */
    ctx->b[n - 1] = n == kBlockLen14 ? 0x87 : 0x1B;
    ctx->s = s;
    ctx->is_first_block = 1;
    ctx->hook = hook;
    ctx->word_hook = word_hook;
    ctx->encrypt = cipher->encrypt;
    /* Keys, hooks and the encrypt pointer must be in place by now. c is only read, so it remains
       the zero start of the chain. */
    encrypt_block(ctx, ctx->c, ctx->r); /* c is still 0^n */
    double_subkey(ctx, ctx->r, ctx->k1);
    double_subkey(ctx, ctx->k1, ctx->k2);
    return 0;
}

int MacSetup_14(const uint8_t *key, size_t s, MacContext *ctx, ByteTraceHook hook,
                WordTraceHook word_hook)
{
    return mac_setup(&xoq_gost_kuznyechik, key, s, ctx, hook, word_hook);
}

int MacSetup_89(const uint8_t *key, size_t s, MacContext *ctx, ByteTraceHook hook,
                WordTraceHook word_hook)
{
    return mac_setup(&xoq_gost_magma, key, s, ctx, hook, word_hook);
}

/* C := E(C XOR last block). */
static void absorb_held_block(MacContext *ctx)
{
    for (size_t i = 0; i < ctx->block_len; i++) {
        ctx->scratch[i] = ctx->c[i] ^ ctx->last_block[i];
    }
    encrypt_block(ctx, ctx->scratch, ctx->c);
    ctx->last_block_size = 0;
}

int MacUpdate(MacContext *ctx, const uint8_t *data, size_t len)
{
    if (!ctx || !ctx->keys || !data || len == 0) {
        return -1;
    }
    const size_t n = ctx->block_len;
    ctx->is_first_block = 0;
    while (len > 0) {
        /* A full block is absorbed only when another byte is waiting. With 16-byte blocks, 40
           bytes in one call absorb two blocks and leave 8 held. */
        if (ctx->last_block_size == n) {
            absorb_held_block(ctx);
        }
        size_t take = n - ctx->last_block_size;
        if (take > len) {
            take = len;
        }
        memcpy(ctx->last_block + ctx->last_block_size, data, take);
        ctx->last_block_size += take;
        data += take;
        len -= take;
    }
    return 0;
}

int MacFinal(MacContext *ctx, uint8_t *out)
{
    if (!ctx || !ctx->keys || !out) {
        return -1;
    }
    const size_t n = ctx->block_len;
    const int complete = ctx->last_block_size == n;
    /* Only the held bytes are copied, since last_block may still have older data behind them. With
       8 of 16 held, byte 8 becomes 0x80 and bytes 9 to 15 become zero. */
    memcpy(ctx->scratch, ctx->last_block, ctx->last_block_size);
    if (!complete) {
        ctx->scratch[ctx->last_block_size] = 0x80; /* also the whole pad of an empty message */
        memset(ctx->scratch + ctx->last_block_size + 1, 0, n - ctx->last_block_size - 1);
    }
    /* Separate subkeys keep a padded short block from giving the same MAC as a full block with
       those very bytes. */
    const uint8_t *subkey = complete ? ctx->k1 : ctx->k2;
    for (size_t i = 0; i < n; i++) {
        ctx->scratch[i] ^= ctx->c[i] ^ subkey[i];
    }
    /* The chain value and the held block are left unchanged, so a repeated call gives the same
       MAC, and a new message needs a new setup. */
    encrypt_block(ctx, ctx->scratch, ctx->result);
    memcpy(out, ctx->result, ctx->s);
    return 0;
}

void MacFree(MacContext *ctx)
{
    if (!ctx) {
        return;
    }
    const size_t n = ctx->block_len;
    xoq_gost_free_buffer(&ctx->keys, xoq_gost_keys_len(ctx->alg));
    /* This list must match the one in mac_setup: a buffer added only there would never be wiped or
       freed. */
    uint8_t **buffers[] = {&ctx->k1, &ctx->k2,         &ctx->b,       &ctx->r,
                           &ctx->c,  &ctx->last_block, &ctx->scratch, &ctx->result};
    for (size_t i = 0; i < sizeof(buffers) / sizeof(buffers[0]); i++) {
        xoq_gost_free_buffer(buffers[i], n);
    }
}
