#ifndef XOQ_CHAIN_SIGN_WALK_H
#define XOQ_CHAIN_SIGN_WALK_H

/* Stepping over signature blocks packed one after another inside a record from outside. */

#include <stddef.h>
#include <stdint.h>

/* xoq_chain_sign_block_span returns the size of the signature block starting at at, when its
 * 16-byte header and the two parts the header announces lie within the avail bytes there; 0
 * otherwise. Reads nothing beyond avail bytes; the sizes are summed in 64 bits, so header fields
 * that wrap in 32 bits cannot pass. at may be unaligned. */
uint64_t xoq_chain_sign_block_span(const uint8_t *at, size_t avail);

#endif
