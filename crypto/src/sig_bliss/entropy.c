/* The deterministic entropy pool: SHA3-512 of a 512-bit counter, ten blocks per refill. */
#include <string.h>

#include "bliss_internal.h"
#include "xoq_keccak_compact.h"
#include "xoq_lendian.h"

/* Expands a 64-byte seed into a repeatable stream of random values by hashing the seed as a
   counter. Bytes, 16-bit and 64-bit values have a pool and read index each, and single bits come
   from a word of the 64-bit pool. The pools refill separately but advance the same counter, so the
   output depends on the order and kinds of draws as well as on the seed. bliss_b_entropy_init must
   run before the first draw. */
#define POOL_BYTES (SHA3_512_DIGEST_LENGTH * EPOOL_HASH_COUNT)

/* Adds one with the lowest byte first: FF 00 becomes 00 01, and a seed of all FF wraps to zero. */
void entropy_increment_seed(entropy_t *entropy)
{
    for (size_t i = 0; i < SHA3_512_DIGEST_LENGTH; i++) {
        if (++entropy->seed[i] != 0) {
            break;
        }
    }
}

void entropy_fill(entropy_t *entropy, uint8_t *out, uint32_t blocks)
{
    for (uint32_t b = 0; b < blocks; b++) {
        sha3_512(out + (size_t)b * SHA3_512_DIGEST_LENGTH, entropy->seed, SHA3_512_DIGEST_LENGTH);
        /* Stepping after each block lets the next refill, of whichever pool, go on with an unused
           counter value. */
        entropy_increment_seed(entropy);
    }
}

static void refill_chars(entropy_t *entropy)
{
    entropy_fill(entropy, entropy->char_pool, EPOOL_HASH_COUNT);
    entropy->char_index = 0;
}

/* The 16-bit and 64-bit pools read ten fresh blocks as little-endian values of their width. */
static void refill_words(entropy_t *entropy, unsigned width)
{
    uint8_t block[POOL_BYTES];
    entropy_fill(entropy, block, EPOOL_HASH_COUNT);
    for (size_t i = 0; i < POOL_BYTES / width; i++) {
        if (width == 2) {
            entropy->int16_pool[i] = xoq_lendian_get16(block + 2 * i);
        } else {
            entropy->int64_pool[i] = xoq_lendian_get64(block + 8 * i);
        }
    }
    explicit_bzero(block, sizeof block);
    if (width == 2) {
        entropy->int16_index = 0;
    } else {
        entropy->int64_index = 0;
    }
}

void bliss_b_entropy_init(entropy_t *entropy, const uint8_t seed[BLISS_SEED_BYTES])
{
    memcpy(entropy->seed, seed, SHA3_512_DIGEST_LENGTH);
    refill_chars(entropy);
    refill_words(entropy, 2);
    refill_words(entropy, 8);
    /* Draws from the 64-bit pool, so it must follow that refill. */
    entropy->bit_pool = entropy_random_uint64(entropy);
    entropy->bit_count = 0;
}

/* The seed goes too, since whoever holds it can recompute later blocks. */
void xoq_bliss_entropy_wipe(entropy_t *entropy)
{
    explicit_bzero(entropy, sizeof *entropy);
}

uint8_t entropy_random_uint8(entropy_t *entropy)
{
    if (entropy->char_index >= POOL_BYTES) {
        refill_chars(entropy);
    }
    return entropy->char_pool[entropy->char_index++];
}

uint16_t entropy_random_uint16(entropy_t *entropy)
{
    if (entropy->int16_index >= HASH_LEN_UINT16 * EPOOL_HASH_COUNT) {
        refill_words(entropy, 2);
    }
    return entropy->int16_pool[entropy->int16_index++];
}

uint64_t entropy_random_uint64(entropy_t *entropy)
{
    if (entropy->int64_index >= HASH_LEN_UINT64 * EPOOL_HASH_COUNT) {
        refill_words(entropy, 8);
    }
    return entropy->int64_pool[entropy->int64_index++];
}

uint8_t entropy_random_bit(entropy_t *entropy)
{
    /* bit_count counts the bits already taken, so 64 means the word is used up. */
    if (entropy->bit_count > 63) {
        entropy->bit_pool = entropy_random_uint64(entropy);
        entropy->bit_count = 0;
    }
    const uint8_t bit = (uint8_t)(entropy->bit_pool & 1u);
    entropy->bit_pool >>= 1;
    entropy->bit_count++;
    return bit;
}

/* The first bit drawn ends up highest: 1, 0, 1 gives 5. No more than 32 bits are drawn, and n = 0
   gives 0. */
uint32_t entropy_random_bits(entropy_t *entropy, uint32_t n)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < n && i < 32; i++) {
        v = (v << 1) | entropy_random_bit(entropy);
    }
    return v;
}
