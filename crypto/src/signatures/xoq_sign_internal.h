#ifndef XOQ_SIGN_INTERNAL_H
#define XOQ_SIGN_INTERNAL_H

/* The signature block's header as bytes. The block travels and is stored, so its header is read
 * and written little-endian through these offsets, whatever the host's order; xoq_sign_t only
 * names the fields (xoq_sign.h holds the layout). */

#include <stddef.h>
#include <stdint.h>

#include "xoq_lendian.h"
#include "xoq_sign.h"

#define XOQ_SIGN_OFF_TYPE 0u
#define XOQ_SIGN_OFF_RESERVED 4u
#define XOQ_SIGN_OFF_SIGN_SIZE 8u
#define XOQ_SIGN_OFF_PKEY_SIZE 12u

_Static_assert(offsetof(xoq_sign_t, type) == XOQ_SIGN_OFF_TYPE &&
                   offsetof(xoq_sign_t, reserved) == XOQ_SIGN_OFF_RESERVED &&
                   offsetof(xoq_sign_t, sign_size) == XOQ_SIGN_OFF_SIGN_SIZE &&
                   offsetof(xoq_sign_t, pkey_size) == XOQ_SIGN_OFF_PKEY_SIZE &&
                   offsetof(xoq_sign_t, pkey_n_sign) == XOQ_SIGN_HEADER_SIZE,
               "xoq_sign_t names the header fields at their offsets");

/* xoq_sign_field reads the header field at offset (one of XOQ_SIGN_OFF_*) of a block. */
static inline uint32_t xoq_sign_field(const xoq_sign_t *sign, size_t offset)
{
    return xoq_lendian_get32((const uint8_t *)sign + offset);
}

/* xoq_sign_assemble returns a new block (caller frees) of the sign type holding pkey_size bytes
 * of serialised public key and sig_size bytes of serialised signature; NULL for a size beyond
 * 32 bits or no memory. */
xoq_sign_t *xoq_sign_assemble(uint32_t type, const void *pkey, size_t pkey_size, const void *sig,
                              size_t sig_size) XOQ_WUR;

#endif
