/* SHAKE256 over two concatenated inputs, without copying them together. */
#include "dil_xof.h"

#include "xoq_keccak.h"

/* Feeds two byte strings into one SHAKE256 state in order, so the 48-byte result is that of their
   concatenation; an empty input is skipped without touching its pointer. */
static int absorb(Keccak_HashContext *ctx, const uint8_t *data, size_t len)
{
    if (len == 0) {
        return 0;
    }
    /* The length is passed on in bits. */
    if ((uint64_t)len > UINT64_MAX / 8) {
        return -1;
    }
    return Keccak_HashUpdate(ctx, data, (uint64_t)len * 8) == 0 ? 0 : -1;
}

int xoq_dil_crh(uint8_t out[48], const uint8_t *a, size_t a_len, const uint8_t *b, size_t b_len)
{
    Keccak_HashContext ctx;
    if (Keccak_HashInitialize(&ctx, 1088, 512, 48 * 8, 0x1F) != 0) {
        return -1;
    }
    if (absorb(&ctx, a, a_len) != 0 || absorb(&ctx, b, b_len) != 0) {
        return -1;
    }
    return Keccak_HashFinal(&ctx, out) == 0 ? 0 : -1;
}
