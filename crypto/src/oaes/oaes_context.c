/* OAES contexts: creation, mode, keys and their blobs, the hex dump and the seed. */
#define _GNU_SOURCE /* explicit_bzero */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "oaes_internal.h"
#include "xoq_random.h"

/* Creates, configures and frees cipher contexts, and moves keys in and out as raw bytes or blobs.
   Each import and random-key call ends in oaes_key_import_raw, which replaces the old key and
   expands the new one; both exports share export_key. The exports and the hex dump take *len as
   the capacity and set it to the size needed, so a null out asks for the size. */
static const uint8_t kMagic[4] = {'O', 'A', 'E', 'S'};

/* A key blob: "OAES", version 1, type 1 (key), a zero byte, the key length (16, 24 or 32), eight
 * zero bytes, then the key. */
enum { BLOB_VERSION = 0x01, BLOB_TYPE_KEY = 0x01 };
enum { BLOB_OFF_VERSION = 4, BLOB_OFF_TYPE = 5, BLOB_OFF_KEY_LENGTH = 7, BLOB_HEADER_SIZE = 16 };

oaes_context *oaes_context_new(void)
{
    oaes_context *ctx = calloc(1, sizeof(*ctx));
    /* A fresh context is in CBC mode with a random IV and no key, since calloc leaves the key
       length zero. If the IV draw fails the caller gets NULL. */
    if (ctx && oaes_set_mode(ctx, OAES_OPTION_CBC, NULL) != OAES_RET_SUCCESS) {
        free(ctx);
        return NULL;
    }
    return ctx;
}

/* Takes the address of the caller's pointer to null it, so a second call returns OAES_RET_ARG1
   instead of freeing twice. */
OAES_RET oaes_context_free(oaes_context **ctx)
{
    if (!ctx || !*ctx) {
        return OAES_RET_ARG1;
    }
    explicit_bzero(*ctx, sizeof(**ctx));
    free(*ctx);
    *ctx = NULL;
    return OAES_RET_SUCCESS;
}

OAES_RET oaes_set_mode(oaes_context *ctx, uint16_t mode, const uint8_t *iv)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    if (mode == OAES_OPTION_ECB) {
        memset(ctx->iv, 0, sizeof(ctx->iv));
    } else if (mode == OAES_OPTION_CBC) {
        if (iv) {
            /* In CBC mode oaes_encrypt_buffer moves this IV on to its last cipher block, so
               setting it again restarts the chain. */
            memcpy(ctx->iv, iv, sizeof(ctx->iv));
        } else if (xoq_random_bytes(ctx->iv, sizeof(ctx->iv)) != 0) {
            return OAES_RET_ERROR;
        }
    } else {
        return OAES_RET_ARG2;
    }
    ctx->mode = mode;
    return OAES_RET_SUCCESS;
}

OAES_RET oaes_key_clear(oaes_context *ctx)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    /* Wipes by position: what lies before mode goes, while mode and IV stay for the next key. A
       key field moved behind mode would survive this call. */
    explicit_bzero(ctx, offsetof(oaes_context, mode));
    return OAES_RET_SUCCESS;
}

OAES_RET oaes_key_import_raw(oaes_context *ctx, const uint8_t *data, size_t len)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    if (!data || (len != 16 && len != 24 && len != 32)) {
        return OAES_RET_ARG3;
    }
    /* Clearing first means a 16-byte key leaves no tail of an earlier 32-byte one. data must not
       point into the cleared part of ctx, since it is read afterwards. */
    oaes_key_clear(ctx);
    memcpy(ctx->key, data, len);
    ctx->key_length = len;
    if (oaes_key_expand(ctx) != OAES_RET_SUCCESS) {
        oaes_key_clear(ctx);
        return OAES_RET_ERROR;
    }
    return OAES_RET_SUCCESS;
}

OAES_RET oaes_key_import_blob(oaes_context *ctx, const uint8_t *blob, size_t len)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    if (!blob || (len != BLOB_HEADER_SIZE + 16 && len != BLOB_HEADER_SIZE + 24 &&
                  len != BLOB_HEADER_SIZE + 32)) {
        return OAES_RET_ARG3;
    }
    const uint8_t k = blob[BLOB_OFF_KEY_LENGTH];
    if (memcmp(blob, kMagic, sizeof(kMagic)) != 0 || blob[BLOB_OFF_VERSION] != BLOB_VERSION ||
        blob[BLOB_OFF_TYPE] != BLOB_TYPE_KEY || (k != 16 && k != 24 && k != 32)) {
        return OAES_RET_HEADER;
    }
    /* The length named in the blob must match the bytes passed: 40 bytes claiming a 32-byte key
       stop here, before the copy could read past the end. */
    if (len != (size_t)k + BLOB_HEADER_SIZE) {
        return OAES_RET_ARG3;
    }
    return oaes_key_import_raw(ctx, blob + BLOB_HEADER_SIZE, k);
}

static OAES_RET export_key(const oaes_context *ctx, uint8_t *out, size_t *len, size_t header)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    if (!xoq_oaes_has_key(ctx)) {
        return OAES_RET_NOKEY;
    }
    if (!len) {
        return OAES_RET_ARG3;
    }
    /* OAES_RET_BUF also tells the caller the size, because *len is updated before the capacity
       check: 40 for a 24-byte key as a blob. */
    const size_t capacity = *len, needed = header + ctx->key_length;
    *len = needed;
    if (!out) {
        return OAES_RET_SUCCESS;
    }
    if (capacity < needed) {
        return OAES_RET_BUF;
    }
    if (header) {
        memset(out, 0, header);
        memcpy(out, kMagic, sizeof(kMagic));
        out[BLOB_OFF_VERSION] = BLOB_VERSION;
        out[BLOB_OFF_TYPE] = BLOB_TYPE_KEY;
        out[BLOB_OFF_KEY_LENGTH] = (uint8_t)ctx->key_length;
    }
    memcpy(out + header, ctx->key, ctx->key_length);
    return OAES_RET_SUCCESS;
}

OAES_RET oaes_key_export_raw(const oaes_context *ctx, uint8_t *out, size_t *len)
{
    return export_key(ctx, out, len, 0);
}

OAES_RET oaes_key_export_blob(const oaes_context *ctx, uint8_t *out, size_t *len)
{
    return export_key(ctx, out, len, BLOB_HEADER_SIZE);
}

OAES_RET oaes_key_random(oaes_context *ctx, size_t len)
{
    if (!ctx) {
        return OAES_RET_ARG1;
    }
    if (len != 16 && len != 24 && len != 32) {
        return OAES_RET_ARG3;
    }
    uint8_t key[32];
    if (xoq_random_bytes(key, (uint32_t)len) != 0) {
        /* A failed draw costs the context its previous key, whereas a bad length leaves it alone. */
        oaes_key_clear(ctx);
        return OAES_RET_ERROR;
    }
    OAES_RET rc = oaes_key_import_raw(ctx, key, len);
    explicit_bzero(key, sizeof(key));
    return rc;
}

OAES_RET oaes_key_random_128(oaes_context *ctx)
{
    return oaes_key_random(ctx, 16);
}

OAES_RET oaes_key_random_192(oaes_context *ctx)
{
    return oaes_key_random(ctx, 24);
}

OAES_RET oaes_key_random_256(oaes_context *ctx)
{
    return oaes_key_random(ctx, 32);
}

OAES_RET oaes_hex_dump(char *out, size_t *len, const uint8_t *data, size_t data_len)
{
    if (!len) {
        return OAES_RET_ARG2;
    }
    /* Three characters a byte, a newline per full 16 bytes and the final zero: 17 bytes need 51 +
       1 + 1 = 53. */
    const size_t capacity = *len, needed = 3 * data_len + data_len / 16 + 1;
    *len = needed;
    if (!out) {
        return OAES_RET_SUCCESS;
    }
    if (capacity < needed) {
        return OAES_RET_BUF;
    }
    if (!data && data_len) {
        return OAES_RET_ARG3;
    }
    char *p = out;
    for (size_t i = 0; i < data_len; i++) {
        /* Size 4 leaves room for the terminator, which the next write replaces since p advances by
           3. */
        p += snprintf(p, 4, "%02x ", data[i]);
        if (i % 16 == 15) {
            *p++ = '\n';
        }
    }
    *p = '\0';
    return OAES_RET_SUCCESS;
}

/* Keys and IVs in this file do not depend on this value; they are drawn with xoq_random_bytes. */
uint32_t oaes_seed(void)
{
    struct timespec now;
    struct tm utc;
    clock_gettime(CLOCK_REALTIME, &now);
    gmtime_r(&now.tv_sec, &utc);
    const uint32_t ms = (uint32_t)(now.tv_nsec / 1000000);
    uint32_t seed = (uint32_t)(utc.tm_year + 1900) + (uint32_t)(utc.tm_mon + 1) +
                    (uint32_t)utc.tm_mday + (uint32_t)utc.tm_hour + (uint32_t)utc.tm_min +
                    (uint32_t)utc.tm_sec + ms;
    /* Allocated for its address alone, whose low 32 bits go into the sum; ms + 1 keeps the size
       above zero. */
    void *block = malloc(ms + 1);
    seed += (uint32_t)(uintptr_t)block + ms;
    free(block);
    return seed + (uint32_t)getpid();
}
