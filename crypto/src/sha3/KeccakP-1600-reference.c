/* Keccak-p[1600] on a 200-byte state, written step by step after FIPS 202 section 3: the state
 * is reached only through bounds-checked primitives, and each round applies the five step
 * mappings one after another. The speed-minded twin is keccak_f1600.c. */
#include "xoq_keccak_state.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Kept in every build: a bad offset here would silently overrun the state. */
#define KECCAK_REQUIRE(cond, text)                                                                 \
    do {                                                                                           \
        if (!(cond))                                                                               \
            keccak_require_failed(text, __func__, __LINE__);                                       \
    } while (0)

/* Does not return: the message goes to stderr and the process aborts, so code after a failed check
   never touches the state. */
static void keccak_require_failed(const char *condition, const char *function, int line)
{
    fprintf(stderr, "crypto/src/sha3/KeccakP-1600-reference:%d: %s: Assertion `%s' failed.\n", line,
            function, condition);
    abort();
}

/* FIPS 202 algorithm 5 (iota constants) and table 2 (rho offsets, indexed x + 5y). */
static const uint64_t round_constants[24] = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL,
};

/* Lane 6, at x = 1 and y = 1, is thus rotated by 44 bits. */
static const unsigned rho_offsets[25] = {
    0, 1, 62, 28, 27, 36, 44, 6, 55, 20, 3, 10, 43, 25, 39, 41, 45, 15, 21, 8, 18, 2, 61, 56, 14,
};

/* The order matters: once offset is known to be below 200, the subtraction cannot wrap, whereas
   offset + length could. Offset 190 allows a length of up to 10. Offset 200 aborts even when
   length is 0. */
static void check_range(uint32_t offset, uint32_t length)
{
    KECCAK_REQUIRE(offset < KECCAK_STATE_BYTES, "offset < 200");
    KECCAK_REQUIRE(length <= KECCAK_STATE_BYTES - offset, "offset+length <= 200");
}

void keccak_state_clear(keccak_state *state)
{
    memset(state->bytes, 0, sizeof state->bytes);
}

/* Adding in this file means XOR, so adding the same byte twice restores the state. */
void keccak_state_add_byte(keccak_state *state, uint8_t byte, uint32_t offset)
{
    KECCAK_REQUIRE(offset < KECCAK_STATE_BYTES, "offset < 200");
    state->bytes[offset] ^= byte;
}

void keccak_state_add_bytes(keccak_state *state, const uint8_t *data, uint32_t offset,
                            uint32_t length)
{
    check_range(offset, length);
    for (uint32_t i = 0; i < length; i++) {
        state->bytes[offset + i] ^= data[i];
    }
}

void keccak_state_extract_bytes(const keccak_state *state, uint8_t *out, uint32_t offset,
                                uint32_t length)
{
    check_range(offset, length);
    /* With a length of 0 the pointer may be NULL, which memcpy does not allow even for an empty
       copy. */
    if (length) {
        memcpy(out, state->bytes + offset, length);
    }
}

/* XORs input with state bytes and leaves the state unchanged. The offset applies only to the
   state; input and out are both read and written from their start. They may be the same buffer. */
void keccak_state_extract_and_add_bytes(const keccak_state *state, const uint8_t *input,
                                        uint8_t *out, uint32_t offset, uint32_t length)
{
    check_range(offset, length);
    for (uint32_t i = 0; i < length; i++) {
        out[i] = input[i] ^ state->bytes[offset + i];
    }
}

void keccak_state_overwrite_bytes(keccak_state *state, const uint8_t *data, uint32_t offset,
                                  uint32_t length)
{
    check_range(offset, length);
    if (length) {
        memcpy(state->bytes + offset, data, length);
    }
}

/* Clears from byte 0 onwards. Here count is a length and not an offset, so 200 is allowed and
   clears the whole state. */
void keccak_state_overwrite_zeroes(keccak_state *state, uint32_t count)
{
    KECCAK_REQUIRE(count <= KECCAK_STATE_BYTES, "byteCount <= 200");
    memset(state->bytes, 0, count);
}

/* Lanes are converted explicitly, so the byte order holds on any host. */
static void load_lanes(uint64_t lanes[25], const keccak_state *state)
{
    for (int i = 0; i < 25; i++) {
        uint64_t v = 0;
        /* Starts at the highest byte, so the byte at 8 * i ends up lowest in the lane. The bytes
           01 02 followed by six zeros load as 0x0201. */
        for (int b = 7; b >= 0; b--) {
            v = (v << 8) | state->bytes[8 * i + b];
        }
        lanes[i] = v;
    }
}

/* The exact inverse of load_lanes; a change to the byte order of one must be made in both. */
static void store_lanes(keccak_state *state, const uint64_t lanes[25])
{
    for (int i = 0; i < 25; i++) {
        for (int b = 0; b < 8; b++) {
            state->bytes[8 * i + b] = (uint8_t)(lanes[i] >> (8 * b));
        }
    }
}

static uint64_t rotate_left(uint64_t v, unsigned n)
{
    /* Zero needs its own case because shifting a 64-bit value by 64 is undefined, and lane 0 has a
       rho offset of 0. */
    return n ? (v << n) | (v >> (64 - n)) : v;
}

/* XORs into each lane the parity of the column to its left and the parity, rotated by one, of the
   column to its right. All parities are taken before any lane changes. */
static void theta(uint64_t a[25])
{
    uint64_t c[5], d[5];
    for (int x = 0; x < 5; x++) {
        c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
    }
    for (int x = 0; x < 5; x++) {
        /* Adding 4 modulo 5 steps one column left without a negative index: for x = 0 it picks
           column 4. */
        d[x] = c[(x + 4) % 5] ^ rotate_left(c[(x + 1) % 5], 1);
    }
    for (int i = 0; i < 25; i++) {
        a[i] ^= d[i % 5];
    }
}

static void rho(uint64_t a[25])
{
    for (int i = 0; i < 25; i++) {
        a[i] = rotate_left(a[i], rho_offsets[i]);
    }
}

/* A'[x, y] = A[(x + 3y) mod 5, x]. */
static void pi(uint64_t a[25])
{
    uint64_t copy[25];
    /* Lanes move between positions, so writing in place would destroy sources still needed. For x
       = 0, y = 1, lane 5 takes the old lane 3. */
    memcpy(copy, a, sizeof copy);
    for (int x = 0; x < 5; x++) {
        for (int y = 0; y < 5; y++) {
            a[x + 5 * y] = copy[(x + 3 * y) % 5 + 5 * x];
        }
    }
}

static void chi(uint64_t a[25])
{
    for (int y = 0; y < 25; y += 5) {
        uint64_t row[5];
        /* The last two lanes of a row depend on its first ones, which have been overwritten by
           then, so the old row is kept. */
        memcpy(row, a + y, sizeof row);
        for (int x = 0; x < 5; x++) {
            a[y + x] = row[x] ^ (~row[(x + 1) % 5] & row[(x + 2) % 5]);
        }
    }
}

/* The step order is fixed; swapping any two gives a different permutation. The constant goes into
   lane 0 last and makes the rounds differ from each other. */
static void round_on_lanes(uint64_t a[25], unsigned round_index)
{
    theta(a);
    rho(a);
    pi(a);
    chi(a);
    a[0] ^= round_constants[round_index];
}

/* Converts the state to lanes and back for a single round. An index of 24 or more aborts, as it
   would read past the constants. */
void keccak_round(keccak_state *state, unsigned round_index)
{
    KECCAK_REQUIRE(round_index < 24, "round < 24");
    uint64_t lanes[25];
    load_lanes(lanes, state);
    round_on_lanes(lanes, round_index);
    store_lanes(state, lanes);
}

/* Runs the last n rounds, not the first: n = 12 uses constants 12 to 23. A count of 0 or above 24
   leaves the state unchanged without any report, unlike the aborting checks elsewhere. The lanes
   are loaded and stored once around all the rounds. */
void keccak_permute_rounds(keccak_state *state, uint32_t n)
{
    if (n == 0 || n > 24) {
        return;
    }
    uint64_t lanes[25];
    load_lanes(lanes, state);
    for (unsigned i = 24 - n; i < 24; i++) {
        round_on_lanes(lanes, i);
    }
    store_lanes(state, lanes);
}

void keccak_permute_24(keccak_state *state)
{
    keccak_permute_rounds(state, 24);
}

void keccak_permute_12(keccak_state *state)
{
    keccak_permute_rounds(state, 12);
}

void keccak_print_rho_offsets(FILE *stream)
{
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 5; x++) {
            /* The table is stored row by row, so x + 5 * y finds the entry for the printed
               coordinates. */
            fprintf(stream, "RhoOffset[%i][%i] = %2i\n", x, y, (int)rho_offsets[x + 5 * y]);
        }
    }
    fprintf(stream, "\n");
}

void keccak_print_round_constants(FILE *stream)
{
    for (int i = 0; i < 24; i++) {
        /* Printed as two 32-bit halves, which avoids a format specifier whose width depends on the
           platform. */
        fprintf(stream, "RC[%02i][0][0] = %08X%08X\n", i, (unsigned)(round_constants[i] >> 32),
                (unsigned)(round_constants[i] & 0xFFFFFFFFu));
    }
    fprintf(stream, "\n");
}
