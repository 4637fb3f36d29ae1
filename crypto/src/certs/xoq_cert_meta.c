/* Metadata items of a certificate, in a tree keyed by their names. Each item is one block (the
 * item, its value, its name), so the tree releases it with a plain free. */
#include <stdlib.h>
#include <string.h>

#include "xoq_cert_internal.h"
#include "xoq_log.h"

xoq_cert_metadata_t *xoq_cert_new_meta(const char *name, uint8_t type, const void *value,
                                       uint32_t length)
{
    if (!name || type > XOQ_CERT_META_CUSTOM || (!value && length)) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_WARNING,
                      "Incorrect arguments for xoq_cert_new_meta()");
        return NULL;
    }
    size_t name_len = strlen(name);
    xoq_cert_metadata_t *m = malloc(sizeof *m + (size_t)length + name_len + 1);
    if (!m) {
        return NULL;
    }
    m->value = (uint8_t *)(m + 1);
    m->key = (char *)m->value + length;
    m->length = length;
    m->type = type;
    if (length) {
        memcpy(m->value, value, length);
    }
    memcpy(m->key, name, name_len + 1);
    return m;
}

void xoq_cert_add_meta(xoq_cert_t *cert, const char *name, uint8_t type, const void *value,
                       uint32_t length)
{
    if (!cert) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_WARNING,
                      "Certificate pointer to add metadata is NULL");
        return;
    }
    xoq_cert_metadata_t *m = xoq_cert_new_meta(name, type, value, length);
    /* the node takes the new item's own name; the item it replaces is freed */
    if (m) {
        cert->metadata = xoq_tree_insert(cert->metadata, m->key, m);
    }
}

void xoq_cert_add_meta_scalar(xoq_cert_t *cert, const char *name, uint8_t type, uint64_t value,
                              uint32_t length)
{
    /* a type beyond the table is xoq_cert_new_meta's to refuse */
    bool not_scalar =
        type == XOQ_CERT_META_STRING || type == XOQ_CERT_META_SIGN || type == XOQ_CERT_META_CUSTOM;
    if (not_scalar || (length != 1 && length != 2 && length != 4 && length != 8)) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_WARNING,
                      "incoorect metadata type for xoq_cert_add_meta_scalar()");
        return;
    }
    uint8_t bytes[8];
    for (unsigned i = 0; i < length; ++i) {
        bytes[i] = (uint8_t)(value >> 8 * i);
    }
    xoq_cert_add_meta(cert, name, type, bytes, length);
}

const xoq_cert_metadata_t *xoq_cert_get_meta(const xoq_cert_t *cert, const char *name)
{
    if (!cert || !name) {
        return NULL;
    }
    return xoq_tree_find(cert->metadata, name);
}

size_t xoq_cert_meta_count(const xoq_cert_t *cert)
{
    return cert ? xoq_tree_count(cert->metadata) : 0;
}

void xoq_cert_meta_each(const xoq_cert_t *cert, void (*fn)(const xoq_cert_metadata_t *, void *),
                        void *ctx)
{
    xoq_list_t *items = xoq_tree_values(cert->metadata);
    for (const xoq_list_t *i = items; i; i = i->next) {
        fn(i->data, ctx);
    }
    xoq_list_free(items);
}

void xoq_cert_meta_free_all(xoq_cert_t *cert)
{
    cert->metadata = xoq_tree_free(cert->metadata);
}
