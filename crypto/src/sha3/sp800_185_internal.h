#ifndef XOQ_SP800_185_INTERNAL_H
#define XOQ_SP800_185_INTERNAL_H

/* The rate-generic cores behind the 128 and 256 functions of xoq_sp800_185.h. rate is in
 * bytes: 168 for the 128 variants, 136 for the 256 ones. */

#include "xoq_sp800_185.h"

#define SP185_RATE_128 168u
#define SP185_RATE_256 136u

/* Absorb and pad steps on a sponge known to be absorbing: they cannot be refused. */
void xoq_sp185_absorb(keccak_sponge *sponge, const uint8_t *data, uint64_t length);
void xoq_sp185_pad(keccak_sponge *sponge, uint8_t suffix);

/* Absorbs left_encode(value) or right_encode(value) into the sponge. */
void xoq_sp185_absorb_left(keccak_sponge *sponge, uint64_t value);
void xoq_sp185_absorb_right(keccak_sponge *sponge, uint64_t value);

/* Absorbs encode_string(X) for a string of bits bits (a partial last byte is taken whole). */
void xoq_sp185_absorb_string(keccak_sponge *sponge, const uint8_t *x, uint64_t bits);

/* Completes the current block with zero bytes (nothing when the block is empty). */
void xoq_sp185_zero_pad(keccak_sponge *sponge);

/* Squeezes as described for *_squeeze; updates *phase. */
int xoq_sp185_squeeze(keccak_sponge *sponge, int32_t *phase, uint8_t *out, uint64_t bits);

int xoq_sp185_cshake_init(cshake_context *ctx, uint32_t rate, uint64_t L, const uint8_t *N,
                          uint64_t N_len, const uint8_t *S, uint64_t S_len);
int xoq_sp185_cshake_update(cshake_context *ctx, const uint8_t *data, uint64_t len);
int xoq_sp185_cshake_final(cshake_context *ctx, uint8_t *out);
int xoq_sp185_cshake_squeeze(cshake_context *ctx, uint8_t *out, uint64_t len);

#endif
