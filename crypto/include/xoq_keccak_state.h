#ifndef XOQ_KECCAK_STATE_H
#define XOQ_KECCAK_STATE_H

/* The Keccak-p[1600] state and permutations of the general Keccak implementation.
 *
 * The state is 200 bytes read as 25 little-endian 64-bit lanes, lane (x, y) at index x + 5y
 * (byte 8i is the lowest byte of lane i): the bit order of FIPS 202, shared with the compact
 * implementation (xoq_keccak_compact.h), so a state means the same in both.
 *
 * Every primitive taking an offset requires offset < 200 and offset + length <= 200. A
 * violation is a programming error: the check stays in every build, prints the failed condition
 * and stops the program with abort(). */

#include <stdint.h>
#include <stdio.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define KECCAK_STATE_BYTES 200

typedef struct keccak_state {
    uint8_t bytes[KECCAK_STATE_BYTES];
} keccak_state;

/* keccak_state_clear sets all 200 bytes to zero. */
void keccak_state_clear(keccak_state *state);

/* keccak_state_add_byte XORs byte into state byte offset. */
void keccak_state_add_byte(keccak_state *state, uint8_t byte, uint32_t offset);

/* keccak_state_add_bytes XORs data[i] into state byte offset + i for i < length. */
void keccak_state_add_bytes(keccak_state *state, const uint8_t *data, uint32_t offset,
                            uint32_t length);

/* keccak_state_extract_bytes copies state bytes offset .. offset + length - 1 to out. */
void keccak_state_extract_bytes(const keccak_state *state, uint8_t *out, uint32_t offset,
                                uint32_t length);

/* keccak_state_extract_and_add_bytes writes out[i] = input[i] ^ state[offset + i]. */
void keccak_state_extract_and_add_bytes(const keccak_state *state, const uint8_t *input,
                                        uint8_t *out, uint32_t offset, uint32_t length);

/* keccak_state_overwrite_bytes writes state[offset + i] = data[i]. */
void keccak_state_overwrite_bytes(keccak_state *state, const uint8_t *data, uint32_t offset,
                                  uint32_t length);

/* keccak_state_overwrite_zeroes sets the first count bytes to zero (count <= 200). */
void keccak_state_overwrite_zeroes(keccak_state *state, uint32_t count);

/* keccak_permute_24 applies Keccak-f[1600] = Keccak-p[1600,24]. */
void keccak_permute_24(keccak_state *state);

/* keccak_permute_12 applies Keccak-p[1600,12] (round indices 12 to 23). */
void keccak_permute_12(keccak_state *state);

/* keccak_permute_rounds applies Keccak-p[1600,n]: round indices 24 - n to 23. n = 0 and any n
 * above 24 leave the state unchanged. */
void keccak_permute_rounds(keccak_state *state, uint32_t n);

/* keccak_round applies one round (theta, rho, pi, chi, iota) with the constant of round index
 * round_index (0 to 23; a larger index is a programming error and stops the program). */
void keccak_round(keccak_state *state, unsigned round_index);

/* keccak_print_rho_offsets writes the 25 rotation offsets to stream, one
 * "RhoOffset[x][y] = %2i" line per lane (y outer, x inner), then an empty line. */
void keccak_print_rho_offsets(FILE *stream);

/* keccak_print_round_constants writes the 24 round constants to stream, one
 * "RC[%02i][0][0] = " line per round with the upper and the lower 32 bits as "%08X", then an
 * empty line. */
void keccak_print_round_constants(FILE *stream);

XOQ_END_DECLS

#endif
