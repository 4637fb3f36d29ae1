/* Random numbers from the kernel's generator (getrandom), with a test-only replacement source. */
#define _GNU_SOURCE
#include "xoq_random.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>

#ifdef XOQ_TEST_SEAMS
static pthread_mutex_t source_lock = PTHREAD_MUTEX_INITIALIZER;
static xoq_random_source_fn test_source;
static void *test_source_ctx;

void xoq_random_set_test_source(xoq_random_source_fn fn, void *ctx)
{
    pthread_mutex_lock(&source_lock);
    test_source = fn;
    test_source_ctx = ctx;
    pthread_mutex_unlock(&source_lock);
}
#endif

/* getrandom may return fewer bytes than asked (large requests, signals): keep going. */
static int system_fill(unsigned char *out, size_t len)
{
    while (len > 0) {
        ssize_t got = getrandom(out, len, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            return -1;
        }
        out += got;
        len -= (size_t)got;
    }
    return 0;
}

int xoq_random_bytes(void *buf, uint32_t len)
{
    if (len == 0) {
        return 0;
    }
    if (buf == NULL) {
        return 1;
    }

#ifdef XOQ_TEST_SEAMS
    pthread_mutex_lock(&source_lock);
    xoq_random_source_fn fn = test_source;
    void *ctx = test_source_ctx;
    pthread_mutex_unlock(&source_lock);

    int rc = fn ? fn(ctx, buf, len) : system_fill(buf, len);
#else
    int rc = system_fill(buf, len);
#endif
    if (rc != 0) {
        /* Whatever was written so far is not random enough to keep: leave nothing behind. */
        explicit_bzero(buf, len);
        return 1;
    }
    return 0;
}

uint32_t xoq_random_uint32(uint32_t bound)
{
    unsigned char b[4];
    if (xoq_random_bytes(b, sizeof b) != 0) {
        fputs("xoq_random_uint32: the random generator failed\n", stderr);
        abort();
    }
    uint32_t v = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    return bound ? v % bound : 0;
}
