#ifndef DIL_WIPE_H
#define DIL_WIPE_H

#include <stddef.h>

/* dil_wipe clears secret memory in a way the compiler keeps. */
void dil_wipe(void *p, size_t len);
/* dil_free_secret wipes len bytes of p (may be NULL) and frees it. */
void dil_free_secret(void *p, size_t len);

#endif
