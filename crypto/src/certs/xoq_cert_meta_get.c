/* Typed reads of metadata items. An item read from a file may be shorter than its type says:
 * nothing is read past its length. */
#include <stdlib.h>
#include <string.h>

#include "xoq_cert_internal.h"
#include "xoq_log.h"

/* The item of that name and type, or NULL (logged when the type differs). */
static const xoq_cert_metadata_t *typed(const xoq_cert_t *cert, const char *name, uint8_t type)
{
    /* A NULL certificate or name also yields NULL here, so the getters need no checks of their
       own. Types must match exactly; nothing is converted. */
    const xoq_cert_metadata_t *m = xoq_cert_get_meta(cert, name);
    if (m && m->type != type) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_DEBUG,
                      "Requested and actual metadata types are not equal");
        return NULL;
    }
    return m;
}

uint64_t xoq_cert_meta_le_value(const xoq_cert_metadata_t *m, uint32_t width)
{
    uint32_t n = m->length < width ? m->length : width;
    uint64_t v = 0;
    for (uint32_t i = 0; i < n && i < 8; ++i) {
        /* Bytes 0x34 0x12 with width 4 give n = 2 and 0x34 | 0x12 << 8 = 0x1234. The cast comes
           before the shift because a narrower type could not hold the upper bytes, and the limit
           of 8 keeps the shift below 64. */
        v |= (uint64_t)m->value[i] << 8 * i;
    }
    return v;
}

/* A scalar of its type's width; a shorter or longer item is reported, not read beyond. */
static uint64_t scalar(const xoq_cert_metadata_t *m, uint32_t width)
{
    /* A wrong length is only logged; the value is still built from the bytes that are there. */
    if (m->length != width) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_DEBUG, "Metadata field corrupted");
    }
    return xoq_cert_meta_le_value(m, width);
}

/* Returns a copy the caller frees, or NULL when the item is missing, has another type or memory
   runs out. */
char *xoq_cert_get_meta_string(const xoq_cert_t *cert, const char *name)
{
    const xoq_cert_metadata_t *m = typed(cert, name, XOQ_CERT_META_STRING);
    if (!m) {
        return NULL;
    }
    /* The stored text need not end in a NUL, so the search is limited to the item's length. An
       empty item gives an empty string. */
    const uint8_t *nul = memchr(m->value, 0, m->length);
    size_t n = nul ? (size_t)(nul - m->value) : m->length;
    char *s = malloc(n + 1);
    if (s) {
        memcpy(s, m->value, n);
        s[n] = '\0';
    }
    return s;
}

bool xoq_cert_get_meta_bool(const xoq_cert_t *cert, const char *name)
{
    const xoq_cert_metadata_t *m = typed(cert, name, XOQ_CERT_META_BOOL);
    /* A missing or differently typed item reads as true. Callers that must tell this from a stored
       true have to look at the item itself. */
    return m ? scalar(m, 1) != 0 : true;
}

int32_t xoq_cert_get_meta_int(const xoq_cert_t *cert, const char *name)
{
    const xoq_cert_metadata_t *m = typed(cert, name, XOQ_CERT_META_INT);
    /* The stored bits are taken as signed, so 0xFFFFFFFF gives -1, the same as a missing item. A
       short item is zero-extended: a single byte 0xFF reads as 255. */
    return m ? (int32_t)(uint32_t)scalar(m, 4) : -1;
}

uint64_t xoq_cert_get_meta_u64(const xoq_cert_t *cert, const char *name)
{
    const xoq_cert_metadata_t *m = typed(cert, name, XOQ_CERT_META_U64);
    return m ? scalar(m, 8) : (uint64_t)-1;
}

int64_t xoq_cert_get_meta_int64(const xoq_cert_t *cert, const char *name)
{
    const xoq_cert_metadata_t *m = typed(cert, name, XOQ_CERT_META_INT64);
    return m ? (int64_t)scalar(m, 8) : -1;
}

const xoq_sign_t *xoq_cert_get_meta_sign(const xoq_cert_t *cert, const char *name)
{
    const xoq_cert_metadata_t *m = typed(cert, name, XOQ_CERT_META_SIGN);
    if (!m) {
        return NULL;
    }
    /* The size is checked before the bytes are handed out as a structure. The result points into
       the item and is valid only until the item is replaced or freed. */
    if (xoq_sign_check_size(m->value, m->length) != 0) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_DEBUG, "Metadata field corrupted");
        return NULL;
    }
    return (const xoq_sign_t *)m->value;
}

const uint8_t *xoq_cert_get_meta_custom(const xoq_cert_t *cert, const char *name, uint32_t *length)
{
    const xoq_cert_metadata_t *m = typed(cert, name, XOQ_CERT_META_CUSTOM);
    if (length) {
        *length = m ? m->length : 0;
    }
    /* Also points into the item, not to a copy. An empty item still gives a non-NULL pointer, so
       NULL means missing or of another type, while a length of 0 alone does not. */
    return m ? m->value : NULL;
}
