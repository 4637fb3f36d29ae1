#ifndef XOQ_CHAIN_DATUM_H
#define XOQ_CHAIN_DATUM_H

/* Datums, TSD records and token datums, little-endian, packed.
 *   datum:  0 u8 version 0 | 1 reserved zero | 2 u16 type_id | 4 u32 data_size
 *           8 u64 creation time (seconds since 1970) | 16 data
 *   TSD:    0 u16 type | 2 two zero bytes | 4 u32 size | 8 data
 *   token datum: a 128-byte header (0 u16 token datum type, 20 u64 size of the TSD section),
 *           then signature blocks (xoq_sign.h), then the TSD section as the last bytes
 * Every record is one malloc block that its owner frees with free(). Token messages are logged
 * under "xoq_chain_datum_token". */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define XOQ_CHAIN_DATUM_HEADER_SIZE 16u
#define XOQ_CHAIN_DATUM_TYPE_ID_OFFSET 2u
#define XOQ_CHAIN_DATUM_DATA_SIZE_OFFSET 4u
#define XOQ_CHAIN_DATUM_TS_CREATED_OFFSET 8u

#define XOQ_CHAIN_TSD_HEADER_SIZE 8u
#define XOQ_CHAIN_TSD_SIZE_OFFSET 4u

#define XOQ_CHAIN_TOKEN_HEADER_SIZE 128u
#define XOQ_CHAIN_TOKEN_TSD_SIZE_OFFSET 20u

/* xoq_chain_datum_new returns a new datum of 16 + data_size bytes: version 0, type_id, the size,
 * the current time and a copy of the data. NULL when data_size is not 0 and data is NULL, when
 * data_size does not fit 32 bits, or no memory. */
uint8_t *xoq_chain_datum_new(uint16_t type_id, const void *data, size_t data_size) XOQ_WUR;

/* xoq_chain_tsd_new returns a new TSD record of 8 + data_size bytes with a copy of the data;
 * NULL as xoq_chain_datum_new. */
uint8_t *xoq_chain_tsd_new(uint16_t type, const void *data, size_t data_size) XOQ_WUR;

/* xoq_chain_token_tsd_find returns the start of the TSD section of a token datum of token_size
 * bytes, after walking the signature blocks between the header and that section; NULL (logged
 * as a warning where said) when the datum is shorter than its header ("Token size smaller then
 * header, corrupted data"), of a type other than 2 or 3, with a TSD size that runs into the
 * header ("TSD size %zd overlaps with header, corrupted data"), with a block whose signature
 * size is 0 ("Corrupted signature, 0 size") or with blocks that do not end exactly where the TSD
 * section starts ("Signatures overlaps with TSD section, corrupted data"). A datum without
 * signatures gives offset 128 ("No signatures at all, returning pointer to the top of data",
 * info). Nothing beyond token_size bytes is read. */
const uint8_t *xoq_chain_token_tsd_find(const void *token, size_t token_size);

XOQ_END_DECLS

#endif
