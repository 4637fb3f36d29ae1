/* KMAC128 and KMAC256 with their XOF forms (SP 800-185 section 4). */
#include "sp800_185_internal.h"

/* Computes a keyed hash by running cSHAKE under the function name KMAC: the encoded key fills
   padded blocks of its own, the message follows, and the output length is absorbed last. Callers
   initialize, update any number of times, finalize, and in the XOF form (L = 0) squeeze
   afterwards; kmac_once chains the first three. Lengths are in bits, while the rate is in bytes. */
static const uint8_t kKmacName[] = {'K', 'M', 'A', 'C'};

static int kmac_init(kmac_context *ctx, uint32_t rate, const uint8_t *K, uint64_t K_len, uint64_t L,
                     const uint8_t *S, uint64_t S_len)
{
    if (xoq_sp185_cshake_init(&ctx->cshake, rate, L, kKmacName, 8 * sizeof(kKmacName), S, S_len)) {
        return 1;
    }
    ctx->output_length = L;
    keccak_sponge *sponge = &ctx->cshake.sponge;
    /* bytepad(encode_string(K), rate): the pad starts a block because cSHAKE's set-up ended one */
    xoq_sp185_absorb_left(sponge, rate);
    /* A 256-bit key at rate 168 makes 2 bytes of left_encode(168), 3 of left_encode(256) and 32 of
       key; zeros fill the other 131, so the message starts on a fresh block. */
    xoq_sp185_absorb_string(sponge, K, K_len);
    xoq_sp185_zero_pad(sponge);
    return 0;
}

static int kmac_update(kmac_context *ctx, const uint8_t *data, uint64_t len)
{
    /* Whole bytes only, because the length encoding added by kmac_final must follow the message on
       a byte boundary. */
    if (len % 8 != 0) {
        return 1;
    }
    return xoq_sp185_cshake_update(&ctx->cshake, data, len);
}

static int kmac_final(kmac_context *ctx, uint8_t *out)
{
    /* xoq_sp185_absorb_right cannot report a refusal, so the phase is checked before it. */
    if (ctx->cshake.phase != SP800_185_ABSORBING) {
        return 1;
    }
    /* L is part of the hashed input, so a shorter L gives a different output, not a prefix of the
       longer one. */
    xoq_sp185_absorb_right(&ctx->cshake.sponge, ctx->output_length);
    return xoq_sp185_cshake_final(&ctx->cshake, out);
}

static int kmac_once(uint32_t rate, const uint8_t *K, uint64_t K_len, const uint8_t *in,
                     uint64_t in_len, uint8_t *out, uint64_t L, const uint8_t *S, uint64_t S_len)
{
    kmac_context ctx;
    /* L = 0 is refused because this call offers no later squeeze. */
    if (L == 0 || kmac_init(&ctx, rate, K, K_len, L, S, S_len) || kmac_update(&ctx, in, in_len) ||
        kmac_final(&ctx, out)) {
        return 1;
    }
    return 0;
}

int kmac128_init(kmac_context *ctx, const uint8_t *K, uint64_t K_len, uint64_t L, const uint8_t *S,
                 uint64_t S_len)
{
    return kmac_init(ctx, SP185_RATE_128, K, K_len, L, S, S_len);
}

int kmac256_init(kmac_context *ctx, const uint8_t *K, uint64_t K_len, uint64_t L, const uint8_t *S,
                 uint64_t S_len)
{
    return kmac_init(ctx, SP185_RATE_256, K, K_len, L, S, S_len);
}

int kmac128_update(kmac_context *ctx, const uint8_t *data, uint64_t len)
{
    return kmac_update(ctx, data, len);
}

int kmac256_update(kmac_context *ctx, const uint8_t *data, uint64_t len)
{
    return kmac_update(ctx, data, len);
}

int kmac128_final(kmac_context *ctx, uint8_t *out)
{
    return kmac_final(ctx, out);
}

int kmac256_final(kmac_context *ctx, uint8_t *out)
{
    return kmac_final(ctx, out);
}

int kmac128_squeeze(kmac_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_cshake_squeeze(&ctx->cshake, out, len);
}

int kmac256_squeeze(kmac_context *ctx, uint8_t *out, uint64_t len)
{
    return xoq_sp185_cshake_squeeze(&ctx->cshake, out, len);
}

int kmac128(const uint8_t *K, uint64_t K_len, const uint8_t *in, uint64_t in_len, uint8_t *out,
            uint64_t L, const uint8_t *S, uint64_t S_len)
{
    return kmac_once(SP185_RATE_128, K, K_len, in, in_len, out, L, S, S_len);
}

int kmac256(const uint8_t *K, uint64_t K_len, const uint8_t *in, uint64_t in_len, uint8_t *out,
            uint64_t L, const uint8_t *S, uint64_t S_len)
{
    return kmac_once(SP185_RATE_256, K, K_len, in, in_len, out, L, S, S_len);
}
