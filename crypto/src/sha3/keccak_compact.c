/* The compact sponge at fixed rates (72, 136, 168 bytes) on whole blocks. */
#include "xoq_keccak_compact.h"

#include <string.h>

#include "xoq_lendian.h"

/* The interface's names for the core's little-endian load and store of a lane. */
uint64_t load64_le(const uint8_t x[8])
{
    return xoq_lendian_get64(x);
}

void store64_le(uint8_t x[8], uint64_t lane)
{
    xoq_lendian_put64(x, lane);
}

/* XORs the message into the lanes and pads it, but does not permute after the final block; the
   squeeze does that first. A new hash needs zeroed lanes, while a caller with a prefix may pass
   lanes that already hold it. The rate must be a multiple of 8. */
void keccak_absorb(uint64_t lanes[25], uint32_t rate, const uint8_t *input, uint64_t input_length,
                   uint8_t suffix)
{
    const uint32_t words = rate / 8;
    for (; input_length >= rate; input_length -= rate, input += rate) {
        for (uint32_t i = 0; i < words; i++) {
            lanes[i] ^= load64_le(input + 8 * i);
        }
        keccak_f1600_permute(lanes);
    }
    uint8_t block[200];
    memset(block, 0, rate);
    if (input_length) {
        memcpy(block, input, (size_t)input_length);
    }
    /* The loop leaves input_length below rate, so there is always room for the suffix; an empty
       input or an exact multiple gets a block of padding alone. */
    block[input_length] = suffix;
    /* Uses OR because the suffix may sit in this same byte: with rate - 1 bytes left, 0x06 becomes
       0x86. */
    block[rate - 1] |= 0x80;
    for (uint32_t i = 0; i < words; i++) {
        lanes[i] ^= load64_le(block + 8 * i);
    }
}

void keccak_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25], uint32_t rate)
{
    const uint32_t words = rate / 8;
    for (; block_count > 0; block_count--, out += rate) {
        /* Permuting before each block completes the absorb and also lets a later call continue
           with the next block. */
        keccak_f1600_permute(lanes);
        for (uint32_t i = 0; i < words; i++) {
            store64_le(out + 8 * i, lanes[i]);
        }
    }
}

static void digest(uint8_t *out, size_t out_length, uint32_t rate, const uint8_t *input,
                   uint64_t input_length)
{
    uint64_t lanes[25] = {0};
    /* Holds the larger of the two SHA-3 rates. One block suffices, since 32 bytes fit in 136 and
       64 fit in 72. */
    uint8_t block[SHA3_256_RATE];
    keccak_absorb(lanes, rate, input, input_length, 0x06);
    keccak_squeeze_blocks(block, 1, lanes, rate);
    memcpy(out, block, out_length);
}

void sha3_256(uint8_t *out, const uint8_t *input, uint32_t input_length)
{
    digest(out, 32, SHA3_256_RATE, input, input_length);
}

void sha3_512(uint8_t *out, const uint8_t *input, uint32_t input_length)
{
    digest(out, 64, SHA3_512_RATE, input, input_length);
}

static void shake(uint8_t *out, uint64_t output_length, uint32_t rate, const uint8_t *input,
                  uint64_t input_length)
{
    uint64_t lanes[25] = {0};
    keccak_absorb(lanes, rate, input, input_length, 0x1F);
    const uint64_t blocks = output_length / rate;
    keccak_squeeze_blocks(out, blocks, lanes, rate);
    const uint64_t rest = output_length - blocks * rate;
    /* Skipped when the length is a multiple of the rate, saving a permutation. Otherwise a full
       block is squeezed aside, so nothing is written past the end of out. */
    if (rest) {
        uint8_t block[SHAKE128_RATE];
        keccak_squeeze_blocks(block, 1, lanes, rate);
        memcpy(out + blocks * rate, block, (size_t)rest);
    }
}

void shake128(uint8_t *out, uint64_t output_length, const uint8_t *input, uint64_t input_length)
{
    shake(out, output_length, SHAKE128_RATE, input, input_length);
}

void shake256(uint8_t *out, uint64_t output_length, const uint8_t *input, uint64_t input_length)
{
    shake(out, output_length, SHAKE256_RATE, input, input_length);
}

/* Applies the padding too, so the whole message must come in one call, into zeroed lanes. Output
   is then taken with shake128_squeeze_blocks. */
void shake128_absorb(uint64_t lanes[25], const uint8_t *input, uint32_t input_length)
{
    keccak_absorb(lanes, SHAKE128_RATE, input, input_length, 0x1F);
}

void shake128_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25])
{
    keccak_squeeze_blocks(out, block_count, lanes, SHAKE128_RATE);
}

void shake256_absorb(uint64_t lanes[25], const uint8_t *input, uint32_t input_length)
{
    keccak_absorb(lanes, SHAKE256_RATE, input, input_length, 0x1F);
}

void shake256_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25])
{
    keccak_squeeze_blocks(out, block_count, lanes, SHAKE256_RATE);
}
