/* cSHAKE128 and cSHAKE256 with N empty and a two-byte S, over the compact Keccak: the whole
 * bytepad block is left_encode(rate), encode_string(""), encode_string(S) and zeros, so it is
 * written straight into the first lane and absorbed by one permutation. */
#include <string.h>

#include "xoq_keccak_compact.h"
#include "xoq_sp800_185.h"

/* Computes cSHAKE for a 16-bit customization value by building the whole prefix as eight bytes.
   Absorbing permutes once for that prefix and then takes in the message; squeezing yields whole
   blocks and may be repeated to continue the output. The first lane is assigned, but the other 24
   are used as they stand, so the caller must pass them zeroed for a new hash. */
static void custom16_absorb(uint64_t lanes[25], uint32_t rate, uint16_t c, const uint8_t *in,
                            uint64_t in_len)
{
    /* Both rates are below 256, so one length byte is enough. The 0x10 is the length of S in bits,
       and c follows with its low byte first. */
    const uint8_t block[8] = {
        0x01, (uint8_t)rate, 0x01, 0x00, 0x01, 0x10, (uint8_t)(c & 0xFF), (uint8_t)(c >> 8)};
    lanes[0] = load64_le(block);
    keccak_f1600_permute(lanes);
    keccak_absorb(lanes, rate, in, in_len, 0x04);
}

static void custom16_once(uint8_t *out, uint64_t out_len, uint32_t rate, uint16_t c,
                          const uint8_t *in, uint64_t in_len)
{
    uint64_t lanes[25] = {0};
    custom16_absorb(lanes, rate, c, in, in_len);
    uint64_t whole = out_len / rate;
    keccak_squeeze_blocks(out, whole, lanes, rate);
    uint64_t rest = out_len % rate;
    if (rest) {
        /* Sized for the larger of the two rates. At rate 168, 200 output bytes are one direct
           block plus 32 bytes copied from here. */
        uint8_t block[SHAKE128_RATE];
        keccak_squeeze_blocks(block, 1, lanes, rate);
        memcpy(out + whole * rate, block, rest);
    }
}

void cshake128_custom16_absorb(uint64_t lanes[25], uint16_t c, const uint8_t *in, uint64_t in_len)
{
    custom16_absorb(lanes, SHAKE128_RATE, c, in, in_len);
}

void cshake256_custom16_absorb(uint64_t lanes[25], uint16_t c, const uint8_t *in, uint64_t in_len)
{
    custom16_absorb(lanes, SHAKE256_RATE, c, in, in_len);
}

/* Each call carries on from the lanes the previous one left, so they must not be changed in
   between. */
void cshake128_custom16_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25])
{
    keccak_squeeze_blocks(out, block_count, lanes, SHAKE128_RATE);
}

void cshake256_custom16_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25])
{
    keccak_squeeze_blocks(out, block_count, lanes, SHAKE256_RATE);
}

void cshake128_custom16(uint8_t *out, uint64_t out_len, uint16_t c, const uint8_t *in,
                        uint64_t in_len)
{
    custom16_once(out, out_len, SHAKE128_RATE, c, in, in_len);
}

void cshake256_custom16(uint8_t *out, uint64_t out_len, uint16_t c, const uint8_t *in,
                        uint64_t in_len)
{
    custom16_once(out, out_len, SHAKE256_RATE, c, in, in_len);
}
