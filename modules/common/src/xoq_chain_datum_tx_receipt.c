/*
 * Builds, checks, signs and reads a transaction receipt kept as one packed byte record: a fixed
 * header, then a tail of signature blocks. Numbers are reached by byte offset through the
 * xoq_lendian helpers, so the record needs no alignment. The two 16-bit size fields must follow
 * the tail: create sets them, sign rewrites them after growing the record, and check compares them
 * with the size the caller passes. The blocks have no index; they are found by walking from the
 * header's end with xoq_chain_sign_block_span.
 */
#include "xoq_chain_datum_tx_receipt.h"

#include <inttypes.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_chain_sign_walk.h"
#include "xoq_lendian.h"
#include "xoq_log.h"

#define LOG_TAG "xoq_chain_datum_tx_receipt"

static const uint8_t *bytes_of(const xoq_chain_datum_tx_receipt_t *receipt)
{
    return (const uint8_t *)receipt;
}

static uint16_t tail_size_of(const uint8_t *rec)
{
    return xoq_lendian_get16(rec + XOQ_CHAIN_RECEIPT_TAIL_SIZE_OFFSET);
}

/* The record's own fields agree with the size its holder gives: the one case in which the tail
 * can be appended to or walked without trusting anything else. */
static int fields_agree(const uint8_t *rec, size_t size)
{
    /* The lower bound is tested first because both 16-bit reads need a whole header. With the
       37-byte header, size 47 passes only if the size field says 47 and the tail field says 10. */
    return size >= XOQ_CHAIN_RECEIPT_HEADER_SIZE && size <= XOQ_CHAIN_RECEIPT_SIZE_MAX &&
           xoq_lendian_get16(rec + XOQ_CHAIN_RECEIPT_SIZE_OFFSET) == size &&
           tail_size_of(rec) == size - XOQ_CHAIN_RECEIPT_HEADER_SIZE;
}

xoq_chain_datum_tx_receipt_t *xoq_chain_datum_tx_receipt_create(uint64_t srv_uid,
                                                                uint32_t unit_code,
                                                                uint64_t unit_count, uint64_t value,
                                                                const void *ext, size_t ext_size)
{
    if (ext_size && !ext) {
        return NULL;
    }
    /* Comparing with the room left after the header, instead of adding first, keeps a huge
       ext_size from wrapping the sum below and passing. */
    if (ext_size > XOQ_CHAIN_RECEIPT_SIZE_MAX - XOQ_CHAIN_RECEIPT_HEADER_SIZE) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Receipt extensions of %zu bytes don't fit",
                      ext_size);
        return NULL;
    }
    const size_t size = XOQ_CHAIN_RECEIPT_HEADER_SIZE + ext_size;
    uint8_t *rec = calloc(1, size);
    if (!rec) {
        return NULL;
    }
    uint8_t *info = rec + XOQ_CHAIN_RECEIPT_INFO_OFFSET;
    rec[0] = XOQ_CHAIN_TX_ITEM_TYPE_RECEIPT;
    xoq_lendian_put64(info + XOQ_CHAIN_RECEIPT_INFO_SRV_UID, srv_uid);
    xoq_lendian_put32(info + XOQ_CHAIN_RECEIPT_INFO_UNIT_CODE, unit_code);
    xoq_lendian_put64(info + XOQ_CHAIN_RECEIPT_INFO_UNIT_COUNT, unit_count);
    xoq_lendian_put64(info + XOQ_CHAIN_RECEIPT_INFO_VALUE, value);
    xoq_lendian_put16(rec + XOQ_CHAIN_RECEIPT_SIZE_OFFSET, (uint16_t)size);
    xoq_lendian_put16(rec + XOQ_CHAIN_RECEIPT_TAIL_SIZE_OFFSET, (uint16_t)ext_size);
    if (ext_size) {
        /* The tail is copied as given; whether it holds proper signature blocks shows only when it
           is walked. */
        memcpy(rec + XOQ_CHAIN_RECEIPT_HEADER_SIZE, ext, ext_size);
    }
    return (xoq_chain_datum_tx_receipt_t *)rec;
}

uint16_t xoq_chain_datum_tx_receipt_get_size(const xoq_chain_datum_tx_receipt_t *receipt)
{
    return receipt ? xoq_lendian_get16(bytes_of(receipt) + XOQ_CHAIN_RECEIPT_SIZE_OFFSET) : 0;
}

size_t xoq_chain_datum_tx_receipt_header_size(void)
{
    return XOQ_CHAIN_RECEIPT_HEADER_SIZE;
}

/* The order of the tests keeps a short buffer from being read past its end. The signature blocks
   are not looked at, so a record can pass here and still give no signature in sign_get. */
int xoq_chain_datum_tx_receipt_check(const void *data, size_t size)
{
    const uint8_t *rec = data;
    if (!rec || size < XOQ_CHAIN_RECEIPT_HEADER_SIZE || rec[0] != XOQ_CHAIN_TX_ITEM_TYPE_RECEIPT) {
        return -1;
    }
    return fields_agree(rec, size) ? 0 : -1;
}

/* The check comes before the allocation, so a refused size costs no memory. The caller owns the
   copy and releases it with free; NULL means a refused record or no memory. */
xoq_chain_datum_tx_receipt_t *xoq_chain_datum_tx_receipt_from_bytes(const void *data, size_t size)
{
    if (xoq_chain_datum_tx_receipt_check(data, size) != 0) {
        return NULL;
    }
    uint8_t *rec = malloc(size);
    if (rec) {
        memcpy(rec, data, size);
    }
    return (xoq_chain_datum_tx_receipt_t *)rec;
}

int xoq_chain_datum_tx_receipt_get_info(const xoq_chain_datum_tx_receipt_t *receipt,
                                        size_t receipt_size, xoq_chain_receipt_info_t *info)
{
    if (!info || xoq_chain_datum_tx_receipt_check(receipt, receipt_size) != 0) {
        return -1;
    }
    const uint8_t *in = bytes_of(receipt) + XOQ_CHAIN_RECEIPT_INFO_OFFSET;
    info->srv_uid = xoq_lendian_get64(in + XOQ_CHAIN_RECEIPT_INFO_SRV_UID);
    info->unit_code = xoq_lendian_get32(in + XOQ_CHAIN_RECEIPT_INFO_UNIT_CODE);
    info->unit_count = xoq_lendian_get64(in + XOQ_CHAIN_RECEIPT_INFO_UNIT_COUNT);
    info->value = xoq_lendian_get64(in + XOQ_CHAIN_RECEIPT_INFO_VALUE);
    return 0;
}

/* Returns the new size, or 0 with *receipt still valid, unchanged and owned by the caller. After
   success only the pointer in *receipt counts, since realloc may have moved the record. */
size_t xoq_chain_datum_tx_receipt_sign(xoq_chain_datum_tx_receipt_t **receipt, size_t receipt_size,
                                       xoq_enc_key_t *key)
{
    if (!receipt || !*receipt) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "NULL receipt, can't add sign");
        return 0;
    }
    /* The block goes at 37 + tail_size: only a record whose fields agree with its real size
     * keeps that copy inside the new allocation. */
    if (!fields_agree(bytes_of(*receipt), receipt_size)) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR,
                      "Receipt size %zu doesn't match its header, can't add sign", receipt_size);
        return 0;
    }
    /* Just the info part is signed. The sizes and the tail change with each added signature, and
       covering them would break the earlier ones. */
    xoq_sign_t *sign = xoq_sign_create(key, bytes_of(*receipt) + XOQ_CHAIN_RECEIPT_INFO_OFFSET,
                                       XOQ_CHAIN_RECEIPT_INFO_SIZE, 0);
    const uint64_t sign_size = xoq_sign_get_size(sign);
    if (!sign || !sign_size) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Can't sign the receipt, may be smth with key?");
        free(sign);
        return 0;
    }
    const uint64_t new_size = receipt_size + sign_size;
    if (new_size > XOQ_CHAIN_RECEIPT_SIZE_MAX) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR,
                      "Receipt with the sign would be %llu bytes, more than %u, can't add sign",
                      (unsigned long long)new_size, XOQ_CHAIN_RECEIPT_SIZE_MAX);
        free(sign);
        return 0;
    }
    uint8_t *rec = realloc(*receipt, (size_t)new_size);
    if (!rec) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Can't grow the receipt for the sign");
        free(sign);
        return 0;
    }
    /* The block lands right behind the old tail. A 37-byte record given a 100-byte signature
       becomes 137 bytes, with the block at offset 37 and a tail size of 100. */
    memcpy(rec + receipt_size, sign, (size_t)sign_size);
    free(sign);
    xoq_lendian_put16(rec + XOQ_CHAIN_RECEIPT_SIZE_OFFSET, (uint16_t)new_size);
    xoq_lendian_put16(rec + XOQ_CHAIN_RECEIPT_TAIL_SIZE_OFFSET,
                      (uint16_t)(new_size - XOQ_CHAIN_RECEIPT_HEADER_SIZE));
    *receipt = (xoq_chain_datum_tx_receipt_t *)rec;
    return (size_t)new_size;
}

/* The pointer returned lies inside the receipt, so it holds only while the receipt is neither
   freed nor grown by sign. When NULL is returned, *sign_size is not written. */
const uint8_t *xoq_chain_datum_tx_receipt_sign_get(const xoq_chain_datum_tx_receipt_t *receipt,
                                                   size_t receipt_size, uint16_t sign_position,
                                                   size_t *sign_size)
{
    const uint8_t *rec = bytes_of(receipt);
    if (!rec || receipt_size < XOQ_CHAIN_RECEIPT_HEADER_SIZE ||
        xoq_chain_datum_tx_receipt_get_size(receipt) != receipt_size) {
        return NULL;
    }
    /* A tail_size that says less than the record holds narrows the walk, never widens it. */
    size_t end = XOQ_CHAIN_RECEIPT_HEADER_SIZE + (size_t)tail_size_of(rec);
    if (end > receipt_size) {
        end = receipt_size;
    }
    size_t offset = XOQ_CHAIN_RECEIPT_HEADER_SIZE;
    /* Blocks vary in length, so position n is reached by stepping over the n before it. With
       blocks of 100 and 80 bytes from offset 37, position 1 is at 137; position 2 would start at
       217, the end, where a span of 0 gives NULL. */
    for (unsigned passed = 0;; ++passed) {
        const uint64_t span = xoq_chain_sign_block_span(rec + offset, end - offset);
        if (!span) {
            return NULL;
        }
        if (passed == sign_position) {
            if (sign_size) {
                *sign_size = (size_t)span;
            }
            return rec + offset;
        }
        offset += (size_t)span;
    }
}

xoq_sign_t *xoq_chain_datum_tx_receipt_sign_copy(const xoq_chain_datum_tx_receipt_t *receipt,
                                                 size_t receipt_size, uint16_t sign_position)
{
    size_t size = 0;
    const uint8_t *block =
        xoq_chain_datum_tx_receipt_sign_get(receipt, receipt_size, sign_position, &size);
    if (!block) {
        return NULL;
    }
    /* A block can start at an odd offset such as 37; the copy puts it in memory aligned for
       xoq_sign_t. The caller frees it. */
    xoq_sign_t *copy = malloc(size);
    if (copy) {
        memcpy(copy, block, size);
    }
    return copy;
}

int xoq_chain_datum_tx_receipt_sign_verify(const xoq_chain_datum_tx_receipt_t *receipt,
                                           size_t receipt_size, uint16_t sign_position)
{
    size_t size = 0;
    const uint8_t *block =
        xoq_chain_datum_tx_receipt_sign_get(receipt, receipt_size, sign_position, &size);
    if (!block) {
        return -2;
    }
    return xoq_sign_verify_sized(block, size, bytes_of(receipt) + XOQ_CHAIN_RECEIPT_INFO_OFFSET,
                                 XOQ_CHAIN_RECEIPT_INFO_SIZE);
}

size_t xoq_chain_datum_tx_receipt_signs_count(const xoq_chain_datum_tx_receipt_t *receipt,
                                              size_t receipt_size)
{
    const uint8_t *rec = bytes_of(receipt);
    if (!rec || receipt_size < XOQ_CHAIN_RECEIPT_HEADER_SIZE) {
        return 0;
    }
    size_t count = 0;
    size_t offset = XOQ_CHAIN_RECEIPT_HEADER_SIZE;
    /* A span is at least the 16-byte header and at most the bytes left, so offset grows each turn
       and cannot pass receipt_size. */
    while (offset < receipt_size) {
        ++count;
        const uint64_t span = xoq_chain_sign_block_span(rec + offset, receipt_size - offset);
        if (!span) {
            break;
        }
        offset += (size_t)span;
    }
    /* A full walk ends exactly on receipt_size; stopping short means that the bytes at offset form
       no whole block. */
    if (offset != receipt_size) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Receipt 0x%" PRIxPTR " (size=%zud) is corrupted",
                      (uintptr_t)rec, receipt_size);
    }
    return count;
}
