/* The ZKB++ prover and verifier: T rounds of a three-player LowMC simulation, each round
 * committed to, and a challenge over all of them that says which two players every round
 * opens. */
#include <string.h>

#include "picnic_bits.h"
#include "picnic_hash.h"
#include "picnic_work.h"
#include "xoq_lowmc.h"
#include "xoq_picnic.h"

/* Every per-player seed of the signature, from the private key and the message: signing
 * repeats exactly for the same key and message. */
static int derive_seeds(uint8_t *seeds, const uint32_t *key, const uint32_t *ciphertext,
                        const uint32_t *plaintext, const uint8_t *msg, size_t msg_len,
                        const picnic_param_record *params)
{
    xoq_picnic_hash_t h;
    HashInit(&h, params, PICNIC_HASH_NO_PREFIX);
    HashUpdate(&h, (const uint8_t *)key, params->state_bytes);
    HashUpdate(&h, msg, msg_len);
    HashUpdate(&h, (const uint8_t *)ciphertext, params->state_bytes);
    HashUpdate(&h, (const uint8_t *)plaintext, params->state_bytes);
    xoq_picnic_hash_update_u16(&h, (uint16_t)params->state_bits);
    HashFinal(&h);
    /* One long squeeze holds the seeds by round, then by player: seed j of round k starts at (3k +
       j) * seed_bytes. With 219 rounds and 16-byte seeds that is 10512 bytes. */
    return HashSqueeze(&h, seeds, 3 * (size_t)params->proof_rounds * params->seed_bytes);
}

/* A player's input share and tape from one seed (players 0 and 1 always, the others when
 * verification opens them). */
static int share_and_tape(xoq_picnic_view_t *view, uint8_t *tape, uint8_t *buffer,
                          const uint8_t *seed, const picnic_param_record *params)
{
    /* One expansion yields both parts: the first state_bytes are the input share, the rest is one
       tape bit per AND gate. For a 16-byte state and 75 gate bytes the buffer takes 91 bytes. */
    if (xoq_picnic_random_tape(buffer, params->state_bytes + params->and_bytes, seed, params) !=
        0) {
        return -1;
    }
    memcpy(view->input_share, buffer, params->state_bytes);
    memcpy(tape, buffer + params->state_bytes, params->and_bytes);
    return 0;
}

/* One round of the prover: views, transcripts, commitments and G values of all three players. */
static int prove_round(xoq_picnic_work_t *w, uint32_t k, const uint32_t *key,
                       const uint32_t *plaintext, const picnic_param_record *params)
{
    xoq_picnic_view_t *views = &w->views[3 * k];
    const uint8_t *seed[3];
    for (uint32_t j = 0; j < 3; j++) {
        seed[j] = w->seeds + (3 * (size_t)k + j) * params->seed_bytes;
    }
    /* Player 2's input share is fixed by the other two, so its seed expands to gate bits only. The
       shared tape_buffer can be reused at once because share_and_tape copies both parts out. */
    if (share_and_tape(&views[0], w->tapes.tape[0], w->tape_buffer, seed[0], params) != 0 ||
        share_and_tape(&views[1], w->tapes.tape[1], w->tape_buffer, seed[1], params) != 0 ||
        xoq_picnic_random_tape(w->tapes.tape[2], params->and_bytes, seed[2], params) != 0) {
        return -1;
    }
    /* Sets share 2 to key ^ share 0 ^ share 1 in two steps, so that the three shares XOR to the
       key. */
    picnic_xor_words(key, views[0].input_share, views[2].input_share, params->state_words);
    picnic_xor_words(views[2].input_share, views[1].input_share, views[2].input_share,
                     params->state_words);
    /* Fills in the transcripts and output shares, so it has to run before the views are committed
       to below. */
    if (lowmc_mpc_simulate(views, &w->tapes, plaintext, w->scratch, params) != 0) {
        return -1;
    }
    for (uint32_t j = 0; j < 3; j++) {
        size_t slot = 3 * (size_t)k + j;
        if (xoq_picnic_commit(w->commitments + slot * params->digest_bytes, seed[j], &views[j],
                              params) != 0) {
            return -1;
        }
        /* Slots are spaced by the long length whichever player they belong to;
           xoq_picnic_unruh_length gives the part that fill_proof copies out. */
        if (params->transform && xoq_picnic_unruh_g(w->unruh_g + slot * params->unruh_long_bytes, j,
                                                    seed[j], &views[j], params) != 0) {
            return -1;
        }
    }
    return 0;
}

/* Opens players e and e + 1 of round k and hands over the third one's commitment. */
static void fill_proof(xoq_picnic_proof_t *proof, const xoq_picnic_work_t *w, uint32_t k,
                       uint32_t e, const picnic_param_record *params)
{
    /* The indices wrap around: e = 2 opens players 2 and 0 and leaves player 1 closed. */
    const uint32_t e1 = (e + 1) % 3, e2 = (e + 2) % 3;
    const size_t base = 3 * (size_t)k;
    memcpy(proof->seed1, w->seeds + (base + e) * params->seed_bytes, params->seed_bytes);
    memcpy(proof->seed2, w->seeds + (base + e1) * params->seed_bytes, params->seed_bytes);
    /* For e = 0 the opened players are 0 and 1, whose input shares follow from their seeds. For e
       = 1 or 2 player 2 is opened, and its share has to be sent. */
    if (e != 0) {
        memcpy(proof->input_share, w->views[base + 2].input_share, params->state_bytes);
    }
    /* Only the second opened player's transcript is sent; the verifier recomputes the first one's
       gate by gate from both opened shares. */
    memcpy(proof->transcript, w->views[base + e1].transcript, params->and_bytes);
    memcpy(proof->commitment, w->commitments + (base + e2) * params->digest_bytes,
           params->digest_bytes);
    if (params->transform) {
        memcpy(proof->unruh_g, w->unruh_g + (base + e2) * params->unruh_long_bytes,
               xoq_picnic_unruh_length(e2, params));
    }
}

int picnic_sign(const uint32_t *key, const uint32_t *ciphertext, const uint32_t *plaintext,
                const uint8_t *msg, size_t msg_len, xoq_picnic_signature_t *sig,
                const picnic_param_record *params)
{
    xoq_picnic_work_t w;
    if (xoq_picnic_work_alloc(&w, params) != 0) {
        return 1;
    }
    int rc = derive_seeds(w.seeds, key, ciphertext, plaintext, msg, msg_len, params);
    for (uint32_t k = 0; rc == 0 && k < params->proof_rounds; k++) {
        rc = prove_round(&w, k, key, plaintext, params);
    }
    if (rc == 0) {
        /* the circuit's output as the players computed it, which the key pair makes the
         * ciphertext */
        uint32_t output[PICNIC_MAX_STATE_BYTES / 4];
        /* picnic_verify hashes the public ciphertext in this place, so its challenge can match
           only if this output equals the ciphertext. */
        picnic_xor_words(w.views[0].output_share, w.views[1].output_share, output,
                         params->state_words);
        picnic_xor_words(output, w.views[2].output_share, output, params->state_words);
        rc = xoq_picnic_challenge(sig->challenge_bits, &w, output, plaintext, msg, msg_len, params);
    }
    /* Proofs can be filled only now: the challenge depends on the commitments of all rounds, and
       it decides which players each round opens. */
    for (uint32_t k = 0; rc == 0 && k < params->proof_rounds; k++) {
        fill_proof(&sig->proofs[k], &w, k, xoq_picnic_get_challenge(sig->challenge_bits, k),
                   params);
    }
    xoq_picnic_work_free(&w);
    return rc == 0 ? 0 : 1;
}

/* Rebuilds the two opened views of round k into the slots of players e and e + 1, and the
 * third player's output share from the circuit's output. */
static int verify_round(xoq_picnic_work_t *w, uint32_t k, uint32_t e,
                        const xoq_picnic_proof_t *proof, const uint32_t *ciphertext,
                        const uint32_t *plaintext, const picnic_param_record *params)
{
    const uint32_t e1 = (e + 1) % 3, e2 = (e + 2) % 3;
    const size_t base = 3 * (size_t)k;
    /* The views go into the slots of the players they belong to, so that the challenge hash meets
       the same layout as when signing. */
    xoq_picnic_view_t *view1 = &w->views[base + e], *view2 = &w->views[base + e1];
    int rc = 0;
    /* player 2's input share is not derived from its seed but sent */
    if (e == 2) {
        /* Tapes are indexed by position among the opened pair, not by player number: tape 0
           belongs to player e, tape 1 to player e + 1, as and_gate2 reads them. */
        rc |= xoq_picnic_random_tape(w->tapes.tape[0], params->and_bytes, proof->seed1, params);
        memcpy(view1->input_share, proof->input_share, params->state_bytes);
    } else {
        rc |= share_and_tape(view1, w->tapes.tape[0], w->tape_buffer, proof->seed1, params);
    }
    if (e == 1) {
        rc |= xoq_picnic_random_tape(w->tapes.tape[1], params->and_bytes, proof->seed2, params);
        memcpy(view2->input_share, proof->input_share, params->state_bytes);
    } else {
        rc |= share_and_tape(view2, w->tapes.tape[1], w->tape_buffer, proof->seed2, params);
    }
    /* Has to be in place before the replay, which takes the second player's share of every AND
       gate from this transcript. */
    memcpy(view2->transcript, proof->transcript, params->and_bytes);
    /* lowmc_mpc_verify does not rewind the tapes itself, unlike lowmc_mpc_simulate. Without this,
       the second round would start reading where the first one stopped. */
    w->tapes.pos = 0;
    if (rc != 0 ||
        lowmc_mpc_verify(view1, view2, &w->tapes, w->scratch, plaintext, params, e) != 0) {
        return -1;
    }
    uint8_t *commit = w->commitments + base * params->digest_bytes;
    /* The recomputed commitments are not compared with anything here. They feed the challenge
       hash, where a wrong seed or view shows up as a different challenge. */
    rc |= xoq_picnic_commit(commit + e * params->digest_bytes, proof->seed1, view1, params);
    rc |= xoq_picnic_commit(commit + e1 * params->digest_bytes, proof->seed2, view2, params);
    /* The closed player's seed is unknown, so its commitment is taken as sent and is bound only
       through the challenge. */
    memcpy(commit + e2 * params->digest_bytes, proof->commitment, params->digest_bytes);
    if (params->transform) {
        uint8_t *g = w->unruh_g + base * params->unruh_long_bytes;
        rc |= xoq_picnic_unruh_g(g + e * params->unruh_long_bytes, e, proof->seed1, view1, params);
        rc |=
            xoq_picnic_unruh_g(g + e1 * params->unruh_long_bytes, e1, proof->seed2, view2, params);
        memcpy(g + e2 * params->unruh_long_bytes, proof->unruh_g,
               xoq_picnic_unruh_length(e2, params));
    }
    uint32_t *third = w->views[base + e2].output_share;
    /* The three output shares must XOR to the ciphertext, so the closed player's share is
       ciphertext ^ output 1 ^ output 2. This ties the replay to the public key. */
    picnic_xor_words(view1->output_share, view2->output_share, third, params->state_words);
    picnic_xor_words(third, ciphertext, third, params->state_words);
    return rc;
}

int picnic_verify(const xoq_picnic_signature_t *sig, const uint32_t *ciphertext,
                  const uint32_t *plaintext, const uint8_t *msg, size_t msg_len,
                  const picnic_param_record *params)
{
    /* Two bits for each round: 219 rounds take 438 bits or 55 bytes, and the largest set's 438
       rounds take 110 bytes, exactly the size of computed. */
    const size_t challenge_bytes = picnic_bytes_for_bits(2 * params->proof_rounds);
    uint8_t computed[(2 * 438 + 7) / 8];
    if (challenge_bytes > sizeof computed) {
        return 1;
    }
    /* Two bits can also encode 3, which names no player. As e it would make verify_round write
       view 3k + 3, a slot of the next round, so such a signature is refused before any work. */
    for (uint32_t k = 0; k < params->proof_rounds; k++) {
        if (xoq_picnic_get_challenge(sig->challenge_bits, k) > 2) {
            return 1;
        }
    }
    xoq_picnic_work_t w;
    if (xoq_picnic_work_alloc(&w, params) != 0) {
        return 1;
    }
    int rc = 0;
    for (uint32_t k = 0; rc == 0 && k < params->proof_rounds; k++) {
        rc = verify_round(&w, k, xoq_picnic_get_challenge(sig->challenge_bits, k), &sig->proofs[k],
                          ciphertext, plaintext, params);
    }
    if (rc == 0) {
        rc = xoq_picnic_challenge(computed, &w, ciphertext, plaintext, msg, msg_len, params);
    }
    /* Whole bytes are compared, so the spare bits after the last round's challenge count as well:
       2 of them for 219 rounds. */
    if (rc == 0 && memcmp(computed, sig->challenge_bits, challenge_bytes) != 0) {
        rc = 1;
    }
    xoq_picnic_work_free(&w);
    return rc == 0 ? 0 : 1;
}
