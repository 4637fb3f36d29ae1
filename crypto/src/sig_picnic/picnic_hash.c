/* The Keccak instances behind every Picnic hash. */
#include "picnic_hash.h"

#include <stdio.h>
#include <string.h>

void HashInit(xoq_picnic_hash_t *ctx, const picnic_param_record *params, uint8_t prefix)
{
    /* Rate and capacity add up to Keccak's 1600-bit state: 1344 + 256 for SHAKE128, 1088 + 512 for
       SHAKE256. The output length 0 leaves the amount of output to HashSqueeze. */
    int rc = params->state_bits == 128
                 ? Keccak_HashInitialize(&ctx->keccak, 1344, 256, 0, KECCAK_SUFFIX_SHAKE)
                 : Keccak_HashInitialize(&ctx->keccak, 1088, 512, 0, KECCAK_SUFFIX_SHAKE);
    ctx->failed = rc != 0;
    if (prefix != PICNIC_HASH_NO_PREFIX) {
        HashUpdate(ctx, &prefix, 1);
    }
}

void HashUpdate(xoq_picnic_hash_t *ctx, const uint8_t *data, size_t len)
{
    if (ctx->failed || len == 0) {
        return;
    }
    /* Keccak counts in bits; the length is widened first so that the product does not overflow
       where size_t has 32 bits. */
    int rc = Keccak_HashUpdate(&ctx->keccak, data, (uint64_t)len * 8);
    if (rc != 0) {
        /* a signature over a partly absorbed input would be wrong, so the whole call fails */
        fprintf(stderr, "%s: Keccak_HashUpdate failed (returned %d)\n", "HashUpdate", rc);
        ctx->failed = 1;
    }
}

void xoq_picnic_hash_update_u16(xoq_picnic_hash_t *ctx, uint16_t value)
{
    uint8_t le[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
    HashUpdate(ctx, le, sizeof le);
}

void HashFinal(xoq_picnic_hash_t *ctx)
{
    if (ctx->failed) {
        return;
    }
    /* HashInit set the output length to 0, so no digest is written here and this byte only
       supplies a pointer. */
    uint8_t none = 0;
    int rc = Keccak_HashFinal(&ctx->keccak, &none);
    if (rc != 0) {
        fprintf(stderr, "%s: Keccak_HashFinal failed (returned %d)\n", "HashFinal", rc);
        ctx->failed = 1;
    }
}

int HashSqueeze(xoq_picnic_hash_t *ctx, uint8_t *out, size_t len)
{
    if (!ctx->failed) {
        int rc = Keccak_HashSqueeze(&ctx->keccak, out, (uint64_t)len * 8);
        if (rc != 0) {
            fprintf(stderr, "%s: Keccak_HashSqueeze failed (returned %d)\n", "HashSqueeze", rc);
            ctx->failed = 1;
        }
    }
    /* The state may have absorbed the private key, so it is wiped after a failure too; the failed
       flag lies outside it and survives for the return value. */
    explicit_bzero(&ctx->keccak, sizeof ctx->keccak);
    return ctx->failed ? -1 : 0;
}
