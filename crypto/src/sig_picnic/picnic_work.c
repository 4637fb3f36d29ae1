/* The per-signature working memory and the hashes prover and verifier compute alike. */
#include "picnic_work.h"

#include <stdlib.h>
#include <string.h>

#include "picnic_bits.h"
#include "picnic_hash.h"

/* Sets up the memory for all rounds of one signature and derives tapes, commitments, G values and
   challenges from it. Seeded hashes run in two steps: the seed is hashed under a prefix of its
   own, then that digest is hashed with the data it belongs to. The challenge hash takes in the
   output shares, commitments and G values of all rounds, so these must be complete before
   xoq_picnic_challenge is called. Distinct prefixes keep one seed's tape, commitment and G digests
   apart; changing a prefix or the order of updates changes the signatures. */
#define PREFIX_COMMIT_VIEW 0u
#define PREFIX_CHALLENGE 1u
#define PREFIX_TAPE 2u
#define PREFIX_COMMIT_SEED 4u
#define PREFIX_UNRUH_SEED 5u

/* Rounds up, so 75 bytes take 19 words. */
static uint32_t words_for_bytes(uint32_t bytes)
{
    return (bytes + 3) / 4;
}

int xoq_picnic_work_alloc(xoq_picnic_work_t *w, const picnic_param_record *params)
{
    /* Clearing first lets the failure path below call xoq_picnic_work_free, which then meets
       either NULL or a live block. A work that still holds memory must be freed before this call. */
    memset(w, 0, sizeof *w);
    const size_t views = 3 * (size_t)params->proof_rounds;
    /* The transcript is padded to whole words to keep the next view's shares aligned. With 4 state
       words and 75 AND bytes a view takes 8 + 19 = 27 words: view 1 starts at word 27, its output
       share at 31 and its transcript at 35. */
    const uint32_t view_words = 2 * params->state_words + words_for_bytes(params->and_bytes);
    const size_t g_bytes = params->transform ? views * params->unruh_long_bytes : 0;
    w->view_block_words = views * view_words + 6 * (size_t)params->state_words;
    /* The last two terms cover three tapes of and_bytes plus the tape buffer of state_bytes +
       and_bytes. The pointer walk below must use up exactly these sums. */
    w->byte_block_size = views * (params->digest_bytes + params->seed_bytes) + g_bytes +
                         params->state_bytes + 4 * (size_t)params->and_bytes;
    w->views = calloc(views, sizeof *w->views);
    w->view_block = calloc(w->view_block_words, sizeof(uint32_t));
    w->byte_block = calloc(w->byte_block_size, 1);
    if (!w->views || !w->view_block || !w->byte_block) {
        xoq_picnic_work_free(w);
        return -1;
    }
    uint32_t *word = w->view_block;
    for (size_t i = 0; i < views; i++) {
        w->views[i].input_share = word;
        w->views[i].output_share = word + params->state_words;
        w->views[i].transcript = (uint8_t *)(word + 2 * params->state_words);
        word += view_words;
    }
    /* The walk has passed the last view, leaving the 6 * state_words added to the block for
       scratch. */
    w->scratch = word;
    uint8_t *byte = w->byte_block;
    w->commitments = byte;
    byte += views * params->digest_bytes;
    w->seeds = byte;
    byte += views * params->seed_bytes;
    w->unruh_g = params->transform ? byte : NULL;
    byte += g_bytes;
    for (int j = 0; j < 3; j++) {
        w->tapes.tape[j] = byte;
        byte += params->and_bytes;
    }
    w->tape_buffer = byte;
    return 0;
}

void xoq_picnic_work_free(xoq_picnic_work_t *w)
{
    /* Seeds, tapes and input shares live in these two blocks, so both are wiped over their
       recorded sizes; the views array holds pointers and is simply freed. */
    if (w->view_block) {
        explicit_bzero(w->view_block, w->view_block_words * sizeof(uint32_t));
    }
    if (w->byte_block) {
        explicit_bzero(w->byte_block, w->byte_block_size);
    }
    free(w->view_block);
    free(w->byte_block);
    free(w->views);
    memset(w, 0, sizeof *w);
}

/* H_prefix(seed), the first step of every seeded hash. */
static int hash_seed(uint8_t *digest, uint8_t prefix, const uint8_t *seed,
                     const picnic_param_record *params)
{
    xoq_picnic_hash_t h;
    HashInit(&h, params, prefix);
    HashUpdate(&h, seed, params->seed_bytes);
    HashFinal(&h);
    return HashSqueeze(&h, digest, params->digest_bytes);
}

/* The tape is H(H_2(seed) || len), stretched to len bytes. */
int xoq_picnic_random_tape(uint8_t *tape, uint32_t len, const uint8_t *seed,
                           const picnic_param_record *params)
{
    /* Here and in the functions below, 64 bytes is the largest digest_bytes a parameter set may
       have. */
    uint8_t digest[64];
    /* The length is hashed as 16 bits, so a longer tape is refused rather than having its length
       cut off. */
    if (len < params->digest_bytes || len > UINT16_MAX ||
        hash_seed(digest, PREFIX_TAPE, seed, params) != 0) {
        return -1;
    }
    xoq_picnic_hash_t h;
    HashInit(&h, params, PICNIC_HASH_NO_PREFIX);
    HashUpdate(&h, digest, params->digest_bytes);
    xoq_picnic_hash_update_u16(&h, (uint16_t)len);
    HashFinal(&h);
    /* Whoever holds this digest can recompute the tape, so it is wiped like a secret. */
    explicit_bzero(digest, sizeof digest);
    return HashSqueeze(&h, tape, len);
}

/* The commitment is H_0(H_4(seed) || input share || transcript || output share), binding a view to
   its seed. */
int xoq_picnic_commit(uint8_t *out, const uint8_t *seed, const xoq_picnic_view_t *view,
                      const picnic_param_record *params)
{
    uint8_t digest[64];
    if (hash_seed(digest, PREFIX_COMMIT_SEED, seed, params) != 0) {
        return -1;
    }
    xoq_picnic_hash_t h;
    HashInit(&h, params, PREFIX_COMMIT_VIEW);
    HashUpdate(&h, digest, params->digest_bytes);
    HashUpdate(&h, (const uint8_t *)view->input_share, params->state_bytes);
    HashUpdate(&h, view->transcript, params->and_bytes);
    HashUpdate(&h, (const uint8_t *)view->output_share, params->state_bytes);
    HashFinal(&h);
    return HashSqueeze(&h, out, params->digest_bytes);
}

uint32_t xoq_picnic_unruh_length(uint32_t player, const picnic_param_record *params)
{
    return player == 2 ? params->unruh_long_bytes : params->unruh_short_bytes;
}

int xoq_picnic_unruh_g(uint8_t *out, uint32_t player, const uint8_t *seed,
                       const xoq_picnic_view_t *view, const picnic_param_record *params)
{
    uint8_t digest[64];
    if (hash_seed(digest, PREFIX_UNRUH_SEED, seed, params) != 0) {
        return -1;
    }
    const uint32_t len = xoq_picnic_unruh_length(player, params);
    xoq_picnic_hash_t h;
    HashInit(&h, params, PICNIC_HASH_NO_PREFIX);
    HashUpdate(&h, digest, params->digest_bytes);
    /* Only player 2's input share is hashed in, and only that player gets the long G. */
    if (player == 2) {
        HashUpdate(&h, (const uint8_t *)view->input_share, params->state_bytes);
    }
    HashUpdate(&h, view->transcript, params->and_bytes);
    xoq_picnic_hash_update_u16(&h, (uint16_t)len);
    HashFinal(&h);
    return HashSqueeze(&h, out, len);
}

/* The low bit sits at 2 * round and the high bit after it: a challenge of 2 in round 3 is bit 6
   clear and bit 7 set. */
uint32_t xoq_picnic_get_challenge(const uint8_t *challenge_bits, uint32_t round)
{
    return (uint32_t)picnic_get_bit(challenge_bits, 2 * round) |
           (uint32_t)picnic_get_bit(challenge_bits, 2 * round + 1) << 1;
}

void xoq_picnic_set_challenge(uint8_t *challenge_bits, uint32_t round, uint32_t value)
{
    picnic_set_bit(challenge_bits, 2 * round, (uint8_t)(value & 1));
    picnic_set_bit(challenge_bits, 2 * round + 1, (uint8_t)((value >> 1) & 1));
}

/* Reads the challenges from the digest two bits at a time, dropping the value 3, and hashes
 * the digest again until every round has one. */
static int digest_to_challenges(uint8_t *challenge_bits, uint8_t *digest,
                                const picnic_param_record *params)
{
    /* Spare bits after the last round stay zero, so equal challenges give equal bytes. */
    memset(challenge_bits, 0, picnic_bytes_for_bits(2 * params->proof_rounds));
    uint32_t round = 0;
    for (;;) {
        for (uint32_t i = 0; i < params->digest_bytes; i++) {
            for (int shift = 6; shift >= 0; shift -= 2) {
                /* The top pair comes first: the byte 0x1B splits into 0, 1, 2 and 3, giving three
                   challenges and one dropped pair. Reducing modulo 3 instead would make 0 twice as
                   likely. */
                uint32_t pair = (digest[i] >> shift) & 3u;
                if (pair == 3) {
                    continue;
                }
                xoq_picnic_set_challenge(challenge_bits, round, pair);
                /* The test follows the increment, so proof_rounds must be at least 1. */
                if (++round == params->proof_rounds) {
                    return 0;
                }
            }
        }
        xoq_picnic_hash_t h;
        /* The round counter carries over, so the new digest continues where the old one ran out. */
        HashInit(&h, params, PREFIX_CHALLENGE);
        HashUpdate(&h, digest, params->digest_bytes);
        HashFinal(&h);
        if (HashSqueeze(&h, digest, params->digest_bytes) != 0) {
            return -1;
        }
    }
}

int xoq_picnic_challenge(uint8_t *challenge_bits, const xoq_picnic_work_t *w,
                         const uint32_t *circuit_output, const uint32_t *plaintext,
                         const uint8_t *msg, size_t msg_len, const picnic_param_record *params)
{
    const size_t views = 3 * (size_t)params->proof_rounds;
    xoq_picnic_hash_t h;
    HashInit(&h, params, PREFIX_CHALLENGE);
    for (size_t i = 0; i < views; i++) {
        HashUpdate(&h, (const uint8_t *)w->views[i].output_share, params->state_bytes);
    }
    HashUpdate(&h, w->commitments, views * params->digest_bytes);
    if (params->transform) {
        for (size_t i = 0; i < views; i++) {
            /* Slots are spaced by the long length, but only the bytes the player's G really has
               are hashed, so the tail of a short slot never counts. */
            HashUpdate(&h, w->unruh_g + i * params->unruh_long_bytes,
                       xoq_picnic_unruh_length((uint32_t)(i % 3), params));
        }
    }
    HashUpdate(&h, (const uint8_t *)circuit_output, params->state_bytes);
    HashUpdate(&h, (const uint8_t *)plaintext, params->state_bytes);
    HashUpdate(&h, msg, msg_len);
    HashFinal(&h);
    uint8_t digest[64];
    if (HashSqueeze(&h, digest, params->digest_bytes) != 0) {
        return -1;
    }
    return digest_to_challenges(challenge_bits, digest, params);
}
