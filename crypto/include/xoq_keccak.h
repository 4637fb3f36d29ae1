#ifndef XOQ_KECCAK_H
#define XOQ_KECCAK_H

/* The general Keccak implementation: a sponge object with incremental absorb and squeeze, an
 * incremental hash interface with lengths in bits, and the fixed FIPS 202 functions. Results
 * are 0 for success and 1 for refusal; a refused call leaves its object unchanged. Nothing here
 * allocates or logs, and nothing holds global state: distinct objects may be used from any
 * threads at once.
 *
 * Rates and capacities are in bits; rate + capacity must be 1600 and the rate a multiple of 8
 * from 8 to 1600. A delimited suffix holds the domain-separation bits followed by a single 1 bit,
 * least significant bit first. */

#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_keccak_state.h"

XOQ_BEGIN_DECLS

#define KECCAK_SUFFIX_KECCAK 0x01
#define KECCAK_SUFFIX_CSHAKE 0x04
#define KECCAK_SUFFIX_SHA3 0x06
#define KECCAK_SUFFIX_SHAKE 0x1F

typedef struct keccak_sponge {
    keccak_state state;
    uint32_t rate;          /* bits */
    uint32_t byte_position; /* bytes of the current block absorbed, or handed out */
    int32_t squeezing;      /* 0 absorbing, 1 squeezing */
} keccak_sponge;

/* keccak_sponge_init clears the sponge for the given rate and capacity (bits) and sets it
 * absorbing. Returns 0, or 1 for a bad rate or capacity (the sponge is then untouched). */
int keccak_sponge_init(keccak_sponge *sponge, uint32_t rate, uint32_t capacity) XOQ_WUR;

/* keccak_sponge_absorb absorbs length bytes of data. Returns 0, or 1 once squeezing began. */
int keccak_sponge_absorb(keccak_sponge *sponge, const uint8_t *data, uint64_t length) XOQ_WUR;

/* keccak_sponge_absorb_last_bits pads with the delimited suffix and switches to squeezing.
 * Returns 0, or 1 for a zero suffix or a sponge already squeezing. */
int keccak_sponge_absorb_last_bits(keccak_sponge *sponge, uint8_t delimited_suffix) XOQ_WUR;

/* keccak_sponge_squeeze writes the next length bytes of output to out; a sponge still absorbing
 * is first padded with suffix 0x01. Returns 0. */
int keccak_sponge_squeeze(keccak_sponge *sponge, uint8_t *out, uint64_t length);

/* keccak_sponge_run is the whole sponge in one call on a local state: absorbs input, pads with
 * delimited_suffix and writes output_length bytes to out. Returns 0, or 1 for a bad rate or
 * capacity or a zero suffix (out is then untouched). */
int keccak_sponge_run(uint32_t rate, uint32_t capacity, const uint8_t *input, uint64_t input_length,
                      uint8_t delimited_suffix, uint8_t *out, uint64_t output_length) XOQ_WUR;

/* The same sponge over Keccak-p[1600,12]; same contracts as the 24-round functions. */
int keccak12_sponge_init(keccak_sponge *sponge, uint32_t rate, uint32_t capacity) XOQ_WUR;
int keccak12_sponge_absorb(keccak_sponge *sponge, const uint8_t *data, uint64_t length) XOQ_WUR;
int keccak12_sponge_absorb_last_bits(keccak_sponge *sponge, uint8_t delimited_suffix) XOQ_WUR;
int keccak12_sponge_squeeze(keccak_sponge *sponge, uint8_t *out, uint64_t length);
int keccak12_sponge_run(uint32_t rate, uint32_t capacity, const uint8_t *input,
                        uint64_t input_length, uint8_t delimited_suffix, uint8_t *out,
                        uint64_t output_length) XOQ_WUR;

typedef struct Keccak_HashContext {
    keccak_sponge sponge;
    uint32_t fixed_output_length; /* bits; 0: the caller squeezes */
    uint8_t delimited_suffix;     /* also carries the bits of a trailing partial byte */
} Keccak_HashContext;

/* Keccak_HashInitialize prepares ctx for a hash of the given rate and capacity (bits), fixed
 * output length (bits, 0 for none) and delimited suffix (0x06 SHA-3, 0x1F SHAKE, 0x04 cSHAKE,
 * 0x01 plain Keccak). Returns 0, or 1 for a zero suffix or a bad rate or capacity. */
int Keccak_HashInitialize(Keccak_HashContext *ctx, uint32_t rate, uint32_t capacity,
                          uint32_t output_bits, uint8_t delimited_suffix) XOQ_WUR;

/* Keccak_HashUpdate absorbs length_bits bits of data. Only the last update of a message may end
 * in a partial byte, whose data bits are the low ones of its last byte (the higher bits must be
 * zero). Returns 0, or 1 once the output has begun. */
int Keccak_HashUpdate(Keccak_HashContext *ctx, const uint8_t *data, uint64_t length_bits) XOQ_WUR;

/* Keccak_HashFinal pads and writes the fixed output length / 8 bytes to out (none for a fixed
 * length below 8). Returns 0, or 1 when called a second time or after Keccak_HashSqueeze. */
int Keccak_HashFinal(Keccak_HashContext *ctx, uint8_t *out) XOQ_WUR;

/* Keccak_HashSqueeze writes the next length_bits / 8 bytes of output to out, continuing where
 * the previous output stopped; before Keccak_HashFinal it pads with 0x01, not the context's
 * suffix. Returns 0, or 1 when length_bits is not a multiple of 8 (nothing is written). */
int Keccak_HashSqueeze(Keccak_HashContext *ctx, uint8_t *out, uint64_t length_bits) XOQ_WUR;

/* The fixed FIPS 202 functions. Each writes its digest (28, 32, 48, 64 bytes; the SHAKE
 * functions output_length bytes) to out and returns 0; they cannot fail. */
int keccak_sha3_224(uint8_t *out, const uint8_t *input, uint64_t input_length);
int keccak_sha3_256(uint8_t *out, const uint8_t *input, uint64_t input_length);
int keccak_sha3_384(uint8_t *out, const uint8_t *input, uint64_t input_length);
int keccak_sha3_512(uint8_t *out, const uint8_t *input, uint64_t input_length);
int keccak_shake128(uint8_t *out, uint64_t output_length, const uint8_t *input,
                    uint64_t input_length);
int keccak_shake256(uint8_t *out, uint64_t output_length, const uint8_t *input,
                    uint64_t input_length);

XOQ_END_DECLS

#endif
