/* ParallelHash128 and ParallelHash256 with their XOF forms (SP 800-185 section 6). The leaves
 * are hashed one after another through a single leaf sponge. */
#include "sp800_185_internal.h"

/* encode_string("ParallelHash"): left_encode(96) and the name. */
static const uint8_t kEncodedName[] = {0x01, 0x60, 'P', 'a', 'r', 'a', 'l',
                                       'l',  'e',  'l', 'H', 'a', 's', 'h'};

static uint32_t rate_of(const parallel_hash_context *ctx)
{
    /* The sponge keeps its rate in bits; the SP185 constants are in bytes. */
    return ctx->final.rate / 8;
}

/* A leaf's chaining value is 256 bits (128 variant) or 512 bits (256 variant). */
static uint32_t leaf_output_bytes(uint32_t rate)
{
    return rate == SP185_RATE_128 ? 32 : 64;
}

/* Ends the open leaf as plain SHAKE and feeds its chaining value to the outer sponge. Leaves must
   close in message order, as the outer hash absorbs their values in sequence. */
static void close_leaf(parallel_hash_context *ctx)
{
    uint8_t chain[64];
    uint32_t n = leaf_output_bytes(rate_of(ctx));
    xoq_sp185_pad(&ctx->leaf, KECCAK_SUFFIX_SHAKE);
    (void)keccak_sponge_squeeze(&ctx->leaf, chain, n);
    xoq_sp185_absorb(&ctx->final, chain, n);
    /* Zero also means that no leaf is open, which makes fill_leaf initialize the leaf sponge for
       the next block. */
    ctx->leaf_count = 0;
}

static int ph_init(parallel_hash_context *ctx, uint32_t rate, uint64_t B, uint64_t L,
                   const uint8_t *S, uint64_t S_len)
{
    /* B is in bytes and must be a power of two, at least 8: 64 & 63 is 0 and passes, 24 & 23 is 16
       and is refused. */
    if (B < 8 || (B & (B - 1)) != 0 ||
        keccak_sponge_init(&ctx->final, rate * 8, 1600 - rate * 8) != 0) {
        return 1;
    }
    ctx->fixed_output_length = L;
    ctx->block_length = B;
    ctx->leaf_count = 0;
    ctx->total_bits = 0;
    ctx->phase = SP800_185_ABSORBING;
    /* The cSHAKE prefix is built step by step here: the rate, the encoded name and S, padded to
       whole blocks, then B at the start of the next block. */
    xoq_sp185_absorb_left(&ctx->final, rate);
    xoq_sp185_absorb(&ctx->final, kEncodedName, sizeof(kEncodedName));
    xoq_sp185_absorb_string(&ctx->final, S, S_len);
    xoq_sp185_zero_pad(&ctx->final);
    xoq_sp185_absorb_left(&ctx->final, B);
    return 0;
}

/* Adds up to B - leaf_count bytes to the open leaf (opening one when none is) and returns how
 * many it took; a full leaf is closed. */
static uint64_t fill_leaf(parallel_hash_context *ctx, const uint8_t *data, uint64_t bytes)
{
    if (ctx->leaf_count == 0) {
        uint32_t r = rate_of(ctx);
        if (keccak_sponge_init(&ctx->leaf, r * 8, 1600 - r * 8) != 0) {
            return bytes; /* cannot happen: the rate passed init already */
        }
    }
    /* With B = 64, 50 bytes in the leaf and 30 offered, 14 are taken and the leaf closes;
       ph_update passes the other 16 to a new one. */
    uint64_t take = ctx->block_length - ctx->leaf_count;
    if (take > bytes) {
        take = bytes;
    }
    xoq_sp185_absorb(&ctx->leaf, data, take);
    ctx->leaf_count += take;
    if (ctx->leaf_count == ctx->block_length) {
        close_leaf(ctx);
    }
    return take;
}

static int ph_update(parallel_hash_context *ctx, const uint8_t *data, uint64_t len)
{
    if (ctx->phase != SP800_185_ABSORBING || len % 8 != 0) {
        return 1;
    }
    /* ph_final derives the number of leaves from this total, so it must count every accepted bit. */
    ctx->total_bits += len;
    for (uint64_t bytes = len / 8; bytes > 0;) {
        uint64_t took = fill_leaf(ctx, data, bytes);
        data += took;
        bytes -= took;
    }
    return 0;
}

static int ph_final(parallel_hash_context *ctx, uint8_t *out)
{
    if (ctx->phase != SP800_185_ABSORBING) {
        return 1;
    }
    /* Full leaves were closed in fill_leaf, so only a partial one can be left; an empty message
       has none. */
    if (ctx->leaf_count) {
        close_leaf(ctx);
    }
    uint64_t bytes = ctx->total_bits / 8;
    /* Rounds up to count the partial leaf: 130 bytes at B = 64 give (130 + 63) / 64 = 3, and an
       empty message gives 0. */
    uint64_t n = (bytes + ctx->block_length - 1) / ctx->block_length;
    xoq_sp185_absorb_right(&ctx->final, n);
    xoq_sp185_absorb_right(&ctx->final, ctx->fixed_output_length);
    xoq_sp185_pad(&ctx->final, KECCAK_SUFFIX_CSHAKE);
    /* Set before the squeeze below, which refuses any other phase. */
    ctx->phase = SP800_185_SQUEEZING;
    /* A fixed length is written out at once and later squeezes are refused. With L = 0, out is not
       touched and the phase stays open for the squeeze functions. */
    if (ctx->fixed_output_length) {
        (void)xoq_sp185_squeeze(&ctx->final, &ctx->phase, out, ctx->fixed_output_length);
        ctx->phase = SP800_185_FINISHED;
    }
    return 0;
}

static int ph_once(uint32_t rate, const uint8_t *in, uint64_t in_len, uint64_t B, uint8_t *out,
                   uint64_t L, const uint8_t *S, uint64_t S_len)
{
    parallel_hash_context ctx;
    /* L = 0 is refused: ph_final would return without writing any output. */
    if (L == 0 || ph_init(&ctx, rate, B, L, S, S_len) || ph_update(&ctx, in, in_len) ||
        ph_final(&ctx, out)) {
        return 1;
    }
    return 0;
}

int parallel_hash128_init(parallel_hash_context *ctx, uint64_t B, uint64_t L, const uint8_t *S,
                          uint64_t S_len)
{
    return ph_init(ctx, SP185_RATE_128, B, L, S, S_len);
}

int parallel_hash256_init(parallel_hash_context *ctx, uint64_t B, uint64_t L, const uint8_t *S,
                          uint64_t S_len)
{
    return ph_init(ctx, SP185_RATE_256, B, L, S, S_len);
}

int parallel_hash128_update(parallel_hash_context *ctx, const uint8_t *data, uint64_t len)
{
    return ph_update(ctx, data, len);
}

int parallel_hash256_update(parallel_hash_context *ctx, const uint8_t *data, uint64_t len)
{
    return ph_update(ctx, data, len);
}

int parallel_hash128_final(parallel_hash_context *ctx, uint8_t *out)
{
    return ph_final(ctx, out);
}

int parallel_hash256_final(parallel_hash_context *ctx, uint8_t *out)
{
    return ph_final(ctx, out);
}

int parallel_hash128_squeeze(parallel_hash_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_squeeze(&ctx->final, &ctx->phase, out, len);
}

int parallel_hash256_squeeze(parallel_hash_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_squeeze(&ctx->final, &ctx->phase, out, len);
}

int parallel_hash128(const uint8_t *in, uint64_t in_len, uint64_t B, uint8_t *out, uint64_t L,
                     const uint8_t *S, uint64_t S_len)
{
    return ph_once(SP185_RATE_128, in, in_len, B, out, L, S, S_len);
}

int parallel_hash256(const uint8_t *in, uint64_t in_len, uint64_t B, uint8_t *out, uint64_t L,
                     const uint8_t *S, uint64_t S_len)
{
    return ph_once(SP185_RATE_256, in, in_len, B, out, L, S, S_len);
}
