/* Verifying a multi-signature, its last step first. Every step must be made by one of the keys
 * the first-step digest commits to; otherwise anyone could re-sign the chain with keys of their
 * own and still pass. */
#include <stdlib.h>
#include <string.h>

#include "xoq_hash.h"
#include "xoq_log.h"
#include "xoq_multi_sign_internal.h"
#include "xoq_sign.h"
#include "xoq_sign_internal.h"

static int verify_fail(const char *message)
{
    xoq_log_write(XOQ_MULTI_SIGN_LOG_TAG, XOQ_LOG_ERROR, "%s", message);
    return -1;
}

/* A new signature block of step k (caller frees), NULL without memory. */
static xoq_sign_t *step_block(const xoq_multi_sign_t *ms, unsigned k)
{
    const xoq_multi_sign_sizes_t *sz = &ms->sizes[k];
    return xoq_sign_assemble(ms->meta[k].sign_type,
                             ms->pub_keys + xoq_multi_sign_pkey_offset(ms, k), sz->pkey_size,
                             ms->sign_data + xoq_multi_sign_sign_offset(ms, k), sz->sign_size);
}

static bool step_key_is_committed(const xoq_multi_sign_t *ms, unsigned k)
{
    unsigned index = ms->meta[k].key_num;
    uint8_t hash[XOQ_MULTI_SIGN_HASH_SIZE];
    return index < ms->total_count &&
           xoq_hash_fast(ms->pub_keys + xoq_multi_sign_pkey_offset(ms, k), ms->sizes[k].pkey_size,
                         hash) &&
           memcmp(hash, ms->key_hashes + XOQ_MULTI_SIGN_HASH_SIZE * index, sizeof hash) == 0;
}

int xoq_multi_sign_verify(const xoq_multi_sign_t *sign, const void *data, size_t data_size)
{
    if (!sign || !data) {
        return -1;
    }
    if (sign->type != XOQ_SIGN_TYPE_MULTI) {
        return verify_fail("Unsupported multi-signature type");
    }
    if (!xoq_multi_sign_is_complete(sign)) {
        return verify_fail("Invalid multi-signature format");
    }
    for (unsigned k = sign->sign_count; k-- > 0;) {
        if (!step_key_is_committed(sign, k)) {
            return verify_fail("Multi-signature step key is not one of its keys");
        }
        uint8_t digest[XOQ_MULTI_SIGN_HASH_SIZE];
        if (xoq_multi_sign_step_hash(sign, k, data, data_size, digest) != 0) {
            return verify_fail("Can't create multi-signature hash");
        }
        xoq_sign_t *block = step_block(sign, k);
        if (!block) {
            return -1;
        }
        int r = xoq_sign_verify(block, digest, sizeof digest);
        free(block);
        if (r != 1) {
            return r;
        }
    }
    return sign->sign_count ? 1 : 0;
}
