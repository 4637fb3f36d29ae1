#ifndef XOQ_LOWMC_H
#define XOQ_LOWMC_H

/* The three LowMC instances of Picnic 1.0 (n = 128, 192, 256 bits; 10 S-boxes; 20, 30, 38
 * rounds), plain encryption and the shared forms Picnic's proofs run. The instance is chosen by
 * the parameter record's state size. A state is n / 32 words holding the state's bytes in memory
 * order; a matrix is n such rows. */

#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_picnic.h"

XOQ_BEGIN_DECLS

#define XOQ_LOWMC_SBOXES 10u

/* The random tapes of one proof round, one per player (two in verification), and the AND gate
 * the simulation has reached. */
typedef struct xoq_picnic_tapes {
    uint8_t *tape[3];
    uint32_t pos;
} xoq_picnic_tapes_t;

/* Table look-ups: NULL for an index past the instance's tables or an unknown state size. */
const uint32_t *lowmc_key_matrix(uint32_t index, const picnic_param_record *params);
const uint32_t *lowmc_linear_matrix(uint32_t index, const picnic_param_record *params);
const uint32_t *lowmc_round_constant(uint32_t index, const picnic_param_record *params);

/* picnic_matrix_mul sets output = matrix * vector; output may be vector. */
void picnic_matrix_mul(const uint32_t *vector, const uint32_t *matrix, uint32_t *output,
                       const picnic_param_record *params);

/* picnic_lowmc_substitution applies the S-box layer to the first 3 m bits of state in place. */
void picnic_lowmc_substitution(uint32_t *state, const picnic_param_record *params);

/* picnic_xor_words sets out = a XOR b over count words; out may be a or b. */
void picnic_xor_words(const uint32_t *a, const uint32_t *b, uint32_t *out, uint32_t count);

/* lowmc_encrypt writes LowMC of plaintext under key to output (which may be plaintext).
 * Returns 0, or -1 for an unknown state size (output untouched). */
int lowmc_encrypt(const uint32_t *plaintext, uint32_t *output, const uint32_t *key,
                  const picnic_param_record *params) XOQ_WUR;

/* lowmc_mpc_simulate runs the circuit on the three players' key shares (their views' input
 * shares) with plaintext as public input: resets tapes->pos, writes every AND-gate share into the
 * views' transcripts and the final state shares into their output shares. scratch holds at least
 * 6 state words. Returns 0, or -1 for an unknown state size. */
int lowmc_mpc_simulate(xoq_picnic_view_t views[3], xoq_picnic_tapes_t *tapes,
                       const uint32_t *plaintext, uint32_t *scratch,
                       const picnic_param_record *params) XOQ_WUR;

/* lowmc_mpc_verify replays players e (view1) and e + 1 mod 3 (view2) from tapes->pos: view1's
 * transcript is recomputed, view2's is read as given, and both output shares are written.
 * scratch holds at least 4 state words. Returns 0, or -1 for an unknown state size or e > 2. */
int lowmc_mpc_verify(xoq_picnic_view_t *view1, xoq_picnic_view_t *view2, xoq_picnic_tapes_t *tapes,
                     uint32_t *scratch, const uint32_t *plaintext,
                     const picnic_param_record *params, uint32_t challenge) XOQ_WUR;

XOQ_END_DECLS

#endif
