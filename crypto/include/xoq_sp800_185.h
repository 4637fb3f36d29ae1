#ifndef XOQ_SP800_185_H
#define XOQ_SP800_185_H

/* The SHA-3 derived functions of NIST SP 800-185 (cSHAKE, KMAC, TupleHash, ParallelHash, each
 * for 128 and 256 bits and with its XOF form) over the general sponge of xoq_keccak.h, and the
 * cSHAKE variants with a 16-bit customisation value over the compact Keccak.
 *
 * Lengths of data, keys, names, customisation strings and outputs are counts of bits. A fixed
 * output length L of 0 selects the XOF form: final pads and switches to squeezing, and the
 * caller then squeezes as much as it wants. Results are 0 for success and 1 for refusal; a
 * refused call changes nothing (a TupleHash update keeps the elements before the refused one).
 * Nothing here allocates, logs or holds global state. An instance whose init failed must not be
 * used further. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_keccak.h"

XOQ_BEGIN_DECLS

/* Phase of an instance. */
#define SP800_185_ABSORBING 1
#define SP800_185_FINISHED 2
#define SP800_185_SQUEEZING 3

typedef struct cshake_context {
    keccak_sponge sponge;
    uint64_t fixed_output_length; /* bits; 0: XOF */
    uint32_t pending_count;       /* data bits of a trailing partial byte, 0 to 7 */
    uint32_t pending_value;       /* those bits, in the low positions */
    int32_t empty;                /* 1: N and S were empty, the instance is plain SHAKE */
    int32_t phase;
} cshake_context;

typedef struct kmac_context {
    cshake_context cshake;
    uint64_t output_length; /* bits */
} kmac_context;

typedef struct tuple_hash_context {
    cshake_context cshake;
    uint64_t output_length; /* bits */
} tuple_hash_context;

typedef struct tuple_element {
    const uint8_t *data;
    uint64_t length; /* bits, a multiple of 8 */
} tuple_element;

typedef struct parallel_hash_context {
    keccak_sponge leaf; /* reinitialised for every block */
    keccak_sponge final;
    uint64_t fixed_output_length; /* bits; 0: XOF */
    uint64_t block_length;        /* B, bytes */
    uint64_t leaf_count;          /* bytes in the open leaf; 0: none open */
    uint64_t total_bits;
    int32_t phase;
} parallel_hash_context;

/* left_encode and right_encode write the SP 800-185 encodings of value (at most 9 bytes) to
 * out and return their length. */
size_t left_encode(uint8_t out[9], uint64_t value);
size_t right_encode(uint8_t out[9], uint64_t value);

/* cshake*_init prepares ctx for output length L with function name N and customisation S
 * (either may be NULL when its length is 0; a partial last byte of S is absorbed whole, its
 * unused high bits must be zero). 1 when the N length is not a multiple of 8. */
int cshake128_init(cshake_context *ctx, uint64_t L, const uint8_t *N, uint64_t N_len,
                   const uint8_t *S, uint64_t S_len) XOQ_WUR;
int cshake256_init(cshake_context *ctx, uint64_t L, const uint8_t *N, uint64_t N_len,
                   const uint8_t *S, uint64_t S_len) XOQ_WUR;

/* cshake*_update absorbs len bits of data; a trailing partial byte (its data bits the low ones)
 * may only end the message: any update after it is refused. 1 unless absorbing. */
int cshake128_update(cshake_context *ctx, const uint8_t *data, uint64_t len) XOQ_WUR;
int cshake256_update(cshake_context *ctx, const uint8_t *data, uint64_t len) XOQ_WUR;

/* cshake*_final pads and, for L != 0, writes ceil(L / 8) bytes to out and finishes the
 * instance; for L = 0 it only switches to squeezing. 1 unless absorbing. */
int cshake128_final(cshake_context *ctx, uint8_t *out) XOQ_WUR;
int cshake256_final(cshake_context *ctx, uint8_t *out) XOQ_WUR;

/* cshake*_squeeze writes the next ceil(len / 8) bytes; when len is not a multiple of 8 only the
 * low len mod 8 bits of the last byte are kept and the instance is finished. 1 unless
 * squeezing. The same rule holds for every *_squeeze below. */
int cshake128_squeeze(cshake_context *ctx, uint8_t *out, uint64_t len) XOQ_WUR;
int cshake256_squeeze(cshake_context *ctx, uint8_t *out, uint64_t len) XOQ_WUR;

/* cshake* computes L bits of cSHAKE over in_len bits of input into out. 1 for L = 0. */
int cshake128(const uint8_t *in, uint64_t in_len, uint8_t *out, uint64_t L, const uint8_t *N,
              uint64_t N_len, const uint8_t *S, uint64_t S_len) XOQ_WUR;
int cshake256(const uint8_t *in, uint64_t in_len, uint8_t *out, uint64_t L, const uint8_t *N,
              uint64_t N_len, const uint8_t *S, uint64_t S_len) XOQ_WUR;

/* KMAC with key K (K_len bits), output length L (0: KMACXOF) and customisation S. Updates take
 * whole bytes only (1 otherwise). kmac* is init, update, final in one call (1 for L = 0). */
int kmac128_init(kmac_context *ctx, const uint8_t *K, uint64_t K_len, uint64_t L, const uint8_t *S,
                 uint64_t S_len) XOQ_WUR;
int kmac256_init(kmac_context *ctx, const uint8_t *K, uint64_t K_len, uint64_t L, const uint8_t *S,
                 uint64_t S_len) XOQ_WUR;
int kmac128_update(kmac_context *ctx, const uint8_t *data, uint64_t len) XOQ_WUR;
int kmac256_update(kmac_context *ctx, const uint8_t *data, uint64_t len) XOQ_WUR;
int kmac128_final(kmac_context *ctx, uint8_t *out) XOQ_WUR;
int kmac256_final(kmac_context *ctx, uint8_t *out) XOQ_WUR;
int kmac128_squeeze(kmac_context *ctx, uint8_t *out, uint64_t len) XOQ_WUR;
int kmac256_squeeze(kmac_context *ctx, uint8_t *out, uint64_t len) XOQ_WUR;
int kmac128(const uint8_t *K, uint64_t K_len, const uint8_t *in, uint64_t in_len, uint8_t *out,
            uint64_t L, const uint8_t *S, uint64_t S_len) XOQ_WUR;
int kmac256(const uint8_t *K, uint64_t K_len, const uint8_t *in, uint64_t in_len, uint8_t *out,
            uint64_t L, const uint8_t *S, uint64_t S_len) XOQ_WUR;

/* TupleHash over a sequence of elements (whole bytes each; an update refuses the first element
 * that is not, keeping those before it). */
int tuple_hash128_init(tuple_hash_context *ctx, uint64_t L, const uint8_t *S,
                       uint64_t S_len) XOQ_WUR;
int tuple_hash256_init(tuple_hash_context *ctx, uint64_t L, const uint8_t *S,
                       uint64_t S_len) XOQ_WUR;
int tuple_hash128_update(tuple_hash_context *ctx, const tuple_element *elements,
                         size_t count) XOQ_WUR;
int tuple_hash256_update(tuple_hash_context *ctx, const tuple_element *elements,
                         size_t count) XOQ_WUR;
int tuple_hash128_final(tuple_hash_context *ctx, uint8_t *out) XOQ_WUR;
int tuple_hash256_final(tuple_hash_context *ctx, uint8_t *out) XOQ_WUR;
int tuple_hash128_squeeze(tuple_hash_context *ctx, uint8_t *out, uint64_t len) XOQ_WUR;
int tuple_hash256_squeeze(tuple_hash_context *ctx, uint8_t *out, uint64_t len) XOQ_WUR;
int tuple_hash128(const tuple_element *elements, size_t count, uint8_t *out, uint64_t L,
                  const uint8_t *S, uint64_t S_len) XOQ_WUR;
int tuple_hash256(const tuple_element *elements, size_t count, uint8_t *out, uint64_t L,
                  const uint8_t *S, uint64_t S_len) XOQ_WUR;

/* ParallelHash with block length B bytes (a power of two, at least 8; 1 otherwise). Updates
 * take whole bytes only; the input may be split anywhere between updates. */
int parallel_hash128_init(parallel_hash_context *ctx, uint64_t B, uint64_t L, const uint8_t *S,
                          uint64_t S_len) XOQ_WUR;
int parallel_hash256_init(parallel_hash_context *ctx, uint64_t B, uint64_t L, const uint8_t *S,
                          uint64_t S_len) XOQ_WUR;
int parallel_hash128_update(parallel_hash_context *ctx, const uint8_t *data, uint64_t len) XOQ_WUR;
int parallel_hash256_update(parallel_hash_context *ctx, const uint8_t *data, uint64_t len) XOQ_WUR;
int parallel_hash128_final(parallel_hash_context *ctx, uint8_t *out) XOQ_WUR;
int parallel_hash256_final(parallel_hash_context *ctx, uint8_t *out) XOQ_WUR;
int parallel_hash128_squeeze(parallel_hash_context *ctx, uint8_t *out, uint64_t len) XOQ_WUR;
int parallel_hash256_squeeze(parallel_hash_context *ctx, uint8_t *out, uint64_t len) XOQ_WUR;
int parallel_hash128(const uint8_t *in, uint64_t in_len, uint64_t B, uint8_t *out, uint64_t L,
                     const uint8_t *S, uint64_t S_len) XOQ_WUR;
int parallel_hash256(const uint8_t *in, uint64_t in_len, uint64_t B, uint8_t *out, uint64_t L,
                     const uint8_t *S, uint64_t S_len) XOQ_WUR;

/* cSHAKE with N empty and S the two bytes c & 0xFF, c >> 8, over the compact Keccak; lengths
 * in bytes. *_absorb needs all-zero lanes (it writes the first block rather than XORing it);
 * *_squeeze_blocks writes block_count blocks of 168 or 136 bytes; the one-shot forms write
 * out_len bytes. */
void cshake128_custom16_absorb(uint64_t lanes[25], uint16_t c, const uint8_t *in, uint64_t in_len);
void cshake256_custom16_absorb(uint64_t lanes[25], uint16_t c, const uint8_t *in, uint64_t in_len);
void cshake128_custom16_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25]);
void cshake256_custom16_squeeze_blocks(uint8_t *out, uint64_t block_count, uint64_t lanes[25]);
void cshake128_custom16(uint8_t *out, uint64_t out_len, uint16_t c, const uint8_t *in,
                        uint64_t in_len);
void cshake256_custom16(uint8_t *out, uint64_t out_len, uint16_t c, const uint8_t *in,
                        uint64_t in_len);

XOQ_END_DECLS

#endif
