/* Multi-signature images. An image from outside is trusted for nothing before its parts were
 * checked against its size. */
#include <stdlib.h>
#include <string.h>

#include "xoq_lendian.h"
#include "xoq_log.h"
#include "xoq_multi_sign_internal.h"
#include "xoq_sign.h"

/* Turns a multi-signature object into one flat little-endian image and back. Writing adds up the
   sizes of the parts, allocates once and moves one cursor through head, step descriptors, step
   sizes, key hashes, public keys and signatures. Reading takes the same parts in the same order
   through a bounded reader, because the length of a later part follows from counts and sizes read
   before it. A change to the order or width of a part has to be made in total_size, the writer and
   the reader alike. */
#define TOTAL_FIELD_SIZE 8u /* the u64 total at the head */
#define STEP_SIZES_SIZE 8u  /* a step's two sizes: public key at 0, signature at 4 */
#define STEP_OFF_PKEY_SIZE 0u
#define STEP_OFF_SIGN_SIZE 4u

/* Summed in 64 bits, since the step sizes are 32-bit values and many of them can add up. With two
   steps, 14 + (5 + 8) * 2 = 40 bytes come before the key hashes. */
static uint64_t total_size(const xoq_multi_sign_t *ms)
{
    return XOQ_MULTI_SIGN_HEAD_SIZE +
           (uint64_t)(XOQ_MULTI_SIGN_META_SIZE + STEP_SIZES_SIZE) * ms->sign_count +
           (uint64_t)XOQ_MULTI_SIGN_HASH_SIZE * ms->total_count +
           xoq_multi_sign_pkey_offset(ms, ms->sign_count) +
           xoq_multi_sign_sign_offset(ms, ms->sign_count);
}

/* Leaves out the 8 bytes of the total field, so the result is 8 less than the size
   xoq_multi_sign_serialize reports. */
uint64_t xoq_multi_sign_image_size(const xoq_multi_sign_t *sign)
{
    return sign ? total_size(sign) - TOTAL_FIELD_SIZE : 0;
}

static void log_unsupported(void)
{
    xoq_log_write(XOQ_MULTI_SIGN_LOG_TAG, XOQ_LOG_ERROR, "Unsupported multi-signature type");
}

uint8_t *xoq_multi_sign_serialize(const xoq_multi_sign_t *sign, size_t *size)
{
    if (size) {
        *size = 0;
    }
    if (!sign) {
        return NULL;
    }
    if (sign->type != XOQ_SIGN_TYPE_MULTI) {
        log_unsupported();
        return NULL;
    }
    /* The code below follows the pointers on the strength of the counts alone, so the parts must
       be known to be present first. */
    if (!xoq_multi_sign_is_complete(sign)) {
        return NULL;
    }
    uint64_t total = total_size(sign);
    /* With a 32-bit size_t the cast could cut the total and yield too small a block, so such a
       total fails the same way as a lack of memory. */
    uint8_t *img = total <= SIZE_MAX ? malloc((size_t)total) : NULL;
    if (!img) {
        return NULL;
    }
    xoq_lendian_put64(img + XOQ_MULTI_SIGN_OFF_TOTAL, total);
    xoq_lendian_put32(img + XOQ_MULTI_SIGN_OFF_TYPE, sign->type);
    img[XOQ_MULTI_SIGN_OFF_KEY_COUNT] = sign->total_count;
    img[XOQ_MULTI_SIGN_OFF_STEP_COUNT] = sign->sign_count;
    uint8_t *at = img + XOQ_MULTI_SIGN_HEAD_SIZE;
    for (unsigned k = 0; k < sign->sign_count; ++k, at += XOQ_MULTI_SIGN_META_SIZE) {
        at[XOQ_MULTI_SIGN_META_OFF_KEY] = sign->meta[k].key_num;
        xoq_lendian_put32(at + XOQ_MULTI_SIGN_META_OFF_SIGN_TYPE, sign->meta[k].sign_type);
    }
    for (unsigned k = 0; k < sign->sign_count; ++k, at += STEP_SIZES_SIZE) {
        xoq_lendian_put32(at + STEP_OFF_PKEY_SIZE, sign->sizes[k].pkey_size);
        xoq_lendian_put32(at + STEP_OFF_SIGN_SIZE, sign->sizes[k].sign_size);
    }
    const struct {
        const uint8_t *bytes;
        uint64_t size;
    } parts[] = {
        {sign->key_hashes, (uint64_t)XOQ_MULTI_SIGN_HASH_SIZE * sign->total_count},
        {sign->pub_keys, xoq_multi_sign_pkey_offset(sign, sign->sign_count)},
        {sign->sign_data, xoq_multi_sign_sign_offset(sign, sign->sign_count)},
    };
    for (size_t i = 0; i < sizeof parts / sizeof parts[0]; ++i) {
        /* An empty part may come with a NULL pointer, which memcpy must not be given even for a
           size of 0. */
        if (parts[i].size) {
            memcpy(at, parts[i].bytes, (size_t)parts[i].size);
        }
        at += parts[i].size;
    }
    if (size) {
        *size = (size_t)total;
    }
    return img;
}

/* A reader over an image that never moves beyond its end. */
typedef struct reader {
    const uint8_t *at;
    uint64_t left;
} reader;

static const uint8_t *take(reader *r, uint64_t n)
{
    /* Compared before anything moves, so a failed take leaves the reader as it was: with 10 bytes
       left, a request for 13 gives NULL and left stays 10. */
    if (n > r->left) {
        return NULL;
    }
    const uint8_t *p = r->at;
    r->at += n;
    r->left -= n;
    return p;
}

/* A new copy of the next n bytes (a one-byte block for n = 0, so present parts are never
 * NULL), or NULL when they are not there or memory runs out. */
static uint8_t *take_copy(reader *r, uint64_t n)
{
    const uint8_t *p = take(r, n);
    uint8_t *copy = p ? malloc(n ? (size_t)n : 1) : NULL;
    if (copy && n) {
        memcpy(copy, p, (size_t)n);
    }
    return copy;
}

static int read_steps(xoq_multi_sign_t *ms, reader *r)
{
    /* calloc may answer NULL for zero elements, which the check below would take for a lack of
       memory, so an image without steps still gets one element. */
    size_t steps = ms->sign_count ? ms->sign_count : 1;
    ms->meta = calloc(steps, sizeof *ms->meta);
    ms->sizes = calloc(steps, sizeof *ms->sizes);
    const uint8_t *meta = take(r, (uint64_t)XOQ_MULTI_SIGN_META_SIZE * ms->sign_count);
    const uint8_t *sizes = take(r, (uint64_t)STEP_SIZES_SIZE * ms->sign_count);
    /* Both blocks already belong to ms, so nothing is freed here; xoq_multi_sign_deserialize
       passes ms to xoq_multi_sign_free. */
    if (!ms->meta || !ms->sizes || !meta || !sizes) {
        return -1;
    }
    for (unsigned k = 0; k < ms->sign_count; ++k) {
        const uint8_t *step_meta = meta + XOQ_MULTI_SIGN_META_SIZE * k;
        const uint8_t *step_sizes = sizes + STEP_SIZES_SIZE * k;
        ms->meta[k].key_num = step_meta[XOQ_MULTI_SIGN_META_OFF_KEY];
        ms->meta[k].sign_type = xoq_lendian_get32(step_meta + XOQ_MULTI_SIGN_META_OFF_SIGN_TYPE);
        ms->sizes[k].pkey_size = xoq_lendian_get32(step_sizes + STEP_OFF_PKEY_SIZE);
        ms->sizes[k].sign_size = xoq_lendian_get32(step_sizes + STEP_OFF_SIGN_SIZE);
    }
    return 0;
}

xoq_multi_sign_t *xoq_multi_sign_deserialize(uint32_t type, const void *image, size_t size)
{
    if (type != XOQ_SIGN_TYPE_MULTI) {
        log_unsupported();
        return NULL;
    }
    reader r = {image, size};
    const uint8_t *head = image ? take(&r, XOQ_MULTI_SIGN_HEAD_SIZE) : NULL;
    if (!head || xoq_lendian_get64(head + XOQ_MULTI_SIGN_OFF_TOTAL) != size) {
        return NULL;
    }
    /* Zeroed, so that parts not yet read are NULL if a failure sends ms to xoq_multi_sign_free. */
    xoq_multi_sign_t *ms = calloc(1, sizeof *ms);
    if (!ms) {
        return NULL;
    }
    ms->type = xoq_lendian_get32(head + XOQ_MULTI_SIGN_OFF_TYPE);
    ms->total_count = head[XOQ_MULTI_SIGN_OFF_KEY_COUNT];
    ms->sign_count = head[XOQ_MULTI_SIGN_OFF_STEP_COUNT];
    /* the sums of up to 255 u32 sizes cannot wrap in 64 bits */
    bool ok =
        read_steps(ms, &r) == 0 &&
        (ms->key_hashes = take_copy(&r, (uint64_t)XOQ_MULTI_SIGN_HASH_SIZE * ms->total_count)) &&
        (ms->pub_keys = take_copy(&r, xoq_multi_sign_pkey_offset(ms, ms->sign_count))) &&
        (ms->sign_data = take_copy(&r, xoq_multi_sign_sign_offset(ms, ms->sign_count))) &&
        r.left == 0;
    /* The chain above stops at its first failure, and its order matters: read_steps fills the
       sizes from which the lengths of pub_keys and sign_data are computed. Bytes left over at the
       end fail the image too. */
    if (!ok) {
        xoq_multi_sign_free(ms);
        return NULL;
    }
    return ms;
}
