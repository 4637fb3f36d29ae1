#ifndef XOQ_PKEY_H
#define XOQ_PKEY_H

/* Chain public-key record: one contiguous block, little-endian:
 *   u32 pkey type | u32 size N | N bytes of the key's serialised public key
 * The pkey type codes are not the sign type codes: 0x0102 is PICNIC here. */

#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

typedef enum xoq_pkey_type {
    XOQ_PKEY_TYPE_PICNIC = 0x0102,
    XOQ_PKEY_TYPE_SIG_BLISS = 0x0901,
    XOQ_PKEY_TYPE_SIG_TESLA = 0x0902,
    XOQ_PKEY_TYPE_SIG_DILITHIUM = 0x0903,
    XOQ_PKEY_TYPE_MULTI = 0xFFFF
} xoq_pkey_type_t;

#define XOQ_PKEY_HEADER_SIZE 8u

/* The fields name the layout; the record is written as little-endian bytes. */
typedef struct xoq_pkey {
    uint32_t type;
    uint32_t size;
    uint8_t pkey[];
} xoq_pkey_t;

/* xoq_pkey_from_enc_key returns a new record (caller frees) of the key's public key, or NULL for
 * no key, a key without a public key, or a key type without a pkey type (logged "No
 * serialization preset" under "chain_key"). */
xoq_pkey_t *xoq_pkey_from_enc_key(const xoq_enc_key_t *key) XOQ_WUR;

/* xoq_pkey_type_to_sign_type maps a pkey type (its low 16 bits) to the sign type code of the
 * signature object; 0 for any value without one. */
uint32_t xoq_pkey_type_to_sign_type(uint32_t pkey_type);

XOQ_END_DECLS

#endif
