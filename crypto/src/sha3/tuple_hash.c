/* TupleHash128 and TupleHash256 with their XOF forms (SP 800-185 section 5). */
#include "sp800_185_internal.h"

/* Hashes a sequence of byte strings so that the boundaries between them count, by running cSHAKE
   under the function name TupleHash. Each element is absorbed with its length in front, over any
   number of updates, and the final step adds the output length before finishing cSHAKE. The cSHAKE
   context holds the sponge and phase that the steps share, while output_length waits beside it for
   the final step. Lengths are in bits. */
static const uint8_t kTupleName[] = {'T', 'u', 'p', 'l', 'e', 'H', 'a', 's', 'h'};

static int tuple_init(tuple_hash_context *ctx, uint32_t rate, uint64_t L, const uint8_t *S,
                      uint64_t S_len)
{
    if (xoq_sp185_cshake_init(&ctx->cshake, rate, L, kTupleName, 8 * sizeof(kTupleName), S,
                              S_len)) {
        return 1;
    }
    ctx->output_length = L;
    return 0;
}

static int tuple_update(tuple_hash_context *ctx, const tuple_element *elements, size_t count)
{
    /* The absorb helpers return nothing, so a wrong phase has to be caught here. */
    if (ctx->cshake.phase != SP800_185_ABSORBING) {
        return 1;
    }
    for (size_t i = 0; i < count; i++) {
        if (elements[i].length % 8 != 0) {
            return 1;
        }
        /* The length prefix separates ("ab", "c") from ("a", "bc"): 01 10 a b 01 08 c against 01
           08 a 01 10 b c. An empty element still adds 01 00, while a count of 0 adds nothing. */
        xoq_sp185_absorb_string(&ctx->cshake.sponge, elements[i].data, elements[i].length);
    }
    return 0;
}

static int tuple_final(tuple_hash_context *ctx, uint8_t *out)
{
    if (ctx->cshake.phase != SP800_185_ABSORBING) {
        return 1;
    }
    /* L is hashed too, so outputs of different lengths are unrelated; L = 0 gives the XOF form. */
    xoq_sp185_absorb_right(&ctx->cshake.sponge, ctx->output_length);
    return xoq_sp185_cshake_final(&ctx->cshake, out);
}

static int tuple_once(uint32_t rate, const tuple_element *elements, size_t count, uint8_t *out,
                      uint64_t L, const uint8_t *S, uint64_t S_len)
{
    tuple_hash_context ctx;
    /* The calls run left to right and stop at the first refusal; L = 0 is refused since no squeeze
       can follow here. */
    if (L == 0 || tuple_init(&ctx, rate, L, S, S_len) || tuple_update(&ctx, elements, count) ||
        tuple_final(&ctx, out)) {
        return 1;
    }
    return 0;
}

int tuple_hash128_init(tuple_hash_context *ctx, uint64_t L, const uint8_t *S, uint64_t S_len)
{
    return tuple_init(ctx, SP185_RATE_128, L, S, S_len);
}

int tuple_hash256_init(tuple_hash_context *ctx, uint64_t L, const uint8_t *S, uint64_t S_len)
{
    return tuple_init(ctx, SP185_RATE_256, L, S, S_len);
}

int tuple_hash128_update(tuple_hash_context *ctx, const tuple_element *elements, size_t count)
{
    return tuple_update(ctx, elements, count);
}

int tuple_hash256_update(tuple_hash_context *ctx, const tuple_element *elements, size_t count)
{
    return tuple_update(ctx, elements, count);
}

int tuple_hash128_final(tuple_hash_context *ctx, uint8_t *out)
{
    return tuple_final(ctx, out);
}

int tuple_hash256_final(tuple_hash_context *ctx, uint8_t *out)
{
    return tuple_final(ctx, out);
}

int tuple_hash128_squeeze(tuple_hash_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_cshake_squeeze(&ctx->cshake, out, len);
}

int tuple_hash256_squeeze(tuple_hash_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_cshake_squeeze(&ctx->cshake, out, len);
}

int tuple_hash128(const tuple_element *elements, size_t count, uint8_t *out, uint64_t L,
                  const uint8_t *S, uint64_t S_len)
{
    return tuple_once(SP185_RATE_128, elements, count, out, L, S, S_len);
}

int tuple_hash256(const tuple_element *elements, size_t count, uint8_t *out, uint64_t L,
                  const uint8_t *S, uint64_t S_len)
{
    return tuple_once(SP185_RATE_256, elements, count, out, L, S, S_len);
}
