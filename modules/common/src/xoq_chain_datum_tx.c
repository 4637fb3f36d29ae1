/*
 * Grows, searches and verifies a transaction held as one heap block: a header with the creation
 * time and a 32-bit items size, then the items back to back. The add functions have an item built,
 * and xoq_chain_tx_add_item appends a copy with realloc, which is why they take the address of the
 * caller's pointer. Reading goes through item_walk_t, which measures each item against the bytes
 * left. Signatures are items too and cover the item bytes before them, so they are added after the
 * content they are meant to cover.
 */
#include "xoq_chain_datum_tx.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_lendian.h"
#include "xoq_log.h"
#include "xoq_sign.h"

#define LOG_TAG "xoq_chain_datum_tx"

static const uint8_t *bytes_of(const xoq_chain_datum_tx_t *tx)
{
    return (const uint8_t *)tx;
}

static uint32_t items_size_of(const xoq_chain_datum_tx_t *tx)
{
    return xoq_lendian_get32(bytes_of(tx) + XOQ_CHAIN_TX_ITEMS_SIZE_OFFSET);
}

xoq_chain_datum_tx_t *xoq_chain_tx_new(void)
{
    uint8_t *tx = calloc(1, XOQ_CHAIN_TX_HEADER_SIZE);
    if (tx) {
        xoq_lendian_put64(tx, (uint64_t)time(NULL));
    }
    return (xoq_chain_datum_tx_t *)tx;
}

void xoq_chain_tx_free(xoq_chain_datum_tx_t *tx)
{
    free(tx);
}

/* The result follows from the header's own field, so bytes that came from outside need
   xoq_chain_tx_check first. */
size_t xoq_chain_tx_size(const xoq_chain_datum_tx_t *tx)
{
    return tx ? XOQ_CHAIN_TX_HEADER_SIZE + (size_t)items_size_of(tx) : 0;
}

/* Steps over the items of a transaction, each measured within what is left of the items. */
typedef struct item_walk {
    const uint8_t *items;
    size_t end;    /* the items size */
    size_t offset; /* of the next item from the first */
} item_walk_t;

static item_walk_t walk_start(const xoq_chain_datum_tx_t *tx)
{
    item_walk_t w = {bytes_of(tx) + XOQ_CHAIN_TX_HEADER_SIZE, items_size_of(tx), 0};
    return w;
}

/* The next item and its size; NULL at the end (offset == end) and at an item of size 0 or one
 * running past the items (offset < end). */
static const uint8_t *walk_next(item_walk_t *w, size_t *size)
{
    if (w->offset >= w->end) {
        return NULL;
    }
    const uint8_t *item = w->items + w->offset;
    *size = xoq_chain_tx_item_size_bounded(item, w->end - w->offset);
    if (!*size) {
        return NULL;
    }
    w->offset += *size;
    return item;
}

int xoq_chain_tx_check(const void *data, size_t size)
{
    if (!data || size < XOQ_CHAIN_TX_HEADER_SIZE ||
        xoq_lendian_get32((const uint8_t *)data + XOQ_CHAIN_TX_ITEMS_SIZE_OFFSET) !=
            (uint64_t)size - XOQ_CHAIN_TX_HEADER_SIZE) {
        return -1;
    }
    item_walk_t w = walk_start(data);
    size_t item_size;
    while (walk_next(&w, &item_size)) {
    }
    /* walk_next gives NULL both at the end and at a bad item; only an offset that has reached end
       tells the two apart. A bare header with items size 0 passes. */
    return w.offset == w.end ? 0 : -1;
}

/* The item is copied after the realloc, so it must not lie inside *tx. On failure *tx stays as it
   was; on success, pointers taken into the old block are no longer valid. */
int xoq_chain_tx_add_item(xoq_chain_datum_tx_t **tx, const uint8_t *item)
{
    const size_t size = xoq_chain_tx_item_size(item);
    if (!tx || !*tx || !size) {
        return -1;
    }
    const uint64_t items_size = (uint64_t)items_size_of(*tx) + size;
    if (items_size > UINT32_MAX) {
        return -1;
    }
    uint8_t *grown = realloc(*tx, XOQ_CHAIN_TX_HEADER_SIZE + (size_t)items_size);
    if (!grown) {
        return -1;
    }
    /* The new total less the item's size is the old end: 100 bytes of items plus a 40-byte item
       make 140, and the copy starts 100 bytes behind the header. */
    memcpy(grown + XOQ_CHAIN_TX_HEADER_SIZE + (size_t)items_size - size, item, size);
    xoq_lendian_put32(grown + XOQ_CHAIN_TX_ITEMS_SIZE_OFFSET, (uint32_t)items_size);
    *tx = (xoq_chain_datum_tx_t *)grown;
    return 1;
}

/* Adds a freshly built item and frees it. */
static int add_new_item(xoq_chain_datum_tx_t **tx, uint8_t *item)
{
    const int rc = item ? xoq_chain_tx_add_item(tx, item) : -1;
    free(item);
    return rc;
}

int xoq_chain_tx_add_input(xoq_chain_datum_tx_t **tx, const xoq_hash_fast_t *hash, uint32_t index)
{
    return add_new_item(tx, xoq_chain_item_input_new(hash, index));
}

int xoq_chain_tx_add_cond_input(xoq_chain_datum_tx_t **tx, const xoq_hash_fast_t *hash,
                                uint32_t index, uint32_t second_index)
{
    /* Success is 0 here, not 1 as in xoq_chain_tx_add_input, so the result of add_new_item is
       translated. */
    return add_new_item(tx, xoq_chain_item_cond_input_new(hash, index, second_index)) == 1 ? 0 : -1;
}

int xoq_chain_tx_add_output(xoq_chain_datum_tx_t **tx, const xoq_chain_addr_t *addr, uint64_t value)
{
    return add_new_item(tx, xoq_chain_item_output_new(addr, value));
}

int xoq_chain_tx_add_text_output(xoq_chain_datum_tx_t **tx, const xoq_chain_addr_t *addr,
                                 uint64_t value, const char *text)
{
    return add_new_item(tx, xoq_chain_item_text_output_new(addr, value, text));
}

int xoq_chain_tx_add_cond_output(xoq_chain_datum_tx_t **tx, const xoq_enc_key_t *key,
                                 uint64_t param_64, uint64_t value, uint64_t param_80,
                                 uint32_t param_72, const void *params, size_t params_size)
{
    return add_new_item(tx, xoq_chain_item_cond_output_new(key, param_64, value, param_80, param_72,
                                                           params, params_size));
}

int xoq_chain_tx_add_signature(xoq_chain_datum_tx_t **tx, xoq_enc_key_t *key)
{
    if (!tx || !*tx) {
        return -1;
    }
    /* The signature is computed over the present items before add_new_item reallocates the block,
       so the pointer into *tx is still good when it is read. */
    return add_new_item(tx, xoq_chain_item_signature_new(
                                key, bytes_of(*tx) + XOQ_CHAIN_TX_HEADER_SIZE, items_size_of(*tx)));
}

uint64_t xoq_chain_tx_add_inputs(xoq_chain_datum_tx_t **tx, const xoq_list_t *list)
{
    uint64_t sum = 0;
    for (const xoq_list_t *node = list; node; node = node->next) {
        const xoq_chain_tx_list_out_t *out = node->data;
        /* An entry that could not be added is left out of the sum, so the total matches the inputs
           that really went in. */
        if (out && xoq_chain_tx_add_input(tx, &out->hash, out->index) == 1) {
            sum += out->value;
        }
    }
    return sum;
}

static int type_matches(uint8_t item_type, uint8_t wanted)
{
    if (wanted == XOQ_CHAIN_TX_ITEM_TYPE_ANY) {
        return 1;
    }
    if (wanted == XOQ_CHAIN_TX_ITEM_TYPE_OUT_ALL) {
        return item_type == XOQ_CHAIN_TX_ITEM_TYPE_OUT ||
               item_type == XOQ_CHAIN_TX_ITEM_TYPE_OUT_COND ||
               item_type == XOQ_CHAIN_TX_ITEM_TYPE_OUT_TEXT;
    }
    return item_type == wanted;
}

/* *position counts all items, not just matching ones, and is both where the search starts and
   where the hit was. With input, output, signature, a search for the signature from 0 sets it to
   2; to go on, the caller adds 1. Without a hit it keeps its value. */
const uint8_t *xoq_chain_tx_item_find(const xoq_chain_datum_tx_t *tx, int *position, uint8_t type,
                                      size_t *size)
{
    if (!tx || !position) {
        return NULL;
    }
    item_walk_t w = walk_start(tx);
    size_t item_size;
    const uint8_t *item;
    for (int at = 0; (item = walk_next(&w, &item_size)) != NULL; ++at) {
        if (at >= *position && type_matches(item[0], type)) {
            *position = at;
            if (size) {
                *size = item_size;
            }
            return item;
        }
    }
    return NULL;
}

/* The list holds pointers into the transaction, not copies, so it is usable only until the next
   item is added or the transaction is freed. */
xoq_list_t *xoq_chain_tx_items_list(const xoq_chain_datum_tx_t *tx, uint8_t type, int *count)
{
    xoq_list_t *list = NULL;
    int found = 0;
    const uint8_t *item;
    for (int at = 0; (item = xoq_chain_tx_item_find(tx, &at, type, NULL)) != NULL; ++at) {
        list = xoq_list_append(list, (void *)item);
        ++found;
    }
    if (count) {
        *count = found;
    }
    return list;
}

/* The index counts outputs only: for input, plain output, conditional output it is 1, though the
   item stands at position 2. When no conditional output is found it is the number of outputs, or
   -1 if there are none. */
const uint8_t *xoq_chain_tx_cond_output_find(const xoq_chain_datum_tx_t *tx, int *index)
{
    int outputs = 0;
    const uint8_t *item;
    for (int at = 0;
         (item = xoq_chain_tx_item_find(tx, &at, XOQ_CHAIN_TX_ITEM_TYPE_OUT_ALL, NULL)) != NULL;
         ++at, ++outputs) {
        if (item[0] == XOQ_CHAIN_TX_ITEM_TYPE_OUT_COND) {
            if (index) {
                *index = outputs;
            }
            return item;
        }
    }
    if (index) {
        *index = outputs ? outputs : -1;
    }
    return NULL;
}

/* result follows the last item read: a non-signature sets -4, a verified signature sets 1. Input,
   signature, signature gives 1, while input, signature, output ends at -4 because no signature
   covers the output. No items at all gives -1, and an item that cannot be measured gives -3. Whose
   keys signed is not looked at here. */
int xoq_chain_tx_verify_signatures(const xoq_chain_datum_tx_t *tx)
{
    if (!tx) {
        return -2;
    }
    int result = -1;
    item_walk_t w = walk_start(tx);
    while (w.offset < w.end) {
        /* Taken before walk_next moves on, since the signed bytes end where this item begins. */
        const size_t item_at = w.offset;
        size_t item_size;
        const uint8_t *item = walk_next(&w, &item_size);
        if (!item) {
            return -3;
        }
        if (item[0] != XOQ_CHAIN_TX_ITEM_TYPE_SIG) {
            result = -4;
            continue;
        }
        size_t sign_size;
        const uint8_t *sign = xoq_chain_item_signature_get(item, item_size, &sign_size);
        if (!sign) {
            xoq_log_write(LOG_TAG, XOQ_LOG_WARNING,
                          "Incorrect signature's header, possible corrupted data");
            return -4;
        }
        /* each signature covers every item byte before its own item */
        if (xoq_sign_verify_sized(sign, sign_size, w.items, item_at) != 1) {
            /* A negative result, for a block that cannot be checked, is also reported as 0. */
            return 0;
        }
        result = 1;
    }
    return result;
}
