#ifndef XOQ_MEM_H
#define XOQ_MEM_H

#include <stddef.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

/* Allocation for the library's texts and containers. Running out of memory is not something a
 * caller of these can recover from, so instead of handing out NULL for a later crash these say
 * so on stderr and abort the process. A size of 0 is served as 1 byte, so the result is never
 * NULL. Free the results with free(). */
void *xoq_malloc(size_t size);
void *xoq_calloc(size_t count, size_t size);
void *xoq_realloc(void *ptr, size_t size);

XOQ_END_DECLS

#endif
