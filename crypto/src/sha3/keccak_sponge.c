/* The FIPS 202 sponge over the state primitives, once for each permutation: the 24-round
 * keccak_sponge_* functions and their 12-round keccak12_sponge_* twins share this code and
 * differ only in the permutation they pass down. */
#include "xoq_keccak.h"

#include <string.h>

/* Hashes bytes through a Keccak state: input is added to its first rate / 8 bytes block by block,
   padding closes it, and output is read from the same bytes. Step-by-step callers initialize,
   absorb in pieces of any size, close with the last bits once, then squeeze in pieces; sponge_run
   does all this in one call on a local state. Between calls byte_position is the offset in the
   current block, and squeezing is a switch that only a new init clears. The public functions
   merely choose the permutation. */
typedef void (*keccak_permutation)(keccak_state *state);

static int parameters_valid(uint32_t rate, uint32_t capacity)
{
    /* The range test on rate comes first, so 1600 - rate cannot wrap; a rate of 1088 needs a
       capacity of exactly 512. */
    return rate > 0 && rate <= 1600 && rate % 8 == 0 && capacity == 1600 - rate;
}

static int sponge_init(keccak_sponge *sponge, uint32_t rate, uint32_t capacity)
{
    if (!parameters_valid(rate, capacity)) {
        return 1;
    }
    keccak_state_clear(&sponge->state);
    sponge->rate = rate;
    sponge->byte_position = 0;
    sponge->squeezing = 0;
    return 0;
}

static int sponge_absorb(keccak_sponge *sponge, const uint8_t *data, uint64_t length,
                         keccak_permutation permute)
{
    /* Once output has begun, byte_position counts bytes read, so it no longer says where input
       would go. */
    if (sponge->squeezing) {
        return 1;
    }
    const uint32_t r = sponge->rate / 8;
    while (length > 0) {
        if (sponge->byte_position == 0 && length >= r) {
            for (; length >= r; length -= r, data += r) {
                keccak_state_add_bytes(&sponge->state, data, 0, r);
                permute(&sponge->state);
            }
            continue;
        }
        /* With r = 136, position 130 and 10 bytes left, 6 fill the block and trigger the
           permutation, and the other 4 start the next block at 0. */
        uint32_t chunk = r - sponge->byte_position;
        if (chunk > length) {
            chunk = (uint32_t)length;
        }
        keccak_state_add_bytes(&sponge->state, data, sponge->byte_position, chunk);
        data += chunk;
        length -= chunk;
        sponge->byte_position += chunk;
        /* Permuting as soon as the block is full keeps byte_position below r between calls, which
           leaves pad_state room for the suffix. */
        if (sponge->byte_position == r) {
            permute(&sponge->state);
            sponge->byte_position = 0;
        }
    }
    return 0;
}

/* The suffix goes at the current position; when its top bit is set and it fills the last byte
 * of the block, the final 1 bit of the padding needs a block of its own. */
static void pad_state(keccak_state *state, uint32_t r, uint32_t position, uint8_t suffix,
                      keccak_permutation permute)
{
    keccak_state_add_byte(state, suffix, position);
    if (suffix >= 0x80 && position == r - 1) {
        permute(state);
    }
    keccak_state_add_byte(state, 0x80, r - 1);
    permute(state);
}

static int sponge_absorb_last_bits(keccak_sponge *sponge, uint8_t suffix,
                                   keccak_permutation permute)
{
    if (suffix == 0 || sponge->squeezing) {
        return 1;
    }
    pad_state(&sponge->state, sponge->rate / 8, sponge->byte_position, suffix, permute);
    /* pad_state has just permuted, so a full block of output is ready and reading starts at 0
       without another permutation. */
    sponge->byte_position = 0;
    sponge->squeezing = 1;
    return 0;
}

static int sponge_squeeze(keccak_sponge *sponge, uint8_t *out, uint64_t length,
                          keccak_permutation permute)
{
    /* Squeezing straight after absorbing closes the input here with KECCAK_SUFFIX_KECCAK; callers
       wanting another suffix must absorb the last bits first. */
    if (!sponge->squeezing) {
        (void)sponge_absorb_last_bits(sponge, KECCAK_SUFFIX_KECCAK, permute);
    }
    const uint32_t r = sponge->rate / 8;
    while (length > 0) {
        if (sponge->byte_position == r && length >= r) {
            for (; length >= r; length -= r, out += r) {
                permute(&sponge->state);
                keccak_state_extract_bytes(&sponge->state, out, 0, r);
            }
            continue;
        }
        /* A used-up block is permuted only when more output is asked for: reading exactly 136
           bytes at r = 136 leaves the position at 136, and the next call permutes. */
        if (sponge->byte_position == r) {
            permute(&sponge->state);
            sponge->byte_position = 0;
        }
        uint32_t chunk = r - sponge->byte_position;
        if (chunk > length) {
            chunk = (uint32_t)length;
        }
        keccak_state_extract_bytes(&sponge->state, out, sponge->byte_position, chunk);
        out += chunk;
        length -= chunk;
        sponge->byte_position += chunk;
    }
    return 0;
}

static int sponge_run(uint32_t rate, uint32_t capacity, const uint8_t *input, uint64_t input_length,
                      uint8_t suffix, uint8_t *out, uint64_t output_length,
                      keccak_permutation permute)
{
    if (!parameters_valid(rate, capacity) || suffix == 0) {
        return 1;
    }
    const uint32_t r = rate / 8;
    keccak_state state;
    keccak_state_clear(&state);
    /* An input that is an exact multiple of r leaves 0 here, and the padding then takes a block of
       its own: 272 bytes at r = 136 permute twice here and again in pad_state. */
    for (; input_length >= r; input_length -= r, input += r) {
        keccak_state_add_bytes(&state, input, 0, r);
        permute(&state);
    }
    keccak_state_add_bytes(&state, input, 0, (uint32_t)input_length);
    pad_state(&state, r, (uint32_t)input_length, suffix, permute);
    /* Strictly greater, so that a last full block is read without a needless permutation after it:
       136 bytes at r = 136 skip the loop. */
    for (; output_length > r; output_length -= r, out += r) {
        keccak_state_extract_bytes(&state, out, 0, r);
        permute(&state);
    }
    keccak_state_extract_bytes(&state, out, 0, (uint32_t)output_length);
    return 0;
}

int keccak_sponge_init(keccak_sponge *sponge, uint32_t rate, uint32_t capacity)
{
    return sponge_init(sponge, rate, capacity);
}

int keccak_sponge_absorb(keccak_sponge *sponge, const uint8_t *data, uint64_t length)
{
    return sponge_absorb(sponge, data, length, keccak_permute_24);
}

int keccak_sponge_absorb_last_bits(keccak_sponge *sponge, uint8_t delimited_suffix)
{
    return sponge_absorb_last_bits(sponge, delimited_suffix, keccak_permute_24);
}

int keccak_sponge_squeeze(keccak_sponge *sponge, uint8_t *out, uint64_t length)
{
    return sponge_squeeze(sponge, out, length, keccak_permute_24);
}

int keccak_sponge_run(uint32_t rate, uint32_t capacity, const uint8_t *input, uint64_t input_length,
                      uint8_t delimited_suffix, uint8_t *out, uint64_t output_length)
{
    return sponge_run(rate, capacity, input, input_length, delimited_suffix, out, output_length,
                      keccak_permute_24);
}

int keccak12_sponge_init(keccak_sponge *sponge, uint32_t rate, uint32_t capacity)
{
    return sponge_init(sponge, rate, capacity);
}

/* The sponge does not record its round count, so one begun with the keccak12 calls must stay with
   them through the squeeze. */
int keccak12_sponge_absorb(keccak_sponge *sponge, const uint8_t *data, uint64_t length)
{
    return sponge_absorb(sponge, data, length, keccak_permute_12);
}

int keccak12_sponge_absorb_last_bits(keccak_sponge *sponge, uint8_t delimited_suffix)
{
    return sponge_absorb_last_bits(sponge, delimited_suffix, keccak_permute_12);
}

int keccak12_sponge_squeeze(keccak_sponge *sponge, uint8_t *out, uint64_t length)
{
    return sponge_squeeze(sponge, out, length, keccak_permute_12);
}

int keccak12_sponge_run(uint32_t rate, uint32_t capacity, const uint8_t *input,
                        uint64_t input_length, uint8_t delimited_suffix, uint8_t *out,
                        uint64_t output_length)
{
    return sponge_run(rate, capacity, input, input_length, delimited_suffix, out, output_length,
                      keccak_permute_12);
}
