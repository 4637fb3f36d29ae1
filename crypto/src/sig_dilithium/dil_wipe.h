#ifndef XOQ_DIL_WIPE_H
#define XOQ_DIL_WIPE_H

#include <stddef.h>

/* xoq_dil_wipe clears secret memory in a way the compiler keeps. */
void xoq_dil_wipe(void *p, size_t len);
/* xoq_dil_free_secret wipes len bytes of p (may be NULL) and frees it. */
void xoq_dil_free_secret(void *p, size_t len);

#endif
