#ifndef XOQ_CHAIN_DATUM_TX_H
#define XOQ_CHAIN_DATUM_TX_H

/* Transactions: a 12-byte header (0 u64 creation time, 8 u32 items size) and the items one after
 * another, little-endian, packed. The first byte of an item is its type; its size follows from
 * the type (offset: content):
 *   0x00 input                40        4 hash | 36 u32 index
 *   0x10 output               93        8 u64 value | 16 chain address
 *   0x11 output with text     103       8 u64 value | 16 chain address | 93 text, at most 9
 *                                       characters, zero-filled
 *   0x20                      16 + the u32 at 8
 *   0x30 signature            8 + the u32 at 4 (the block size) | 8 signature block (xoq_sign.h)
 *   0x40 text and hash        56        4 text, at most 9 characters, zero-filled | 23 hash
 *   0x50 conditional input    44        4 hash | 36 u32 index | 40 u32 second index
 *   0x60 conditional output   148 + the u32 at 144
 *                                       1 subtype | 8 u64 value | 144 u32 parameter size |
 *                                       148 parameters; by subtype:
 *                                       1: 32 key hash | 64 u64 | 72 u32 | 80 u64
 *                                       2: 32 u64 | 40 text, at most 9 characters | 50 u64
 *                                       3: 32 u64 | 40 chain address | 128 10 bytes
 *   0x70 receipt              its size field (xoq_chain_datum_tx_receipt.h)
 *   any other type is no item (size 0).
 * Transactions and items are malloc blocks that their owners free with free().
 *
 * Trust: a transaction from outside goes through xoq_chain_tx_check before anything else reads
 * it. A signature that verifies proves only that the key inside its block signed; compare the
 * block's key hash (xoq_sign_get_pkey_hash) with the key you expect.
 *
 * Messages are logged under "xoq_chain_datum_tx". */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_chain_common.h"
#include "xoq_enc_key.h"
#include "xoq_hash.h"
#include "xoq_list.h"

XOQ_BEGIN_DECLS

#define XOQ_CHAIN_TX_HEADER_SIZE 12u
#define XOQ_CHAIN_TX_ITEMS_SIZE_OFFSET 8u

#define XOQ_CHAIN_TX_ITEM_TYPE_IN 0x00u
#define XOQ_CHAIN_TX_ITEM_TYPE_OUT 0x10u
#define XOQ_CHAIN_TX_ITEM_TYPE_OUT_TEXT 0x11u
#define XOQ_CHAIN_TX_ITEM_TYPE_SIZED 0x20u
#define XOQ_CHAIN_TX_ITEM_TYPE_SIG 0x30u
#define XOQ_CHAIN_TX_ITEM_TYPE_TEXT_HASH 0x40u
#define XOQ_CHAIN_TX_ITEM_TYPE_IN_COND 0x50u
#define XOQ_CHAIN_TX_ITEM_TYPE_OUT_COND 0x60u
/* Search types of xoq_chain_tx_item_find: any item; any output (0x10, 0x60, 0x11). */
#define XOQ_CHAIN_TX_ITEM_TYPE_ANY 0xFFu
#define XOQ_CHAIN_TX_ITEM_TYPE_OUT_ALL 0xFEu

#define XOQ_CHAIN_TX_ITEM_IN_SIZE 40u
#define XOQ_CHAIN_TX_ITEM_OUT_SIZE 93u
#define XOQ_CHAIN_TX_ITEM_OUT_TEXT_SIZE 103u
#define XOQ_CHAIN_TX_ITEM_TEXT_HASH_SIZE 56u
#define XOQ_CHAIN_TX_ITEM_IN_COND_SIZE 44u
#define XOQ_CHAIN_TX_ITEM_OUT_COND_HEADER_SIZE 148u
#define XOQ_CHAIN_TX_ITEM_SIG_HEADER_SIZE 8u
/* Texts in items: at most this many characters, then at least one zero byte. */
#define XOQ_CHAIN_TX_ITEM_TEXT_MAX 9u

typedef struct xoq_chain_datum_tx xoq_chain_datum_tx_t;

/* One entry of the list xoq_chain_tx_add_inputs takes. */
typedef struct xoq_chain_tx_list_out {
    xoq_hash_fast_t hash;
    uint32_t index;
    uint64_t value;
} xoq_chain_tx_list_out_t;

/* xoq_chain_tx_new returns a new transaction with the current time and no items; NULL for no
 * memory. */
xoq_chain_datum_tx_t *xoq_chain_tx_new(void) XOQ_WUR;

/* xoq_chain_tx_free frees tx; nothing for NULL. */
void xoq_chain_tx_free(xoq_chain_datum_tx_t *tx);

/* xoq_chain_tx_size returns 12 plus the items size of tx, 0 for NULL. */
size_t xoq_chain_tx_size(const xoq_chain_datum_tx_t *tx);

/* xoq_chain_tx_check says whether size bytes at data are a transaction whose items size is
 * size - 12 and whose items, measured by xoq_chain_tx_item_size_bounded, fill it exactly.
 * Returns 0 when they are, -1 otherwise. Nothing beyond size bytes is read. */
int xoq_chain_tx_check(const void *data, size_t size) XOQ_WUR;

/* xoq_chain_tx_item_type returns the first byte of item, 0xFF for NULL. */
uint8_t xoq_chain_tx_item_type(const uint8_t *item);

/* xoq_chain_tx_item_size returns the size of an item built in memory by the table above (0 for
 * NULL or no item type). It trusts the item's size fields: for bytes from outside use
 * xoq_chain_tx_item_size_bounded. */
size_t xoq_chain_tx_item_size(const uint8_t *item);

/* xoq_chain_tx_item_size_bounded is xoq_chain_tx_item_size for an item with avail bytes at item:
 * 0 unless the item's fixed part and its whole size lie within them (the sizes summed in 64 bits;
 * a receipt must hold its header). Nothing beyond avail bytes is read. */
size_t xoq_chain_tx_item_size_bounded(const uint8_t *item, size_t avail);

/* xoq_chain_tx_add_item appends a copy of item to the transaction at *tx and returns 1; *tx then
 * holds the reallocated transaction (the old address is no longer valid). -1 with *tx unchanged
 * for a missing transaction or item, an item of size 0, items that would exceed 32 bits, or no
 * memory. */
int xoq_chain_tx_add_item(xoq_chain_datum_tx_t **tx, const uint8_t *item) XOQ_WUR;

/* The adders build an item and append it as xoq_chain_tx_add_item does: 1 on success, -1 when a
 * required argument is missing or the item cannot be made or added; xoq_chain_tx_add_cond_input
 * returns 0 on success instead. */
int xoq_chain_tx_add_input(xoq_chain_datum_tx_t **tx, const xoq_hash_fast_t *hash,
                           uint32_t index) XOQ_WUR;
int xoq_chain_tx_add_cond_input(xoq_chain_datum_tx_t **tx, const xoq_hash_fast_t *hash,
                                uint32_t index, uint32_t second_index) XOQ_WUR;
int xoq_chain_tx_add_output(xoq_chain_datum_tx_t **tx, const xoq_chain_addr_t *addr,
                            uint64_t value) XOQ_WUR;
int xoq_chain_tx_add_text_output(xoq_chain_datum_tx_t **tx, const xoq_chain_addr_t *addr,
                                 uint64_t value, const char *text) XOQ_WUR;
int xoq_chain_tx_add_cond_output(xoq_chain_datum_tx_t **tx, const xoq_enc_key_t *key,
                                 uint64_t param_64, uint64_t value, uint64_t param_80,
                                 uint32_t param_72, const void *params, size_t params_size) XOQ_WUR;
/* Signs every item byte present so far with key and appends the signature item. */
int xoq_chain_tx_add_signature(xoq_chain_datum_tx_t **tx, xoq_enc_key_t *key) XOQ_WUR;

/* xoq_chain_tx_add_inputs appends an input for every entry (xoq_chain_tx_list_out_t *) of list
 * and returns the sum of the values of the inputs added (0 for a missing transaction). */
uint64_t xoq_chain_tx_add_inputs(xoq_chain_datum_tx_t **tx, const xoq_list_t *list);

/* xoq_chain_tx_item_find walks the items of tx, skips the first *position of them, and returns
 * the first further item of the type (XOQ_CHAIN_TX_ITEM_TYPE_ANY matches every item,
 * XOQ_CHAIN_TX_ITEM_TYPE_OUT_ALL each of 0x10, 0x60, 0x11), storing its position (from 0) in
 * *position and its size in *size when size is not NULL. NULL at the end, at an item of size 0
 * or one that runs past the items, and for a missing tx or position. */
const uint8_t *xoq_chain_tx_item_find(const xoq_chain_datum_tx_t *tx, int *position, uint8_t type,
                                      size_t *size);

/* xoq_chain_tx_items_list returns a list (xoq_list_free it; the data are addresses inside tx) of
 * every item of the type, in order, and stores their number in *count when count is not NULL. */
xoq_list_t *xoq_chain_tx_items_list(const xoq_chain_datum_tx_t *tx, uint8_t type, int *count);

/* xoq_chain_tx_cond_output_find returns the first conditional output among the outputs of tx
 * and stores its index among the outputs in *index; when there is none, NULL with *index the
 * number of outputs, or -1 when there are no outputs at all. */
const uint8_t *xoq_chain_tx_cond_output_find(const xoq_chain_datum_tx_t *tx, int *index);

/* xoq_chain_tx_verify_signatures walks the items of tx and verifies every signature item over
 * the item bytes before it. Returns 1 when the last item is a signature and every signature
 * verifies; 0 at the first signature that does not; -1 for no items; -2 for a missing tx; -3 for
 * an item of size 0 or one running past the items; -4 for a signature item whose block does not
 * fit it ("Incorrect signature's header, possible corrupted data", warning) or when items other
 * than signatures follow the last signature. */
int xoq_chain_tx_verify_signatures(const xoq_chain_datum_tx_t *tx) XOQ_WUR;

/* Item constructors: each returns a new item (the caller frees it), NULL when a required
 * argument is missing, a text is longer than XOQ_CHAIN_TX_ITEM_TEXT_MAX characters, a size does
 * not fit its field, or no memory. */
uint8_t *xoq_chain_item_input_new(const xoq_hash_fast_t *hash, uint32_t index) XOQ_WUR;
uint8_t *xoq_chain_item_cond_input_new(const xoq_hash_fast_t *hash, uint32_t index,
                                       uint32_t second_index) XOQ_WUR;
uint8_t *xoq_chain_item_output_new(const xoq_chain_addr_t *addr, uint64_t value) XOQ_WUR;
uint8_t *xoq_chain_item_text_output_new(const xoq_chain_addr_t *addr, uint64_t value,
                                        const char *text) XOQ_WUR;
/* Subtype 1: the hash of the key's serialised public key at 32. */
uint8_t *xoq_chain_item_cond_output_new(const xoq_enc_key_t *key, uint64_t param_64, uint64_t value,
                                        uint64_t param_80, uint32_t param_72, const void *params,
                                        size_t params_size) XOQ_WUR;
/* Subtype 2: text required. */
uint8_t *xoq_chain_item_cond_output2_new(uint64_t value, uint64_t param_32, const char *text,
                                         uint64_t param_50, const void *params,
                                         size_t params_size) XOQ_WUR;
/* Subtype 3: the 10 bytes at param_128 copied as given. */
uint8_t *xoq_chain_item_cond_output3_new(uint64_t value, uint64_t param_32,
                                         const xoq_chain_addr_t *addr, const uint8_t param_128[10],
                                         const void *params, size_t params_size) XOQ_WUR;
/* Signs data_size bytes at data with key. */
uint8_t *xoq_chain_item_signature_new(xoq_enc_key_t *key, const void *data,
                                      size_t data_size) XOQ_WUR;
uint8_t *xoq_chain_item_text_hash_new(const xoq_hash_fast_t *hash, const char *text) XOQ_WUR;

/* xoq_chain_item_signature_get returns the address of the signature block inside a signature
 * item of item_size bytes and stores the block's size in *sign_size when sign_size is not NULL;
 * NULL when the item is no signature item or its block is empty or does not fit it exactly. The
 * block may be unaligned: read it through the sized forms of xoq_sign.h. */
const uint8_t *xoq_chain_item_signature_get(const uint8_t *item, size_t item_size,
                                            size_t *sign_size);

XOQ_END_DECLS

#endif
