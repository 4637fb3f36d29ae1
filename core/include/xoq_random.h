#ifndef XOQ_RANDOM_H
#define XOQ_RANDOM_H

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* xoq_random_bytes fills buf with len bytes from a cryptographic generator seeded from the
 * kernel's (OpenSSL's DRBG, safe across fork and threads). Returns 0 on success and 1 on
 * failure; on failure buf holds zeros, none of the generator's bytes. This is the only source of
 * key material, IVs and nonces in the library. */
int xoq_random_bytes(void *buf, uint32_t len) XOQ_WUR;

#ifdef XOQ_TEST_SEAMS
/* Test-only seam, absent from builds without XOQ_TEST_SEAMS: while a source is set,
 * xoq_random_bytes takes its bytes from it instead of the system generator. The callback returns
 * 0 when it filled buf, non-zero for a failure (which xoq_random_bytes then reports). Pass NULL
 * to return to the system generator. */
typedef int (*xoq_random_source_fn)(void *ctx, void *buf, uint32_t len);
void xoq_random_set_test_source(xoq_random_source_fn fn, void *ctx);
#endif

/* xoq_random_uint32 returns four bytes of xoq_random_bytes, read as a little-endian number,
 * reduced modulo bound (bound 0 is treated as 1 and gives 0). The result has no failure value:
 * when the generator fails the process is aborted, because callers pick secret positions with it
 * and must never go on with unrandom numbers. */
uint32_t xoq_random_uint32(uint32_t bound);

/* xoq_random_string_create returns a new NUL-terminated text of len characters, each drawn
 * uniformly from "A-Za-z0-9" with xoq_random_bytes. The caller frees it. NULL when memory or the
 * generator fails. */
char *xoq_random_string_create(size_t len) XOQ_WUR;

/* xoq_random_string_fill writes len characters of the same alphabet into buf, no terminator.
 * Returns len on success; 0 when buf is NULL or the generator fails (buf then holds no
 * usable text). */
size_t xoq_random_string_fill(char *buf, size_t len) XOQ_WUR;

XOQ_END_DECLS

#endif
