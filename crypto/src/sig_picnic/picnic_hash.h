#ifndef XOQ_PICNIC_HASH_H
#define XOQ_PICNIC_HASH_H

/* Picnic's hash layer: SHAKE128 for the 128-bit state, SHAKE256 otherwise, each use told apart
 * by a one-byte prefix. A failure of the Keccak layer is reported once and then sticks to the
 * instance, so a caller checks only the result of the squeeze. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_keccak.h"
#include "xoq_picnic.h"

/* The prefix that means "no prefix". */
#define PICNIC_HASH_NO_PREFIX 255u

typedef struct xoq_picnic_hash {
    Keccak_HashContext keccak;
    int failed;
} xoq_picnic_hash_t;

void HashInit(xoq_picnic_hash_t *ctx, const picnic_param_record *params, uint8_t prefix);
void HashUpdate(xoq_picnic_hash_t *ctx, const uint8_t *data, size_t len);
/* Lengths enter the hash as two little-endian bytes. */
void xoq_picnic_hash_update_u16(xoq_picnic_hash_t *ctx, uint16_t value);
void HashFinal(xoq_picnic_hash_t *ctx);
/* HashSqueeze writes len bytes of output and wipes the instance, which is then spent: 0, or -1
 * when this or an earlier call failed. */
int HashSqueeze(xoq_picnic_hash_t *ctx, uint8_t *out, size_t len);

#endif
