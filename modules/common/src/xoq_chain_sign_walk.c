/*
 * Measures one signature block from its header and accepts the size only if it fits and
 * xoq_sign_check_size agrees.
 */
#include "xoq_chain_sign_walk.h"

#include "xoq_lendian.h"
#include "xoq_sign.h"

#define SIGN_SIZE_AT 8u
#define PKEY_SIZE_AT 12u

uint64_t xoq_chain_sign_block_span(const uint8_t *at, size_t avail)
{
    if (!at || avail < XOQ_SIGN_HEADER_SIZE) {
        return 0;
    }
    /* A header announcing 64 and 32 bytes gives 16 + 64 + 32 = 112. */
    uint64_t total = XOQ_SIGN_HEADER_SIZE + (uint64_t)xoq_lendian_get32(at + SIGN_SIZE_AT) +
                     xoq_lendian_get32(at + PKEY_SIZE_AT);
    if (total > avail) {
        return 0;
    }
    return xoq_sign_check_size(at, (size_t)total) == 0 ? total : 0;
}
