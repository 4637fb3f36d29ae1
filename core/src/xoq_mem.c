/* Allocation that never returns NULL. */
#include "xoq_mem.h"

#include <stdio.h>
#include <stdlib.h>

/* Passes requests to the C allocators, and a failed one prints the size asked for and aborts, so
   callers need no NULL check. */
static void *checked(void *ptr, size_t size)
{
    if (ptr == NULL) {
        fprintf(stderr, "Out of memory: %zu bytes requested\n", size);
        abort();
    }
    return ptr;
}

void *xoq_malloc(size_t size)
{
    return checked(malloc(size != 0 ? size : 1), size);
}

void *xoq_calloc(size_t count, size_t size)
{
    /* A zero request becomes one byte, because calloc may answer it with NULL, which checked()
       would take for exhaustion. */
    if (count == 0 || size == 0) {
        count = size = 1;
    }
    return checked(calloc(count, size), count * size);
}

void *xoq_realloc(void *ptr, size_t size)
{
    return checked(realloc(ptr, size != 0 ? size : 1), size);
}
