/* LowMC as the three players of a ZKB++ proof round compute it on XOR shares, and the two-view
 * replay a verifier runs. Only the AND gates of the S-boxes need the players to talk: each
 * gate's output share is what a player would have sent, so it goes into its transcript. */
#include <string.h>

#include "picnic_bits.h"
#include "xoq_lowmc.h"

#define MAX_WORDS (PICNIC_MAX_STATE_BYTES / 4)

static uint8_t tape_bit(const xoq_picnic_tapes_t *tapes, int player)
{
    return picnic_get_bit(tapes->tape[player], tapes->pos);
}

/* One AND gate on the shares x[], y[] of three players. */
static void and_gate3(const uint8_t x[3], const uint8_t y[3], uint8_t z[3],
                      xoq_picnic_tapes_t *tapes, xoq_picnic_view_t views[3])
{
    uint8_t t[3] = {tape_bit(tapes, 0), tape_bit(tapes, 1), tape_bit(tapes, 2)};
    for (int k = 0; k < 3; k++) {
        int k1 = (k + 1) % 3;
        z[k] = (x[k] & y[k1]) ^ (x[k1] & y[k]) ^ (x[k] & y[k]) ^ t[k] ^ t[k1];
        picnic_set_bit(views[k].transcript, tapes->pos, z[k]);
    }
    tapes->pos++;
}

/* The gate as the verifier sees it: the first view's share is recomputed, the second view's
 * share is the one its transcript claims. */
static void and_gate2(const uint8_t x[2], const uint8_t y[2], uint8_t z[2],
                      xoq_picnic_tapes_t *tapes, xoq_picnic_view_t *view1,
                      const xoq_picnic_view_t *view2)
{
    z[0] = (x[0] & y[1]) ^ (x[1] & y[0]) ^ (x[0] & y[0]) ^ tape_bit(tapes, 0) ^ tape_bit(tapes, 1);
    picnic_set_bit(view1->transcript, tapes->pos, z[0]);
    z[1] = picnic_get_bit(view2->transcript, tapes->pos);
    tapes->pos++;
}

/* The shared S-box layer over `players` state shares (3 when proving, 2 when verifying). */
static void substitution(uint32_t *state[], int players, xoq_picnic_tapes_t *tapes,
                         xoq_picnic_view_t *view_a, xoq_picnic_view_t *view_b,
                         const picnic_param_record *params)
{
    for (uint32_t i = 0; i < 3 * params->sboxes; i += 3) {
        uint8_t a[3] = {0}, b[3] = {0}, c[3] = {0}, ab[3], bc[3], ca[3];
        for (int k = 0; k < players; k++) {
            a[k] = picnic_get_word_bit(state[k], i + 2);
            b[k] = picnic_get_word_bit(state[k], i + 1);
            c[k] = picnic_get_word_bit(state[k], i);
        }
        if (players == 3) {
            and_gate3(a, b, ab, tapes, view_a);
            and_gate3(b, c, bc, tapes, view_a);
            and_gate3(c, a, ca, tapes, view_a);
        } else {
            and_gate2(a, b, ab, tapes, view_a, view_b);
            and_gate2(b, c, bc, tapes, view_a, view_b);
            and_gate2(c, a, ca, tapes, view_a, view_b);
        }
        for (int k = 0; k < players; k++) {
            picnic_set_word_bit(state[k], i + 2, a[k] ^ bc[k]);
            picnic_set_word_bit(state[k], i + 1, a[k] ^ b[k] ^ ca[k]);
            picnic_set_word_bit(state[k], i, a[k] ^ b[k] ^ c[k] ^ ab[k]);
        }
    }
}

/* The circuit on `players` shares; public constants go into share `public_share` (-1: none). */
static int run_circuit(uint32_t *key[], uint32_t *round_key[], uint32_t *state[], int players,
                       int public_share, const uint32_t *plaintext, xoq_picnic_tapes_t *tapes,
                       xoq_picnic_view_t *view_a, xoq_picnic_view_t *view_b,
                       const picnic_param_record *params)
{
    const uint32_t words = params->state_words;
    if (!lowmc_key_matrix(0, params)) {
        return -1;
    }
    for (int k = 0; k < players; k++) {
        memset(state[k], 0, words * sizeof(uint32_t));
    }
    if (public_share >= 0) {
        picnic_xor_words(state[public_share], plaintext, state[public_share], words);
    }
    for (int k = 0; k < players; k++) {
        picnic_matrix_mul(key[k], lowmc_key_matrix(0, params), round_key[k], params);
        picnic_xor_words(state[k], round_key[k], state[k], words);
    }
    for (uint32_t r = 1; r <= params->lowmc_rounds; r++) {
        for (int k = 0; k < players; k++) {
            picnic_matrix_mul(key[k], lowmc_key_matrix(r, params), round_key[k], params);
        }
        substitution(state, players, tapes, view_a, view_b, params);
        for (int k = 0; k < players; k++) {
            picnic_matrix_mul(state[k], lowmc_linear_matrix(r - 1, params), state[k], params);
        }
        if (public_share >= 0) {
            picnic_xor_words(state[public_share], lowmc_round_constant(r - 1, params),
                             state[public_share], words);
        }
        for (int k = 0; k < players; k++) {
            picnic_xor_words(state[k], round_key[k], state[k], words);
        }
    }
    return 0;
}

int lowmc_mpc_simulate(xoq_picnic_view_t views[3], xoq_picnic_tapes_t *tapes,
                       const uint32_t *plaintext, uint32_t *scratch,
                       const picnic_param_record *params)
{
    const uint32_t words = params->state_words;
    uint32_t *key[3] = {views[0].input_share, views[1].input_share, views[2].input_share};
    uint32_t *round_key[3] = {scratch, scratch + words, scratch + 2 * words};
    uint32_t *state[3] = {scratch + 3 * words, scratch + 4 * words, scratch + 5 * words};
    tapes->pos = 0;
    if (run_circuit(key, round_key, state, 3, 0, plaintext, tapes, views, NULL, params) != 0) {
        return -1;
    }
    for (int k = 0; k < 3; k++) {
        memcpy(views[k].output_share, state[k], words * sizeof(uint32_t));
    }
    return 0;
}

int lowmc_mpc_verify(xoq_picnic_view_t *view1, xoq_picnic_view_t *view2, xoq_picnic_tapes_t *tapes,
                     uint32_t *scratch, const uint32_t *plaintext,
                     const picnic_param_record *params, uint32_t challenge)
{
    if (challenge > 2) {
        return -1;
    }
    const uint32_t words = params->state_words;
    uint32_t *key[2] = {view1->input_share, view2->input_share};
    uint32_t *round_key[2] = {scratch, scratch + words};
    uint32_t *state[2] = {scratch + 2 * words, scratch + 3 * words};
    /* Player 0 holds the public values; with challenge 1 it is not among the opened two. */
    int public_share = challenge == 0 ? 0 : challenge == 2 ? 1 : -1;
    if (run_circuit(key, round_key, state, 2, public_share, plaintext, tapes, view1, view2,
                    params) != 0) {
        return -1;
    }
    memcpy(view1->output_share, state[0], words * sizeof(uint32_t));
    memcpy(view2->output_share, state[1], words * sizeof(uint32_t));
    return 0;
}
