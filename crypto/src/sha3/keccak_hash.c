/* The incremental hash interface (lengths in bits) and the fixed FIPS 202 functions, both over
 * the 24-round sponge. */
#include "xoq_keccak.h"

int Keccak_HashInitialize(Keccak_HashContext *ctx, uint32_t rate, uint32_t capacity,
                          uint32_t output_bits, uint8_t delimited_suffix)
{
    if (delimited_suffix == 0) {
        return 1;
    }
    if (keccak_sponge_init(&ctx->sponge, rate, capacity) != 0) {
        return 1;
    }
    ctx->fixed_output_length = output_bits;
    ctx->delimited_suffix = delimited_suffix;
    return 0;
}

/* A trailing partial byte is folded into the suffix: its data bits come first, then the
 * suffix's bits. When the two no longer fit one byte, the full low byte is absorbed at once. */
int Keccak_HashUpdate(Keccak_HashContext *ctx, const uint8_t *data, uint64_t length_bits)
{
    const uint64_t whole = length_bits / 8;
    const unsigned extra = (unsigned)(length_bits % 8);
    if (keccak_sponge_absorb(&ctx->sponge, data, whole) != 0) {
        return 1;
    }
    if (extra == 0) {
        return 0;
    }
    const uint16_t v = (uint16_t)(data[whole] | ((uint16_t)ctx->delimited_suffix << extra));
    if (v < 256) {
        ctx->delimited_suffix = (uint8_t)v;
        return 0;
    }
    const uint8_t low = (uint8_t)(v & 0xFF);
    if (keccak_sponge_absorb(&ctx->sponge, &low, 1) != 0) {
        return 1;
    }
    ctx->delimited_suffix = (uint8_t)(v >> 8);
    return 0;
}

int Keccak_HashFinal(Keccak_HashContext *ctx, uint8_t *out)
{
    if (keccak_sponge_absorb_last_bits(&ctx->sponge, ctx->delimited_suffix) != 0) {
        return 1;
    }
    return keccak_sponge_squeeze(&ctx->sponge, out, ctx->fixed_output_length / 8);
}

int Keccak_HashSqueeze(Keccak_HashContext *ctx, uint8_t *out, uint64_t length_bits)
{
    if (length_bits % 8 != 0) {
        return 1;
    }
    return keccak_sponge_squeeze(&ctx->sponge, out, length_bits / 8);
}

/* With these fixed parameters keccak_sponge_run cannot refuse. */
static int fixed(uint32_t rate, uint8_t suffix, const uint8_t *input, uint64_t input_length,
                 uint8_t *out, uint64_t output_length)
{
    return keccak_sponge_run(rate, 1600 - rate, input, input_length, suffix, out, output_length);
}

int keccak_sha3_224(uint8_t *out, const uint8_t *input, uint64_t input_length)
{
    return fixed(1152, KECCAK_SUFFIX_SHA3, input, input_length, out, 28);
}

int keccak_sha3_256(uint8_t *out, const uint8_t *input, uint64_t input_length)
{
    return fixed(1088, KECCAK_SUFFIX_SHA3, input, input_length, out, 32);
}

int keccak_sha3_384(uint8_t *out, const uint8_t *input, uint64_t input_length)
{
    return fixed(832, KECCAK_SUFFIX_SHA3, input, input_length, out, 48);
}

int keccak_sha3_512(uint8_t *out, const uint8_t *input, uint64_t input_length)
{
    return fixed(576, KECCAK_SUFFIX_SHA3, input, input_length, out, 64);
}

int keccak_shake128(uint8_t *out, uint64_t output_length, const uint8_t *input,
                    uint64_t input_length)
{
    return fixed(1344, KECCAK_SUFFIX_SHAKE, input, input_length, out, output_length);
}

int keccak_shake256(uint8_t *out, uint64_t output_length, const uint8_t *input,
                    uint64_t input_length)
{
    return fixed(1088, KECCAK_SUFFIX_SHAKE, input, input_length, out, output_length);
}
