/* The encodings of SP 800-185 section 2.3 and the sponge steps every derived function shares. */
#include "sp800_185_internal.h"

/* Turns lengths into the byte strings that the derived functions absorb, and wraps the sponge
   steps they share. An encoding is the value in big-endian bytes without leading zeros, with the
   byte count in front (left) or behind (right), so at most 9 bytes. The count is found by shifting
   until nothing is left, and zero still takes one byte. */
static size_t value_bytes(uint64_t value)
{
    size_t n = 1;
    /* Testing n < 8 first avoids a shift by 64 bits, which C leaves undefined. */
    while (n < 8 && (value >> (8 * n)) != 0) {
        n++;
    }
    return n;
}

static void put_be(uint8_t *out, uint64_t value, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        out[i] = (uint8_t)(value >> (8 * (n - 1 - i)));
    }
}

size_t left_encode(uint8_t out[9], uint64_t value)
{
    size_t n = value_bytes(value);
    out[0] = (uint8_t)n;
    put_be(out + 1, value, n);
    return n + 1;
}

/* 256 becomes 01 00 02, where left_encode gives 02 01 00. */
size_t right_encode(uint8_t out[9], uint64_t value)
{
    size_t n = value_bytes(value);
    put_be(out, value, n);
    out[n] = (uint8_t)n;
    return n + 1;
}

void xoq_sp185_absorb(keccak_sponge *sponge, const uint8_t *data, uint64_t length)
{
    if (keccak_sponge_absorb(sponge, data, length) != 0) {
        return; /* only a squeezing sponge refuses, and callers check their phase first */
    }
}

void xoq_sp185_pad(keccak_sponge *sponge, uint8_t suffix)
{
    if (keccak_sponge_absorb_last_bits(sponge, suffix) != 0) {
        return; /* as above */
    }
}

void xoq_sp185_absorb_left(keccak_sponge *sponge, uint64_t value)
{
    uint8_t buf[9];
    xoq_sp185_absorb(sponge, buf, left_encode(buf, value));
}

void xoq_sp185_absorb_right(keccak_sponge *sponge, uint64_t value)
{
    uint8_t buf[9];
    xoq_sp185_absorb(sponge, buf, right_encode(buf, value));
}

void xoq_sp185_absorb_string(keccak_sponge *sponge, const uint8_t *x, uint64_t bits)
{
    xoq_sp185_absorb_left(sponge, bits);
    if (bits) {
        xoq_sp185_absorb(sponge, x, (bits + 7) / 8);
    }
}

void xoq_sp185_zero_pad(keccak_sponge *sponge)
{
    const uint32_t r = sponge->rate / 8;
    if (sponge->byte_position == 0) {
        return;
    }
    static const uint8_t zero = 0;
    /* Adding zero bytes leaves the state as it is, so the position jumps to the last byte;
       absorbing one zero there runs the permutation and resets the position to 0. */
    sponge->byte_position = r - 1;
    xoq_sp185_absorb(sponge, &zero, 1);
}

int xoq_sp185_squeeze(keccak_sponge *sponge, int32_t *phase, uint8_t *out, uint64_t bits)
{
    if (*phase != SP800_185_SQUEEZING) {
        return 1;
    }
    uint64_t bytes = (bits + 7) / 8;
    (void)keccak_sponge_squeeze(sponge, out, bytes);
    if (bits % 8) {
        /* For 12 bits, 2 bytes are written and the last is masked with 0x0F, keeping the low 4
           bits. */
        out[bytes - 1] &= (uint8_t)((1u << (bits % 8)) - 1);
        *phase = SP800_185_FINISHED;
    }
    return 0;
}
