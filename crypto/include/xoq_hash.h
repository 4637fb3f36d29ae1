#ifndef XOQ_HASH_H
#define XOQ_HASH_H

/* 32-byte SHA3-256 hashes, by which data, public keys and transactions are identified, and the
 * parser of their text form "0x" + 64 hexadecimal digits. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define XOQ_HASH_SIZE 32
#define XOQ_HASH_STR_LEN 66

typedef struct xoq_hash_fast_t {
    uint8_t raw[XOQ_HASH_SIZE];
} xoq_hash_fast_t;

/* xoq_hash_fast writes the SHA3-256 digest of size bytes at data to out (32 bytes) and returns
 * true; returns false and writes nothing for no data, no out or size 0. */
bool xoq_hash_fast(const void *data, size_t size, void *out) XOQ_WUR;

/* xoq_chain_str_to_hash_fast parses a 66-character hash text into out (32 bytes). The first two
 * characters are not examined; each following pair of characters gives one byte, a pair whose
 * second character is no hexadecimal digit giving the value of its first alone. Returns 0; -1
 * (silently) for a text that is missing or not 66 characters long; -(offset * 10) for a pair at
 * that offset whose first character is no hexadecimal digit (logged under "xoq_hash"; the bytes
 * before it are already written). */
int xoq_chain_str_to_hash_fast(const char *str, void *out) XOQ_WUR;

XOQ_END_DECLS

#endif
