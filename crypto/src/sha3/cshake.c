/* cSHAKE128 and cSHAKE256 (SP 800-185 section 3). */
#include <string.h>

#include "sp800_185_internal.h"

/* Hashes a message under a function name N and a customization string S, with all lengths counted
   in bits and the rate in bytes. Calls go init, update, final and then optionally squeeze, and the
   phase field makes update and final refuse calls out of order. Init absorbs the encoded N and S
   padded to a full block, unless both are empty, in which case the result is plain SHAKE. Bits
   that do not fill a byte wait in the context until final joins them to the suffix. The 128 and
   256 functions differ only in the rate. */
int xoq_sp185_cshake_init(cshake_context *ctx, uint32_t rate, uint64_t L, const uint8_t *N,
                          uint64_t N_len, const uint8_t *S, uint64_t S_len)
{
    if (N_len % 8 != 0 || keccak_sponge_init(&ctx->sponge, rate * 8, 1600 - rate * 8) != 0) {
        return 1;
    }
    ctx->fixed_output_length = L;
    ctx->pending_count = 0;
    ctx->pending_value = 0;
    ctx->phase = SP800_185_ABSORBING;
    ctx->empty = N_len == 0 && S_len == 0;
    if (ctx->empty) {
        return 0;
    }
    xoq_sp185_absorb_left(&ctx->sponge, rate);
    xoq_sp185_absorb_string(&ctx->sponge, N, N_len);
    xoq_sp185_absorb_string(&ctx->sponge, S, S_len);
    xoq_sp185_zero_pad(&ctx->sponge);
    return 0;
}

int xoq_sp185_cshake_update(cshake_context *ctx, const uint8_t *data, uint64_t len)
{
    /* A partial byte ends the message, since later data would have to be shifted to follow it. */
    if (ctx->phase != SP800_185_ABSORBING || ctx->pending_count != 0) {
        return 1;
    }
    uint64_t whole = len / 8;
    ctx->pending_count = (uint32_t)(len % 8);
    if (ctx->pending_count) {
        /* The leftover bits are the low ones of the last byte. For len = 13, one whole byte is
           absorbed and 5 bits are kept with mask 0x1F. */
        ctx->pending_value = data[whole] & ((1u << ctx->pending_count) - 1);
    }
    if (whole) {
        xoq_sp185_absorb(&ctx->sponge, data, whole);
    }
    return 0;
}

int xoq_sp185_cshake_final(cshake_context *ctx, uint8_t *out)
{
    if (ctx->phase != SP800_185_ABSORBING) {
        return 1;
    }
    uint32_t d = ctx->empty ? KECCAK_SUFFIX_SHAKE : KECCAK_SUFFIX_CSHAKE;
    /* The suffix follows directly above the pending bits. Six pending bits with the cSHAKE suffix
       0x04 give 0x100 plus those bits, which is too wide for one byte: the low byte is absorbed
       and 1 goes to the padding. */
    uint32_t v = ctx->pending_value | (d << ctx->pending_count);
    if (v >= 256) {
        uint8_t low = (uint8_t)v;
        xoq_sp185_absorb(&ctx->sponge, &low, 1);
        v >>= 8;
    }
    xoq_sp185_pad(&ctx->sponge, (uint8_t)v);
    /* Set before the squeeze below, which is handed the phase. */
    ctx->phase = SP800_185_SQUEEZING;
    /* With a fixed length the output is produced now and the context is finished. With a length of
       0, out is not used and the context stays ready for squeeze calls. */
    if (ctx->fixed_output_length) {
        (void)xoq_sp185_squeeze(&ctx->sponge, &ctx->phase, out, ctx->fixed_output_length);
        ctx->phase = SP800_185_FINISHED;
    }
    return 0;
}

int xoq_sp185_cshake_squeeze(cshake_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_squeeze(&ctx->sponge, &ctx->phase, out, len);
}

static int cshake_once(uint32_t rate, const uint8_t *in, uint64_t in_len, uint8_t *out, uint64_t L,
                       const uint8_t *N, uint64_t N_len, const uint8_t *S, uint64_t S_len)
{
    cshake_context ctx;
    /* A length of 0 is refused because final would write nothing and the context is then dropped.
       The chain stops at the first step that fails. */
    if (L == 0 || xoq_sp185_cshake_init(&ctx, rate, L, N, N_len, S, S_len) ||
        xoq_sp185_cshake_update(&ctx, in, in_len) || xoq_sp185_cshake_final(&ctx, out)) {
        return 1;
    }
    return 0;
}

int cshake128_init(cshake_context *ctx, uint64_t L, const uint8_t *N, uint64_t N_len,
                   const uint8_t *S, uint64_t S_len)
{
    return xoq_sp185_cshake_init(ctx, SP185_RATE_128, L, N, N_len, S, S_len);
}

int cshake256_init(cshake_context *ctx, uint64_t L, const uint8_t *N, uint64_t N_len,
                   const uint8_t *S, uint64_t S_len)
{
    return xoq_sp185_cshake_init(ctx, SP185_RATE_256, L, N, N_len, S, S_len);
}

/* Update, final and squeeze need no rate, because init has already set it in the sponge. */
int cshake128_update(cshake_context *ctx, const uint8_t *data, uint64_t len)
{
    return xoq_sp185_cshake_update(ctx, data, len);
}

int cshake256_update(cshake_context *ctx, const uint8_t *data, uint64_t len)
{
    return xoq_sp185_cshake_update(ctx, data, len);
}

int cshake128_final(cshake_context *ctx, uint8_t *out)
{
    return xoq_sp185_cshake_final(ctx, out);
}

int cshake256_final(cshake_context *ctx, uint8_t *out)
{
    return xoq_sp185_cshake_final(ctx, out);
}

int cshake128_squeeze(cshake_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_cshake_squeeze(ctx, out, len);
}

int cshake256_squeeze(cshake_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_cshake_squeeze(ctx, out, len);
}

int cshake128(const uint8_t *in, uint64_t in_len, uint8_t *out, uint64_t L, const uint8_t *N,
              uint64_t N_len, const uint8_t *S, uint64_t S_len)
{
    return cshake_once(SP185_RATE_128, in, in_len, out, L, N, N_len, S, S_len);
}

int cshake256(const uint8_t *in, uint64_t in_len, uint8_t *out, uint64_t L, const uint8_t *N,
              uint64_t N_len, const uint8_t *S, uint64_t S_len)
{
    return cshake_once(SP185_RATE_256, in, in_len, out, L, N, N_len, S, S_len);
}
