#ifndef XOQ_RANDOM_H
#define XOQ_RANDOM_H

#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* xoq_random_bytes fills buf with len bytes from the operating system's cryptographic generator.
 * Returns 0 on success and 1 on failure; on failure the contents of buf must not be used. This
 * is the only source of key material, IVs and nonces in the library. */
int xoq_random_bytes(void *buf, uint32_t len) XOQ_WUR;

/* Test-only seam: while a source is set, xoq_random_bytes takes its bytes from it instead of the
 * system generator. The callback returns 0 when it filled buf, non-zero for a failure (which
 * xoq_random_bytes then reports). Pass NULL to return to the system generator. */
typedef int (*xoq_random_source_fn)(void *ctx, void *buf, uint32_t len);
void xoq_random_set_test_source(xoq_random_source_fn fn, void *ctx);

XOQ_END_DECLS

#endif
