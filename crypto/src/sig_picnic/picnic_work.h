#ifndef XOQ_PICNIC_WORK_H
#define XOQ_PICNIC_WORK_H

/* What signing and verifying hold for all T proof rounds at once, since the challenge depends on
 * every round: three views per round (in verification the third holds only its output share),
 * their commitments and, for Unruh, their G values. */

#include <stdint.h>

#include "xoq_lowmc.h"
#include "xoq_picnic.h"

typedef struct xoq_picnic_work {
    xoq_picnic_view_t *views; /* 3 T, player j of round k at 3 k + j */
    uint8_t *commitments;     /* 3 T digests */
    uint8_t *unruh_g;         /* 3 T slots of the long G length; NULL for Fiat-Shamir */
    uint8_t *seeds;           /* 3 T seeds (signing only) */
    uint8_t *tape_buffer;     /* state + AND bytes, where a tape is made before it is split */
    xoq_picnic_tapes_t tapes; /* three tapes of AND bytes */
    uint32_t *scratch;        /* 6 state words */
    uint32_t *view_block;     /* the views' memory */
    size_t view_block_words;
    uint8_t *byte_block; /* everything else */
    size_t byte_block_size;
} xoq_picnic_work_t;

/* Allocates everything zeroed: 0, or -1 without memory (nothing is then held). */
int xoq_picnic_work_alloc(xoq_picnic_work_t *w, const picnic_param_record *params);
/* Wipes and releases everything; a zeroed or released work is ignored. */
void xoq_picnic_work_free(xoq_picnic_work_t *w);

/* The commitment, G value and challenge computations shared by prover and verifier; each
 * returns 0, or -1 when a hash fails. */
int xoq_picnic_random_tape(uint8_t *tape, uint32_t len, const uint8_t *seed,
                           const picnic_param_record *params);
int xoq_picnic_commit(uint8_t *digest, const uint8_t *seed, const xoq_picnic_view_t *view,
                      const picnic_param_record *params);
int xoq_picnic_unruh_g(uint8_t *out, uint32_t player, const uint8_t *seed,
                       const xoq_picnic_view_t *view, const picnic_param_record *params);
int xoq_picnic_challenge(uint8_t *challenge_bits, const xoq_picnic_work_t *w,
                         const uint32_t *circuit_output, const uint32_t *plaintext,
                         const uint8_t *msg, size_t msg_len, const picnic_param_record *params);

/* The challenge of proof round k, 0 to 3, and its setter. */
uint32_t xoq_picnic_get_challenge(const uint8_t *challenge_bits, uint32_t round);
void xoq_picnic_set_challenge(uint8_t *challenge_bits, uint32_t round, uint32_t value);

/* The G length of a player's view: the long one for player 2. */
uint32_t xoq_picnic_unruh_length(uint32_t player, const picnic_param_record *params);

#endif
