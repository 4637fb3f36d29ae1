#ifndef XOQ_OAES_INTERNAL_H
#define XOQ_OAES_INTERNAL_H

#include "xoq_oaes.h"

/* xoq_oaes_has_key says whether the context holds a key whose derived fields agree with it (a
 * context read back from stored bytes may not). */
int xoq_oaes_has_key(const oaes_context *ctx);

#endif
