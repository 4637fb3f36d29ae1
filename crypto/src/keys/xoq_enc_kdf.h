#ifndef XOQ_ENC_KDF_H
#define XOQ_ENC_KDF_H

/* The key derivation the symmetric rows share: the SHA3-256 sponge (rate 1088, capacity 512,
 * domain byte 0x06) over the key-exchange bytes followed by the seed, squeezed to the length the
 * row needs. 32 bytes are the SHA3-256 digest; shorter outputs are its prefix. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

/* xoq_enc_sha3_derive writes out_len bytes to out. The seed is absorbed only when seed_size is
 * not 0. Returns 0, or -1 for a NULL buffer with a nonzero size (out is then untouched). */
int xoq_enc_sha3_derive(uint8_t *out, size_t out_len, const void *kex, size_t kex_size,
                        const void *seed, size_t seed_size) XOQ_WUR;

#endif
