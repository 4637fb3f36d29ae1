#ifndef XOQ_DIL_XOF_H
#define XOQ_DIL_XOF_H

/* The symmetric primitives of the Dilithium code, over the library's Keccak layer. */

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "xoq_keccak_compact.h"

#define DIL_SHAKE128_RATE SHAKE128_RATE
#define DIL_SHAKE256_RATE SHAKE256_RATE

typedef struct dil_xof_state {
    uint64_t lanes[25];
} dil_xof_state;

static inline void dil_shake128_absorb(dil_xof_state *st, const uint8_t *in, uint32_t len)
{
    memset(st, 0, sizeof *st);
    shake128_absorb(st->lanes, in, len);
}

static inline void dil_shake128_squeeze(uint8_t *out, unsigned blocks, dil_xof_state *st)
{
    shake128_squeeze_blocks(out, blocks, st->lanes);
}

static inline void dil_shake256_absorb(dil_xof_state *st, const uint8_t *in, uint32_t len)
{
    memset(st, 0, sizeof *st);
    shake256_absorb(st->lanes, in, len);
}

static inline void dil_shake256_squeeze(uint8_t *out, unsigned blocks, dil_xof_state *st)
{
    shake256_squeeze_blocks(out, blocks, st->lanes);
}

/* xoq_dil_crh writes 48 bytes of SHAKE256 over a followed by b. Returns 0, or -1 when the Keccak
 * layer refuses (a length beyond its bit counter). */
int xoq_dil_crh(uint8_t out[48], const uint8_t *a, size_t a_len, const uint8_t *b, size_t b_len);

#endif
