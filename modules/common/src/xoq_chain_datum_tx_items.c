/*
 * Builds and measures the items of a transaction, each a type byte followed by fields at fixed
 * offsets, with numbers in little-endian form. The builders start from a zeroed block out of
 * item_new, so unused bytes and the ends of texts are 0, and they give NULL when an argument is
 * refused or memory runs out; the caller frees the result. xoq_chain_tx_item_size_bounded serves
 * the reading side: it works out an item's length from its type and, where there is one, its size
 * field, and gives 0 for an item that does not fit.
 */
#include <stdlib.h>
#include <string.h>

#include "xoq_chain_datum_tx.h"
#include "xoq_chain_datum_tx_receipt.h"
#include "xoq_chain_sign_walk.h"
#include "xoq_lendian.h"
#include "xoq_sign.h"

/* Field offsets inside the items. */
#define HASH_AT 4u
#define INDEX_AT 36u
#define SECOND_INDEX_AT 40u
#define VALUE_AT 8u
#define ADDR_AT 16u
/* 16 + 77: the text begins right behind the address. */
#define OUT_TEXT_AT 93u
#define TEXT_HASH_TEXT_AT 4u
#define TEXT_HASH_HASH_AT 23u
#define SIG_SIZE_AT 4u
#define SIZED_SIZE_AT 8u
#define COND_SUBTYPE_AT 1u
#define COND_PARAMS_SIZE_AT 144u
/* The offsets from 32 up to the parameter size at 144 are shared by the subtypes, which lay them
   out differently: 40 starts the text in subtype 2 and the address in subtype 3. */
#define COND_FIELD_32 32u
#define COND_FIELD_40 40u
#define COND_FIELD_50 50u
#define COND_FIELD_64 64u
#define COND_FIELD_72 72u
#define COND_FIELD_80 80u
#define COND_FIELD_128 128u
#define COND_FIELD_128_SIZE 10u

/* Works in two steps, so that a size field is read only after the bytes holding it are known to
   lie within avail. */
size_t xoq_chain_tx_item_size_bounded(const uint8_t *item, size_t avail)
{
    if (!item || !avail) {
        return 0;
    }
    /* fixed: the bytes that must be present before the size can be known */
    uint64_t fixed;
    switch (item[0]) {
    case XOQ_CHAIN_TX_ITEM_TYPE_IN:
        fixed = XOQ_CHAIN_TX_ITEM_IN_SIZE;
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_OUT:
        fixed = XOQ_CHAIN_TX_ITEM_OUT_SIZE;
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_OUT_TEXT:
        fixed = XOQ_CHAIN_TX_ITEM_OUT_TEXT_SIZE;
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_TEXT_HASH:
        fixed = XOQ_CHAIN_TX_ITEM_TEXT_HASH_SIZE;
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_IN_COND:
        fixed = XOQ_CHAIN_TX_ITEM_IN_COND_SIZE;
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_SIZED:
        /* Only the 12 bytes up to the end of the size field are needed to learn the size, although
           16 bytes come on top of the field's value: a field of 5 makes an item of 21. */
        fixed = SIZED_SIZE_AT + 4;
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_SIG:
        fixed = XOQ_CHAIN_TX_ITEM_SIG_HEADER_SIZE;
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_OUT_COND:
        fixed = XOQ_CHAIN_TX_ITEM_OUT_COND_HEADER_SIZE;
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_RECEIPT:
        fixed = XOQ_CHAIN_RECEIPT_HEADER_SIZE;
        break;
    default:
        return 0;
    }
    if (fixed > avail) {
        return 0;
    }
    uint64_t size = fixed;
    switch (item[0]) {
    case XOQ_CHAIN_TX_ITEM_TYPE_SIZED:
        /* Added in 64 bits: in 32 bits, 16 + 0xFFFFFFFF would wrap to 15, which is above the 12
           fixed bytes and would pass for a short item. */
        size = 16 + (uint64_t)xoq_lendian_get32(item + SIZED_SIZE_AT);
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_SIG:
        size = fixed + (uint64_t)xoq_lendian_get32(item + SIG_SIZE_AT);
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_OUT_COND:
        size = fixed + (uint64_t)xoq_lendian_get32(item + COND_PARAMS_SIZE_AT);
        break;
    case XOQ_CHAIN_TX_ITEM_TYPE_RECEIPT:
        /* This field counts the whole record, header included, so it can hold less than the header
           itself: 20 is under 37, and the final comparison turns it into 0. */
        size = xoq_lendian_get16(item + XOQ_CHAIN_RECEIPT_SIZE_OFFSET);
        break;
    default:
        break;
    }
    return size >= fixed && size <= avail ? (size_t)size : 0;
}

/* No real bound is applied, so the item must be known to be complete; bytes of unknown length go
   through the bounded form. */
size_t xoq_chain_tx_item_size(const uint8_t *item)
{
    return xoq_chain_tx_item_size_bounded(item, SIZE_MAX);
}

uint8_t xoq_chain_tx_item_type(const uint8_t *item)
{
    return item ? item[0] : XOQ_CHAIN_TX_ITEM_TYPE_ANY;
}

/* A zeroed item of size bytes with its type set. */
static uint8_t *item_new(uint8_t type, size_t size)
{
    uint8_t *item = calloc(1, size);
    if (item) {
        item[0] = type;
    }
    return item;
}

/* Texts go into fields of XOQ_CHAIN_TX_ITEM_TEXT_MAX characters and a zero; longer ones are
 * refused rather than cut, so that what is signed is what the caller gave. */
static int text_fits(const char *text)
{
    /* Looking one character past the limit is enough to tell a text that just fits from one that
       is too long, without reading on to its end. */
    return text && strnlen(text, XOQ_CHAIN_TX_ITEM_TEXT_MAX + 1) <= XOQ_CHAIN_TX_ITEM_TEXT_MAX;
}

uint8_t *xoq_chain_item_input_new(const xoq_hash_fast_t *hash, uint32_t index)
{
    uint8_t *item = hash ? item_new(XOQ_CHAIN_TX_ITEM_TYPE_IN, XOQ_CHAIN_TX_ITEM_IN_SIZE) : NULL;
    if (item) {
        memcpy(item + HASH_AT, hash->raw, XOQ_HASH_SIZE);
        xoq_lendian_put32(item + INDEX_AT, index);
    }
    return item;
}

uint8_t *xoq_chain_item_cond_input_new(const xoq_hash_fast_t *hash, uint32_t index,
                                       uint32_t second_index)
{
    uint8_t *item =
        hash ? item_new(XOQ_CHAIN_TX_ITEM_TYPE_IN_COND, XOQ_CHAIN_TX_ITEM_IN_COND_SIZE) : NULL;
    if (item) {
        memcpy(item + HASH_AT, hash->raw, XOQ_HASH_SIZE);
        xoq_lendian_put32(item + INDEX_AT, index);
        xoq_lendian_put32(item + SECOND_INDEX_AT, second_index);
    }
    return item;
}

static uint8_t *output_new(uint8_t type, size_t size, const xoq_chain_addr_t *addr, uint64_t value)
{
    uint8_t *item = addr ? item_new(type, size) : NULL;
    if (item) {
        xoq_lendian_put64(item + VALUE_AT, value);
        memcpy(item + ADDR_AT, addr->raw, XOQ_CHAIN_ADDR_SIZE);
    }
    return item;
}

uint8_t *xoq_chain_item_output_new(const xoq_chain_addr_t *addr, uint64_t value)
{
    return output_new(XOQ_CHAIN_TX_ITEM_TYPE_OUT, XOQ_CHAIN_TX_ITEM_OUT_SIZE, addr, value);
}

uint8_t *xoq_chain_item_text_output_new(const xoq_chain_addr_t *addr, uint64_t value,
                                        const char *text)
{
    if (!text_fits(text)) {
        return NULL;
    }
    uint8_t *item =
        output_new(XOQ_CHAIN_TX_ITEM_TYPE_OUT_TEXT, XOQ_CHAIN_TX_ITEM_OUT_TEXT_SIZE, addr, value);
    if (item) {
        /* The closing zero is already there from item_new, and text_fits has kept room for it. */
        memcpy(item + OUT_TEXT_AT, text, strlen(text));
    }
    return item;
}

/* A conditional output of the subtype with its value and parameters; the subtype's own fields
 * are the caller's to fill. */
static uint8_t *cond_output_new(uint8_t subtype, uint64_t value, const void *params,
                                size_t params_size)
{
    /* params must be given even when params_size is 0. The limit keeps header plus parameters
       within 32 bits, the width of the transaction's items size field. */
    if (!params || params_size > UINT32_MAX - XOQ_CHAIN_TX_ITEM_OUT_COND_HEADER_SIZE) {
        return NULL;
    }
    uint8_t *item = item_new(XOQ_CHAIN_TX_ITEM_TYPE_OUT_COND,
                             XOQ_CHAIN_TX_ITEM_OUT_COND_HEADER_SIZE + params_size);
    if (item) {
        item[COND_SUBTYPE_AT] = subtype;
        xoq_lendian_put64(item + VALUE_AT, value);
        xoq_lendian_put32(item + COND_PARAMS_SIZE_AT, (uint32_t)params_size);
        memcpy(item + XOQ_CHAIN_TX_ITEM_OUT_COND_HEADER_SIZE, params, params_size);
    }
    return item;
}

/* Subtype 1: the hash of the key's serialized public part fills bytes 32 to 63, and the three
   numbers follow at 64, 72 and 80. */
uint8_t *xoq_chain_item_cond_output_new(const xoq_enc_key_t *key, uint64_t param_64, uint64_t value,
                                        uint64_t param_80, uint32_t param_72, const void *params,
                                        size_t params_size)
{
    xoq_hash_fast_t hash;
    if (xoq_chain_key_hash(key, &hash) != 0) {
        return NULL;
    }
    uint8_t *item = cond_output_new(1, value, params, params_size);
    if (item) {
        memcpy(item + COND_FIELD_32, hash.raw, XOQ_HASH_SIZE);
        xoq_lendian_put64(item + COND_FIELD_64, param_64);
        xoq_lendian_put32(item + COND_FIELD_72, param_72);
        xoq_lendian_put64(item + COND_FIELD_80, param_80);
    }
    return item;
}

/* Subtype 2: a number at 32, the text at 40 and a number at 50, which leaves 10 bytes for the text
   with its zero. */
uint8_t *xoq_chain_item_cond_output2_new(uint64_t value, uint64_t param_32, const char *text,
                                         uint64_t param_50, const void *params, size_t params_size)
{
    if (!text_fits(text)) {
        return NULL;
    }
    uint8_t *item = cond_output_new(2, value, params, params_size);
    if (item) {
        xoq_lendian_put64(item + COND_FIELD_32, param_32);
        memcpy(item + COND_FIELD_40, text, strlen(text));
        xoq_lendian_put64(item + COND_FIELD_50, param_50);
    }
    return item;
}

/* Subtype 3: the 77-byte address at 40 ends at byte 116, clear of the 10 bytes at 128. The
   language does not enforce the array bound on param_128, so the caller must supply all 10. */
uint8_t *xoq_chain_item_cond_output3_new(uint64_t value, uint64_t param_32,
                                         const xoq_chain_addr_t *addr, const uint8_t param_128[10],
                                         const void *params, size_t params_size)
{
    if (!addr || !param_128) {
        return NULL;
    }
    uint8_t *item = cond_output_new(3, value, params, params_size);
    if (item) {
        xoq_lendian_put64(item + COND_FIELD_32, param_32);
        memcpy(item + COND_FIELD_40, addr->raw, XOQ_CHAIN_ADDR_SIZE);
        memcpy(item + COND_FIELD_128, param_128, COND_FIELD_128_SIZE);
    }
    return item;
}

uint8_t *xoq_chain_item_signature_new(xoq_enc_key_t *key, const void *data, size_t data_size)
{
    xoq_sign_t *sign = xoq_sign_create(key, data, data_size, 0);
    const uint64_t sign_size = xoq_sign_get_size(sign);
    uint8_t *item = NULL;
    if (sign && sign_size && sign_size <= UINT32_MAX - XOQ_CHAIN_TX_ITEM_SIG_HEADER_SIZE) {
        item = item_new(XOQ_CHAIN_TX_ITEM_TYPE_SIG,
                        XOQ_CHAIN_TX_ITEM_SIG_HEADER_SIZE + (size_t)sign_size);
    }
    if (item) {
        xoq_lendian_put32(item + SIG_SIZE_AT, (uint32_t)sign_size);
        memcpy(item + XOQ_CHAIN_TX_ITEM_SIG_HEADER_SIZE, sign, (size_t)sign_size);
    }
    /* The item holds its own copy of the block, so sign is released on every path, also when no
       item was made. */
    free(sign);
    return item;
}

uint8_t *xoq_chain_item_text_hash_new(const xoq_hash_fast_t *hash, const char *text)
{
    if (!hash || !text_fits(text)) {
        return NULL;
    }
    uint8_t *item = item_new(XOQ_CHAIN_TX_ITEM_TYPE_TEXT_HASH, XOQ_CHAIN_TX_ITEM_TEXT_HASH_SIZE);
    if (item) {
        memcpy(item + TEXT_HASH_TEXT_AT, text, strlen(text));
        /* The text has bytes 4 to 22 to itself, so the hash starts at 23, off any alignment, and
           is copied bytewise. */
        memcpy(item + TEXT_HASH_HASH_AT, hash->raw, XOQ_HASH_SIZE);
    }
    return item;
}

/* Two lengths must agree with the space behind the item header: the item's size field and the span
   measured from the block itself. With 300 bytes there, both have to be 300, so neither a gap nor
   a second block can hide in the item. The result points into the item and lasts only as long as
   it does. */
const uint8_t *xoq_chain_item_signature_get(const uint8_t *item, size_t item_size,
                                            size_t *sign_size)
{
    if (!item || item_size < XOQ_CHAIN_TX_ITEM_SIG_HEADER_SIZE ||
        item[0] != XOQ_CHAIN_TX_ITEM_TYPE_SIG) {
        return NULL;
    }
    const size_t avail = item_size - XOQ_CHAIN_TX_ITEM_SIG_HEADER_SIZE;
    const uint8_t *block = item + XOQ_CHAIN_TX_ITEM_SIG_HEADER_SIZE;
    if (xoq_lendian_get32(item + SIG_SIZE_AT) != avail ||
        xoq_chain_sign_block_span(block, avail) != avail) {
        return NULL;
    }
    if (sign_size) {
        *sign_size = avail;
    }
    return block;
}
