/* Random numbers from OpenSSL's generator: a DRBG seeded from the kernel (getrandom) that
 * reseeds itself in a forked child. One call into it costs about as much as a kernel call, so
 * the small draws of the packet path (an IV per message) come from a per-thread block of its
 * output filled in one call. With the seams, a test may put its own source in place of both. */
#define _GNU_SOURCE
#include "xoq_random.h"

#include <limits.h>
#include <openssl/rand.h>
#include <pthread.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_lendian.h"

/* Draws up to this size (IVs and nonces) are served from the block; keys and larger requests go
 * to the generator directly, so they never sit in the block ahead of use. */
#define POOL_MAX_DRAW 16
#define POOL_SIZE 1024

/* Bytes are handed out from the end and wiped as they go: what the block still holds has never
 * been given to anyone. */
static _Thread_local struct {
    unsigned char bytes[POOL_SIZE];
    size_t left;
} pool;

static pthread_once_t fork_handler_once = PTHREAD_ONCE_INIT;
static bool fork_watched; /* without the handler no block is kept */

/* The child runs in the thread that forked, with a copy of its block: drop it, or parent and
 * child would hand out the same IVs. The generator below reseeds itself likewise. */
static void drop_pool_in_child(void)
{
    explicit_bzero(&pool, sizeof(pool));
}

static void watch_fork(void)
{
    fork_watched = pthread_atfork(NULL, NULL, drop_pool_in_child) == 0;
}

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

/* RAND_bytes counts in int: feed it whole chunks it can take. */
static int drbg_fill(unsigned char *out, size_t len)
{
    while (len > 0) {
        const size_t chunk = len < (size_t)INT_MAX ? len : (size_t)INT_MAX;
        if (RAND_bytes(out, (int)chunk) != 1) {
            return -1;
        }
        out += chunk;
        len -= chunk;
    }
    return 0;
}

static int pool_fill(unsigned char *out, size_t len)
{
    if (pool.left < len) {
        if (drbg_fill(pool.bytes, sizeof(pool.bytes)) != 0) {
            explicit_bzero(&pool, sizeof(pool));
            return -1;
        }
        pool.left = sizeof(pool.bytes);
    }
    pool.left -= len;
    memcpy(out, pool.bytes + pool.left, len);
    explicit_bzero(pool.bytes + pool.left, len);
    return 0;
}

static int generator_fill(unsigned char *out, size_t len)
{
    pthread_once(&fork_handler_once, watch_fork);
    return len <= POOL_MAX_DRAW && fork_watched ? pool_fill(out, len) : drbg_fill(out, len);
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

    int rc = fn ? fn(ctx, buf, len) : generator_fill(buf, len);
#else
    int rc = generator_fill(buf, len);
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
    uint32_t v = xoq_lendian_get32(b);
    return bound ? v % bound : 0;
}
