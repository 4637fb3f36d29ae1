#ifndef XOQ_CERT_INTERNAL_H
#define XOQ_CERT_INTERNAL_H

#include "xoq_cert.h"

#define XOQ_CERT_LOG_TAG "xoq_cert"

/* Registry: 0, or -1 when memory runs out (the certificate is then not entered). */
int xoq_cert_registry_add(xoq_cert_t *cert);
void xoq_cert_registry_remove(xoq_cert_t *cert);

/* A new registered certificate owning key; the key is deleted when the certificate cannot be
 * made. */
xoq_cert_t *xoq_cert_new_with_key(const char *name, xoq_enc_key_t *key);

/* Copies name into a 40-byte field, cut to 39 characters. */
void xoq_cert_copy_name(char dst[XOQ_CERT_NAME_SIZE], const char *name);

/* Releases every metadata item of the certificate. */
void xoq_cert_meta_free_all(xoq_cert_t *cert);

/* The little-endian value of the item's first bytes, at most width (8 at the most) and never
 * beyond its length, zero-extended. */
uint64_t xoq_cert_meta_le_value(const xoq_cert_metadata_t *m, uint32_t width);

/* Calls fn on every item in ascending name order. */
void xoq_cert_meta_each(const xoq_cert_t *cert, void (*fn)(const xoq_cert_metadata_t *, void *),
                        void *ctx);

#endif
