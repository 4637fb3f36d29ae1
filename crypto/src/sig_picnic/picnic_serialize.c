/* The in-memory signature and its byte form: the challenge bits, then per round the third
 * player's commitment (and Unruh G value), the second opened transcript, both seeds and, when
 * player 2 is opened, its input share. */
#include <stdlib.h>
#include <string.h>

#include "picnic_bits.h"
#include "picnic_work.h"
#include "xoq_picnic.h"

/* Allocates, frees, writes and parses a signature. picnic_alloc_proofs carves one zeroed block
   into equal slots, one per round, and points the fields of each proof into its slot; parsing
   fills those fields and picnic_free_signature finds the block again through the first proof. In
   the byte form a round's length depends on its challenge, so the packed challenge bits come first
   and both directions read them before sizing a round. Allocation, parsing and freeing must all
   use the same parameter set. */
static size_t challenge_bytes(const picnic_param_record *params)
{
    return picnic_bytes_for_bits(2 * params->proof_rounds);
}

/* Room for the largest round: the long G and the input share are both counted, although no round
   carries the two together in the byte form. */
static size_t proof_bytes(const picnic_param_record *params)
{
    return 2 * (size_t)params->seed_bytes + params->state_bytes + params->and_bytes +
           params->digest_bytes + params->unruh_long_bytes;
}

/* Overwrites the pointers in sig without freeing them, so sig must hold no proofs yet. On failure
   both pointers end up NULL, which picnic_free_signature accepts. */
int picnic_alloc_proofs(xoq_picnic_signature_t *sig, const picnic_param_record *params)
{
    const size_t rounds = params->proof_rounds;
    /* each proof's bytes start on a word so that its input share is a word array */
    const size_t stride = (proof_bytes(params) + 3) & ~(size_t)3;
    sig->proofs = calloc(rounds, sizeof *sig->proofs);
    sig->challenge_bits = calloc(challenge_bytes(params), 1);
    uint32_t *block = calloc(rounds, stride);
    if (!sig->proofs || !sig->challenge_bits || !block) {
        free(sig->proofs);
        free(sig->challenge_bits);
        free(block);
        sig->proofs = NULL;
        sig->challenge_bits = NULL;
        return -1;
    }
    /* Slot order is input share, seeds, transcript, commitment, G, unlike the byte form. The share
       comes first because it alone needs word alignment: 93 proof bytes give a stride of 96, so
       the next slot starts on a word again. */
    uint8_t *at = (uint8_t *)block;
    for (size_t k = 0; k < rounds; k++) {
        xoq_picnic_proof_t *p = &sig->proofs[k];
        p->input_share = (uint32_t *)(void *)at;
        uint8_t *next = at + params->state_bytes;
        p->seed1 = next;
        next += params->seed_bytes;
        p->seed2 = next;
        next += params->seed_bytes;
        p->transcript = next;
        next += params->and_bytes;
        p->commitment = next;
        next += params->digest_bytes;
        /* A NULL here is skipped by put and take through a zero length alone, so a set without the
           transform needs both its G lengths to be 0. */
        p->unruh_g = params->transform ? next : NULL;
        at += stride;
    }
    return 0;
}

void picnic_free_signature(xoq_picnic_signature_t *sig, const picnic_param_record *params)
{
    if (!sig) {
        return;
    }
    if (sig->proofs) {
        const size_t stride = (proof_bytes(params) + 3) & ~(size_t)3;
        /* the first proof's input share opens the block that holds them all */
        void *block = sig->proofs[0].input_share;
        /* The block holds seeds and input shares, so it is wiped before release. The stride must
           equal the one used at allocation. */
        explicit_bzero(block, stride * params->proof_rounds);
        free(block);
        free(sig->proofs);
    }
    free(sig->challenge_bits);
    sig->proofs = NULL;
    sig->challenge_bits = NULL;
}

/* The G length a round's proof carries: the long one when the unopened player is player 2,
 * that is for challenge 0. */
static size_t g_length(uint32_t e, const picnic_param_record *params)
{
    return e == 0 ? params->unruh_long_bytes : params->unruh_short_bytes;
}

static void put(uint8_t **out, const void *src, size_t len)
{
    if (len) {
        memcpy(*out, src, len);
        *out += len;
    }
}

static void take(void *dst, const uint8_t **in, size_t len)
{
    if (len) {
        memcpy(dst, *in, len);
        *in += len;
    }
}

/* Returns the bytes written, or -1 on bad arguments or a short buffer. */
int picnic_serialize_signature(const xoq_picnic_signature_t *sig, uint8_t *buf, size_t buf_len,
                               const picnic_param_record *params)
{
    /* An upper bound taken before the challenges are looked at. Challenge 0 carries the long G and
       no share, 1 and 2 the short G and a share, so the bound holds while the long G exceeds the
       short one by at most state_bytes. */
    const size_t needed = challenge_bytes(params) +
                          params->proof_rounds * (2 * (size_t)params->seed_bytes +
                                                  params->state_bytes + params->and_bytes +
                                                  params->digest_bytes + params->unruh_short_bytes);
    /* The length is returned as an int, hence the INT32_MAX limit. */
    if (!sig || !buf || buf_len < needed || needed > INT32_MAX) {
        return -1;
    }
    uint8_t *out = buf;
    put(&out, sig->challenge_bits, challenge_bytes(params));
    for (uint32_t k = 0; k < params->proof_rounds; k++) {
        const xoq_picnic_proof_t *p = &sig->proofs[k];
        const uint32_t e = xoq_picnic_get_challenge(sig->challenge_bits, k);
        put(&out, p->commitment, params->digest_bytes);
        put(&out, p->unruh_g, g_length(e, params));
        put(&out, p->transcript, params->and_bytes);
        put(&out, p->seed1, params->seed_bytes);
        put(&out, p->seed2, params->seed_bytes);
        put(&out, p->input_share, (e == 1 || e == 2) ? params->state_bytes : 0);
    }
    return (int)(out - buf);
}

/* Needs a sig already set up by picnic_alloc_proofs. Failure is 1 here, not -1, and may leave
   earlier rounds filled in; the memory stays with sig. */
int picnic_deserialize_signature(xoq_picnic_signature_t *sig, const uint8_t *buf, size_t buf_len,
                                 const picnic_param_record *params)
{
    if (!sig || !buf || buf_len < challenge_bytes(params)) {
        return 1;
    }
    const uint8_t *in = buf;
    take(sig->challenge_bits, &in, challenge_bytes(params));
    size_t left = buf_len - challenge_bytes(params);
    for (uint32_t k = 0; k < params->proof_rounds; k++) {
        xoq_picnic_proof_t *p = &sig->proofs[k];
        const uint32_t e = xoq_picnic_get_challenge(sig->challenge_bits, k);
        const size_t share = (e == 1 || e == 2) ? params->state_bytes : 0;
        const size_t round_bytes = params->digest_bytes + g_length(e, params) + params->and_bytes +
                                   2 * (size_t)params->seed_bytes + share;
        /* take does no bounds check, so the whole round is measured first. round_bytes must stay
           the sum of the six takes below. */
        if (left < round_bytes) {
            return 1;
        }
        take(p->commitment, &in, params->digest_bytes);
        take(p->unruh_g, &in, g_length(e, params));
        take(p->transcript, &in, params->and_bytes);
        take(p->seed1, &in, params->seed_bytes);
        take(p->seed2, &in, params->seed_bytes);
        take(p->input_share, &in, share);
        left -= round_bytes;
    }
    return 0;
}
