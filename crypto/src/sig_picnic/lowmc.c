/* LowMC of Picnic 1.0: table look-ups and the plain cipher. */
#include "xoq_lowmc.h"

#include <string.h>

#include "lowmc_tables.h"
#include "picnic_bits.h"

/* Evaluates the LowMC cipher for three parameter sets and hands out the matrices and constants it
   needs. instance_of matches the caller's parameters to a table row, the look-ups turn a round
   index into an offset in that row's flat tables, and lowmc_encrypt combines them with the matrix
   product and the S-box layer. Vectors are 32-bit words whose bytes in memory hold the bits most
   significant first, so tables and state must share that layout. */
#define MAX_WORDS (PICNIC_MAX_STATE_BYTES / 4)

typedef struct instance {
    uint32_t bits, rounds;
    /* linear holds one square matrix per round, rconst one row per round, and key one matrix more
       than there are rounds. */
    const uint32_t *linear, *rconst, *key;
} instance_t;

static const instance_t instances[] = {
    {128, 20, xoq_lowmc_128_linear, xoq_lowmc_128_rconst, xoq_lowmc_128_key},
    {192, 30, xoq_lowmc_192_linear, xoq_lowmc_192_rconst, xoq_lowmc_192_key},
    {256, 38, xoq_lowmc_256_linear, xoq_lowmc_256_rconst, xoq_lowmc_256_key},
};

/* All four parameters must agree with a row, which also bounds the state to MAX_WORDS. NULL params
   or a mismatch gives NULL. */
static const instance_t *instance_of(const picnic_param_record *params)
{
    for (size_t i = 0; params && i < sizeof instances / sizeof instances[0]; i++) {
        const instance_t *in = &instances[i];
        if (in->bits == params->state_bits && params->state_words == in->bits / 32 &&
            params->lowmc_rounds == in->rounds && params->sboxes == XOQ_LOWMC_SBOXES) {
            return in;
        }
    }
    return NULL;
}

const uint32_t *lowmc_key_matrix(uint32_t index, const picnic_param_record *params)
{
    const instance_t *in = instance_of(params);
    /* An index equal to rounds is valid here, unlike in the other look-ups: matrix 0 serves the
       key addition before the first round. */
    if (!in || index > in->rounds) {
        return NULL;
    }
    /* A 128-bit matrix takes 128 rows of 4 words, 512 in all, so index 2 starts at word 1024. */
    return in->key + (size_t)index * in->bits * (in->bits / 32);
}

const uint32_t *lowmc_linear_matrix(uint32_t index, const picnic_param_record *params)
{
    const instance_t *in = instance_of(params);
    if (!in || index >= in->rounds) {
        return NULL;
    }
    return in->linear + (size_t)index * in->bits * (in->bits / 32);
}

const uint32_t *lowmc_round_constant(uint32_t index, const picnic_param_record *params)
{
    const instance_t *in = instance_of(params);
    if (!in || index >= in->rounds) {
        return NULL;
    }
    return in->rconst + (size_t)index * (in->bits / 32);
}

/* The product over `lanes` 64-bit lanes; inlined with a constant count per instance so that
 * the inner loop unrolls: this product is most of the time of a signature. */
static inline void matrix_mul_lanes(const uint32_t *vector, const uint32_t *matrix, uint8_t *out,
                                    uint32_t lanes)
{
    uint64_t v[MAX_WORDS / 2];
    memcpy(v, vector, lanes * sizeof(uint64_t));
    const uint8_t *row = (const uint8_t *)matrix;
    /* output bit i is the parity of row i and the vector, most significant bit first */
    for (uint32_t b = 0; b < 8 * lanes; b++) {
        uint32_t byte = 0;
        for (int bit = 0; bit < 8; bit++) {
            uint64_t acc = 0;
            for (uint32_t j = 0; j < lanes; j++) {
                uint64_t r;
                memcpy(&r, row + 8 * j, sizeof r);
                /* The parity of an XOR is the XOR of the parities, so the lanes are folded
                   together and counted once per row. */
                acc ^= v[j] & r;
            }
            row += 8 * lanes;
            byte = byte << 1 | (uint32_t)__builtin_parityll(acc);
        }
        out[b] = (uint8_t)byte;
    }
}

void picnic_matrix_mul(const uint32_t *vector, const uint32_t *matrix, uint32_t *output,
                       const picnic_param_record *params)
{
    /* The result is built apart from output, so output may be the input vector, as in
       lowmc_encrypt. */
    uint32_t product[MAX_WORDS];
    uint8_t *out = (uint8_t *)product;
    switch (params->state_words) {
    case 4:
        matrix_mul_lanes(vector, matrix, out, 2);
        break;
    case 6:
        matrix_mul_lanes(vector, matrix, out, 3);
        break;
    /* Four lanes mean eight state words; other sizes must have been ruled out before the call. */
    default:
        matrix_mul_lanes(vector, matrix, out, 4);
        break;
    }
    memcpy(output, product, params->state_words * sizeof(uint32_t));
}

void picnic_lowmc_substitution(uint32_t *state, const picnic_param_record *params)
{
    /* Just the first 3 * sboxes bits change; the rest pass through. The three bits are read before
       the first is written, as each result needs the old values: a, b, c = 1, 1, 0 becomes 1, 0,
       1. */
    for (uint32_t i = 0; i < 3 * params->sboxes; i += 3) {
        uint8_t a = picnic_get_word_bit(state, i + 2);
        uint8_t b = picnic_get_word_bit(state, i + 1);
        uint8_t c = picnic_get_word_bit(state, i);
        picnic_set_word_bit(state, i + 2, a ^ (b & c));
        picnic_set_word_bit(state, i + 1, a ^ b ^ (a & c));
        picnic_set_word_bit(state, i, a ^ b ^ c ^ (a & b));
    }
}

/* out may be the same array as a or b, since each word is read before it is written. */
void picnic_xor_words(const uint32_t *a, const uint32_t *b, uint32_t *out, uint32_t count)
{
    for (uint32_t i = 0; i < count; i++) {
        out[i] = a[i] ^ b[i];
    }
}

int lowmc_encrypt(const uint32_t *plaintext, uint32_t *output, const uint32_t *key,
                  const picnic_param_record *params)
{
    const instance_t *in = instance_of(params);
    if (!in) {
        return -1;
    }
    const uint32_t words = params->state_words;
    uint32_t round_key[MAX_WORDS];
    uint32_t state[MAX_WORDS];
    memcpy(state, plaintext, words * sizeof(uint32_t));
    picnic_matrix_mul(key, lowmc_key_matrix(0, params), round_key, params);
    picnic_xor_words(state, round_key, state, words);
    for (uint32_t r = 1; r <= in->rounds; r++) {
        picnic_matrix_mul(key, lowmc_key_matrix(r, params), round_key, params);
        picnic_lowmc_substitution(state, params);
        /* Rounds count from 1 because key matrix 0 is already used; the linear matrices and
           constants count from 0, hence r - 1. */
        picnic_matrix_mul(state, lowmc_linear_matrix(r - 1, params), state, params);
        picnic_xor_words(state, lowmc_round_constant(r - 1, params), state, words);
        picnic_xor_words(state, round_key, state, words);
    }
    memcpy(output, state, words * sizeof(uint32_t));
    /* explicit_bzero is used because a plain memset of locals about to go out of scope may be
       optimised away. */
    explicit_bzero(round_key, sizeof round_key);
    explicit_bzero(state, sizeof state);
    return 0;
}
