#ifndef XOQ_KECCAK_COMPACT_H
#define XOQ_KECCAK_COMPACT_H

/* The compact Keccak implementation of the post-quantum code: the state is a caller-owned array
 * of 25 lanes (the lane order of xoq_keccak_state.h), and the functions work at fixed rates on
 * whole blocks. Nothing here checks its arguments, fails or allocates: callers pass the rates
 * below. The absorb functions XOR into the lanes, which must be all zero before the first
 * absorb; the one-shot functions use a local state. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define SHAKE128_RATE 168
#define SHAKE256_RATE 136
#define SHA3_256_RATE 136
#define SHA3_512_RATE 72

/* keccak_f1600_permute applies Keccak-f[1600] to the lanes in place. */
void keccak_f1600_permute(uint64_t lanes[25]);

/* keccak_absorb absorbs input and the padding (delimited suffix, final 0x80) into the lanes at a
 * rate of rate bytes; it ends without the final permutation, which keccak_squeeze_blocks does. */
void keccak_absorb(uint64_t lanes[25], uint32_t rate, const uint8_t *input, uint64_t input_length,
                   uint8_t suffix);

/* keccak_squeeze_blocks writes block_count blocks of rate bytes to out, permuting before each. */
void keccak_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25], uint32_t rate);

/* sha3_256 and sha3_512 write the 32- or 64-byte digest of input to out. */
void sha3_256(uint8_t *out, const uint8_t *input, uint32_t input_length);
void sha3_512(uint8_t *out, const uint8_t *input, uint32_t input_length);

/* shake128 and shake256 write output_length bytes of SHAKE output over input to out. */
void shake128(uint8_t *out, uint64_t output_length, const uint8_t *input, uint64_t input_length);
void shake256(uint8_t *out, uint64_t output_length, const uint8_t *input, uint64_t input_length);

/* The SHAKE absorb and block-squeeze forms (rates SHAKE128_RATE and SHAKE256_RATE). */
void shake128_absorb(uint64_t lanes[25], const uint8_t *input, uint32_t input_length);
void shake128_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25]);
void shake256_absorb(uint64_t lanes[25], const uint8_t *input, uint32_t input_length);
void shake256_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25]);

/* load64_le reads 8 bytes as a little-endian lane; store64_le writes a lane as 8 bytes. */
uint64_t load64_le(const uint8_t x[8]);
void store64_le(uint8_t x[8], uint64_t lane);

XOQ_END_DECLS

#endif
