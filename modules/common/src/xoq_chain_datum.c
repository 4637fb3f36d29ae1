/*
 * Builds datums and TSD records, and finds the TSD section of a token. Both builders go through
 * record_new, which allocates header and data as one zeroed block and writes the 32-bit size; they
 * then fill in their own header fields, and the caller owns the result. The search in a token
 * places the section by counting back from the end, then walks the signatures from the front to
 * confirm that they stop exactly there.
 */
#include "xoq_chain_datum.h"

#include <inttypes.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_chain_sign_walk.h"
#include "xoq_lendian.h"
#include "xoq_log.h"

#define TOKEN_TAG "xoq_chain_datum_token"

/* A record of header_size bytes, its size field (32 bits at size_at) and a copy of the data. */
static uint8_t *record_new(size_t header_size, size_t size_at, const void *data, size_t data_size)
{
    /* Empty data may come with a NULL pointer; a length beyond 32 bits is refused because the size
       field could not hold it. */
    if ((data_size && !data) || data_size > UINT32_MAX) {
        return NULL;
    }
    uint8_t *rec = calloc(1, header_size + data_size);
    if (!rec) {
        return NULL;
    }
    xoq_lendian_put32(rec + size_at, (uint32_t)data_size);
    if (data_size) {
        memcpy(rec + header_size, data, data_size);
    }
    return rec;
}

uint8_t *xoq_chain_datum_new(uint16_t type_id, const void *data, size_t data_size)
{
    uint8_t *datum =
        record_new(XOQ_CHAIN_DATUM_HEADER_SIZE, XOQ_CHAIN_DATUM_DATA_SIZE_OFFSET, data, data_size);
    if (datum) {
        xoq_lendian_put16(datum + XOQ_CHAIN_DATUM_TYPE_ID_OFFSET, type_id);
        xoq_lendian_put64(datum + XOQ_CHAIN_DATUM_TS_CREATED_OFFSET, (uint64_t)time(NULL));
    }
    return datum;
}

uint8_t *xoq_chain_tsd_new(uint16_t type, const void *data, size_t data_size)
{
    uint8_t *tsd =
        record_new(XOQ_CHAIN_TSD_HEADER_SIZE, XOQ_CHAIN_TSD_SIZE_OFFSET, data, data_size);
    if (tsd) {
        xoq_lendian_put16(tsd, type);
    }
    return tsd;
}

const uint8_t *xoq_chain_token_tsd_find(const void *token, size_t token_size)
{
    const uint8_t *tok = token;
    if (!tok || token_size < XOQ_CHAIN_TOKEN_HEADER_SIZE) {
        xoq_log_write(TOKEN_TAG, XOQ_LOG_WARNING, "Token size smaller then header, corrupted data");
        return NULL;
    }
    const uint16_t type = xoq_lendian_get16(tok);
    /* only token datums of types 2 and 3 carry a TSD section */
    if (type != 2 && type != 3) {
        return NULL;
    }
    const uint64_t tsd_size = xoq_lendian_get64(tok + XOQ_CHAIN_TOKEN_TSD_SIZE_OFFSET);
    if (tsd_size > token_size - XOQ_CHAIN_TOKEN_HEADER_SIZE) {
        xoq_log_write(TOKEN_TAG, XOQ_LOG_WARNING,
                      "TSD size %" PRId64 " overlaps with header, corrupted data",
                      (int64_t)tsd_size);
        return NULL;
    }
    /* The order is header, signatures, TSD: with 200 signature bytes and 50 TSD bytes behind a
       header of H bytes, token_size is H + 250 and tsd_at is H + 200. */
    const size_t tsd_at = token_size - (size_t)tsd_size;
    if (tsd_at == XOQ_CHAIN_TOKEN_HEADER_SIZE) {
        xoq_log_write(TOKEN_TAG, XOQ_LOG_INFO,
                      "No signatures at all, returning pointer to the top of data");
        return tok + tsd_at;
    }
    size_t offset = XOQ_CHAIN_TOKEN_HEADER_SIZE;
    while (offset < tsd_at) {
        if (tsd_at - offset >= 12 && !xoq_lendian_get32(tok + offset + 8)) {
            xoq_log_write(TOKEN_TAG, XOQ_LOG_WARNING, "Corrupted signature, 0 size");
            return NULL;
        }
        const uint64_t span = xoq_chain_sign_block_span(tok + offset, tsd_at - offset);
        if (!span) {
            break;
        }
        offset += (size_t)span;
    }
    /* A walk cut short by a span of 0 and one whose last block runs over the boundary both end
       with offset different from tsd_at. */
    if (offset != tsd_at) {
        xoq_log_write(TOKEN_TAG, XOQ_LOG_WARNING,
                      "Signatures overlaps with TSD section, corrupted data");
        return NULL;
    }
    /* When tsd_size is 0 this is the address just past the token's last byte, so there is nothing
       to read there. */
    return tok + tsd_at;
}
