#ifndef XOQ_CHAIN_DATUM_TX_RECEIPT_H
#define XOQ_CHAIN_DATUM_TX_RECEIPT_H

/* Receipts: what a VPN node states about the service it gave (which service, how many units,
 * what value), signed by the client with its node key and sent back. The record travels in its
 * wire form, little-endian, packed:
 *   0  u8 type 0x70 | 1  32 bytes info | 33 u16 size (whole record) | 35 u16 tail_size
 *   37 tail_size bytes: extension bytes given at creation, then signature blocks (xoq_sign.h)
 *      one after another, each new one appended at the end
 * The info, the part every signature covers:
 *   0  u64 srv_uid | 8  u32 unit_code | 12 4 reserved zero bytes | 16 u64 unit_count | 24 u64 value
 * A record lives in one malloc block of exactly size bytes, which its owner frees with free().
 * Signature blocks inside a record start at any byte offset, so they are never read as
 * xoq_sign_t fields in place: use the sized forms of xoq_sign.h or xoq_chain_datum_tx_receipt_
 * sign_copy.
 *
 * Trust: a signature that verifies proves only that the key inside its block signed the info. It
 * says nothing about whose key that is: compare xoq_sign_get_pkey_hash of the block with the hash
 * of the key you expect.
 *
 * Failures are logged under "xoq_chain_datum_tx_receipt" at error level. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"
#include "xoq_sign.h"

XOQ_BEGIN_DECLS

#define XOQ_CHAIN_TX_ITEM_TYPE_RECEIPT 0x70u

#define XOQ_CHAIN_RECEIPT_HEADER_SIZE 37u
#define XOQ_CHAIN_RECEIPT_INFO_OFFSET 1u
#define XOQ_CHAIN_RECEIPT_INFO_SIZE 32u
#define XOQ_CHAIN_RECEIPT_SIZE_OFFSET 33u
#define XOQ_CHAIN_RECEIPT_TAIL_SIZE_OFFSET 35u
/* The size field is 16 bits wide: no record, signatures included, grows beyond this. */
#define XOQ_CHAIN_RECEIPT_SIZE_MAX 0xFFFFu

/* Offsets inside the info. */
#define XOQ_CHAIN_RECEIPT_INFO_SRV_UID 0u
#define XOQ_CHAIN_RECEIPT_INFO_UNIT_CODE 8u
#define XOQ_CHAIN_RECEIPT_INFO_UNIT_COUNT 16u
#define XOQ_CHAIN_RECEIPT_INFO_VALUE 24u

/* The record's bytes; never defined, only pointed to. */
typedef struct xoq_chain_datum_tx_receipt xoq_chain_datum_tx_receipt_t;

/* The info in host form. */
typedef struct xoq_chain_receipt_info {
    uint64_t srv_uid;
    uint32_t unit_code;
    uint64_t unit_count;
    uint64_t value;
} xoq_chain_receipt_info_t;

/* xoq_chain_datum_tx_receipt_create returns a new record of 37 + ext_size bytes: type 0x70, the
 * info, size 37 + ext_size, tail_size ext_size and the extension bytes behind the header. The
 * caller frees it. NULL when ext_size is not 0 and ext is NULL, when the record would exceed
 * XOQ_CHAIN_RECEIPT_SIZE_MAX (logged) or when memory runs out. */
xoq_chain_datum_tx_receipt_t *
xoq_chain_datum_tx_receipt_create(uint64_t srv_uid, uint32_t unit_code, uint64_t unit_count,
                                  uint64_t value, const void *ext, size_t ext_size) XOQ_WUR;

/* xoq_chain_datum_tx_receipt_get_size returns the record's size field; 0 for NULL. The record
 * must hold at least its header. */
uint16_t xoq_chain_datum_tx_receipt_get_size(const xoq_chain_datum_tx_receipt_t *receipt);

/* xoq_chain_datum_tx_receipt_header_size returns 37. */
size_t xoq_chain_datum_tx_receipt_header_size(void);

/* xoq_chain_datum_tx_receipt_check says whether size bytes at data are a well-formed record as
 * a node sends it: at least the header, type 0x70, the size field equal to size and tail_size
 * equal to size - 37. Returns 0 when they are, -1 otherwise (not logged: the caller says where
 * the bytes came from). Nothing beyond size bytes is read. */
int xoq_chain_datum_tx_receipt_check(const void *data, size_t size) XOQ_WUR;

/* xoq_chain_datum_tx_receipt_from_bytes returns a new record (the caller frees it) holding a copy
 * of size bytes at data, or NULL when they fail xoq_chain_datum_tx_receipt_check or memory runs
 * out. */
xoq_chain_datum_tx_receipt_t *xoq_chain_datum_tx_receipt_from_bytes(const void *data,
                                                                    size_t size) XOQ_WUR;

/* xoq_chain_datum_tx_receipt_get_info writes the info of a record of receipt_size bytes to
 * *info and returns 0; -1 with *info untouched when the record fails
 * xoq_chain_datum_tx_receipt_check or info is NULL. */
int xoq_chain_datum_tx_receipt_get_info(const xoq_chain_datum_tx_receipt_t *receipt,
                                        size_t receipt_size,
                                        xoq_chain_receipt_info_t *info) XOQ_WUR;

/* xoq_chain_datum_tx_receipt_sign signs the 32 info bytes of the record at *receipt, of
 * receipt_size bytes, with key (xoq_sign_create) and appends the signature block at the end. On
 * success *receipt holds the new, reallocated record (the old address is no longer valid), whose
 * size and tail_size have grown by the block's size, and the new size is returned. On failure 0
 * is returned, logged, and *receipt still holds the unchanged record:
 *   "NULL receipt, can't add sign"                       no record
 *   "Receipt size %zu doesn't match its header, can't add sign"
 *                         receipt_size is not the size field, or size and tail_size disagree
 *   "Can't sign the receipt, may be smth with key?"      the key gives no signature
 *   "Receipt with the sign would be %llu bytes, more than %u, can't add sign"
 *   "Can't grow the receipt for the sign"                no memory */
size_t xoq_chain_datum_tx_receipt_sign(xoq_chain_datum_tx_receipt_t **receipt, size_t receipt_size,
                                       xoq_enc_key_t *key) XOQ_WUR;

/* xoq_chain_datum_tx_receipt_sign_get returns the address of the sign_position-th signature block
 * (from 0) inside a record of receipt_size bytes, and stores the block's size in *sign_size when
 * sign_size is not NULL. Everything after the 37-byte header is taken as signature blocks. NULL
 * when the record is missing, receipt_size is under 37 or differs from the size field, or the
 * walk meets a block that does not lie wholly inside the record and its tail before reaching the
 * one asked for (or that one does not). The returned block may be unaligned (see above). */
const uint8_t *xoq_chain_datum_tx_receipt_sign_get(const xoq_chain_datum_tx_receipt_t *receipt,
                                                   size_t receipt_size, uint16_t sign_position,
                                                   size_t *sign_size);

/* xoq_chain_datum_tx_receipt_sign_copy returns an aligned copy of the block that
 * xoq_chain_datum_tx_receipt_sign_get finds (the caller frees it), NULL where that finds none or
 * memory runs out. */
xoq_sign_t *xoq_chain_datum_tx_receipt_sign_copy(const xoq_chain_datum_tx_receipt_t *receipt,
                                                 size_t receipt_size,
                                                 uint16_t sign_position) XOQ_WUR;

/* xoq_chain_datum_tx_receipt_sign_verify checks the sign_position-th signature against the info
 * of the record: the results of xoq_sign_verify_sized (1 verifies, 0 does not, negative for a
 * block that cannot be checked), -2 also when there is no such signature. Who signed is not
 * checked (see above). */
int xoq_chain_datum_tx_receipt_sign_verify(const xoq_chain_datum_tx_receipt_t *receipt,
                                           size_t receipt_size, uint16_t sign_position) XOQ_WUR;

/* xoq_chain_datum_tx_receipt_signs_count returns how many signature blocks start in the first
 * receipt_size bytes after the header; 0 for NULL or a receipt_size under 37. When the last one
 * does not end exactly at receipt_size (it runs past it, or its header does not even fit) it is
 * still counted and "Receipt 0x%x (size=%ud) is corrupted" is logged with the record's address
 * and receipt_size. */
size_t xoq_chain_datum_tx_receipt_signs_count(const xoq_chain_datum_tx_receipt_t *receipt,
                                              size_t receipt_size);

XOQ_END_DECLS

#endif
