/* BF_CBC encryption of several messages at once. The blocks of one message form a chain, each
 * waiting on the one before; SEAL_LANES messages run side by side so that their rounds overlap,
 * and a lane whose message is done takes the next one at once. Each message is first staged in
 * its output (IV, plaintext, trailer), then encrypted there in place. */
#include "xoq_enc_bf_internal.h"
#include "xoq_enc_bf_rounds.h"

#include "xoq_bendian.h"

#define SEAL_LANES 4
/* The messages staged at a time: their chains live on the stack. */
#define SEAL_SLICE 32

_Static_assert(SEAL_LANES <= XOQ_BF_LANES, "the rounds take at most XOQ_BF_LANES blocks");

/* A staged message: left blocks from at on, each chained from the 8 bytes before it. */
typedef struct seal_chain {
    uint8_t *at;
    size_t left;
} seal_chain;

/* Which chain each lane runs (the idle one once the slice has none left), with its value. */
typedef struct seal_lanes {
    seal_chain *chain[SEAL_LANES];
    BF_LONG x0[SEAL_LANES], x1[SEAL_LANES];
    seal_chain *next, *end, *idle;
    size_t busy;
} seal_lanes;

static void take_next(seal_lanes *lanes, size_t k)
{
    seal_chain *c = lanes->next < lanes->end ? lanes->next++ : lanes->idle;
    lanes->chain[k] = c;
    lanes->x0[k] = xoq_bendian_get32(c->at - XOQ_ENC_BF_BLOCK_SIZE);
    lanes->x1[k] = xoq_bendian_get32(c->at - XOQ_ENC_BF_BLOCK_SIZE + 4);
    lanes->busy += c != lanes->idle;
}

static void encrypt_chains(const BF_KEY *ks, seal_chain *chains, size_t count)
{
    /* An idle lane keeps encrypting this block over and over; nothing reads the result. */
    uint8_t spare[2 * XOQ_ENC_BF_BLOCK_SIZE] = {0};
    seal_chain idle = {spare + XOQ_ENC_BF_BLOCK_SIZE, 0};
    seal_lanes lanes = {.next = chains, .end = chains + count, .idle = &idle, .busy = 0};
    for (size_t k = 0; k < SEAL_LANES; k++) {
        take_next(&lanes, k);
    }
    while (lanes.busy) {
        for (size_t k = 0; k < SEAL_LANES; k++) {
            lanes.x0[k] ^= xoq_bendian_get32(lanes.chain[k]->at);
            lanes.x1[k] ^= xoq_bendian_get32(lanes.chain[k]->at + 4);
        }
        xoq_bf_encrypt_lanes(ks, lanes.x0, lanes.x1, SEAL_LANES);
        for (size_t k = 0; k < SEAL_LANES; k++) {
            seal_chain *c = lanes.chain[k];
            xoq_bendian_put32(c->at, lanes.x0[k]);
            xoq_bendian_put32(c->at + 4, lanes.x1[k]);
            if (c == &idle) {
                continue;
            }
            c->at += XOQ_ENC_BF_BLOCK_SIZE;
            if (--c->left == 0) {
                lanes.busy--;
                take_next(&lanes, k);
            }
        }
    }
}

/* Stages up to SEAL_SLICE jobs and encrypts them; returns how many were refused. */
static size_t encrypt_slice(const xoq_enc_key_t *key, const BF_KEY *ks, xoq_enc_job_t *jobs,
                            size_t count)
{
    seal_chain chains[SEAL_SLICE];
    size_t staged = 0, refused = 0;
    for (size_t i = 0; i < count; i++) {
        xoq_enc_job_t *job = &jobs[i];
        job->written = xoq_bf_cbc_stage_fast(key, job->in, job->in_size, job->out, job->out_size);
        if (!job->written) {
            refused++;
            continue;
        }
        chains[staged].at = (uint8_t *)job->out + XOQ_ENC_BF_BLOCK_SIZE;
        chains[staged].left = (job->written - XOQ_ENC_BF_BLOCK_SIZE) / XOQ_ENC_BF_BLOCK_SIZE;
        staged++;
    }
    if (staged) {
        encrypt_chains(ks, chains, staged);
    }
    return refused;
}

int xoq_enc_bf_cbc_encrypt_batch(const xoq_enc_key_t *key, xoq_enc_job_t *jobs, size_t count)
{
    const BF_KEY *ks = xoq_bf_schedule(key);
    if (!ks) {
        for (size_t i = 0; i < count; i++) {
            jobs[i].written = 0;
        }
        return -1;
    }
    size_t refused = 0;
    for (size_t i = 0; i < count; i += SEAL_SLICE) {
        refused +=
            encrypt_slice(key, ks, jobs + i, count - i < SEAL_SLICE ? count - i : SEAL_SLICE);
    }
    return refused ? -1 : 0;
}
