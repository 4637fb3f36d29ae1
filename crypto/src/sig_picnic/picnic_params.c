/* The six parameter sets and the sizes derived from them. */
#include <stdio.h>
#include <string.h>

#include "picnic_bits.h"
#include "xoq_picnic.h"

/* Indexed by param_set - 1; the UR names fall on the even sets, for which get_param_set turns
   transform on. */
static const char *const set_names[PICNIC_PARAM_SET_COUNT] = {
    "Picnic_L1_FS", "Picnic_L1_UR", "Picnic_L3_FS", "Picnic_L3_UR", "Picnic_L5_FS", "Picnic_L5_UR",
};

/* Per security level: proof rounds, LowMC rounds, digest bytes and the security in bits. */
static const struct {
    uint32_t proof_rounds, lowmc_rounds, digest_bytes, security_bits;
} levels[3] = {{219, 20, 32, 64}, {329, 30, 48, 96}, {438, 38, 64, 128}};

int get_param_set(uint32_t param_set, picnic_param_record *params)
{
    if (param_set < 1 || param_set > PICNIC_PARAM_SET_COUNT || !params) {
        fprintf(stderr, "%s: Unsupported Picnic parameter set (%d). \n", "get_param_set",
                (int)param_set);
        return -1;
    }
    /* Leaves both Unruh sizes at 0 for the sets without the transform. */
    memset(params, 0, sizeof *params);
    /* Sets come in pairs per level: 1 and 2 give 0, 3 and 4 give 1, 5 and 6 give 2. */
    const uint32_t level = (param_set - 1) / 2;
    params->proof_rounds = levels[level].proof_rounds;
    params->sboxes = 10;
    params->lowmc_rounds = levels[level].lowmc_rounds;
    params->digest_bytes = levels[level].digest_bytes;
    /* The state has twice the security bits: 64 gives 128 bits, or 16 bytes. */
    params->state_bytes = picnic_bytes_for_bits(2 * levels[level].security_bits);
    params->seed_bytes = params->state_bytes;
    /* One bit per AND gate, three gates per S-box: 3 * 10 * 20 = 600 bits or 75 bytes at the first
       level. */
    params->and_bytes = picnic_bytes_for_bits(3 * params->sboxes * params->lowmc_rounds);
    params->state_bits = 8 * params->state_bytes;
    params->state_words = params->state_bits / 32;
    params->transform = param_set % 2 == 0;
    if (params->transform) {
        params->unruh_short_bytes = params->seed_bytes + params->and_bytes;
        params->unruh_long_bytes = params->unruh_short_bytes + params->state_bytes;
    }
    return 0;
}

const char *picnic_param_set_name(uint32_t param_set)
{
    if (param_set < 1 || param_set > PICNIC_PARAM_SET_COUNT) {
        return "Unknown parameter set";
    }
    return set_names[param_set - 1];
}

size_t picnic_signature_size(uint32_t param_set)
{
    picnic_param_record p;
    if (get_param_set(param_set, &p) != 0) {
        /* An unknown set yields the maximum size, not 0, so the result does not reveal the error. */
        return PICNIC_MAX_SIGNATURE_SIZE;
    }
    /* The input share is counted in each round, though fill_proof sets it only for challenges 1
       and 2. Set 1 gives 219 * (32 + 16 + 75 + 32) + 55 = 34000 bytes. */
    size_t per_round = p.digest_bytes + p.state_bytes + p.and_bytes + 2 * (size_t)p.seed_bytes;
    if (p.transform) {
        per_round += p.and_bytes + p.seed_bytes; /* the short Unruh G value */
    }
    return p.proof_rounds * per_round + picnic_bytes_for_bits(2 * p.proof_rounds);
}
