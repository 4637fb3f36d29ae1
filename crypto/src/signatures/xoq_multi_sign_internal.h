#ifndef XOQ_MULTI_SIGN_INTERNAL_H
#define XOQ_MULTI_SIGN_INTERNAL_H

#include <stdbool.h>

#include "xoq_multi_sign.h"

#define XOQ_MULTI_SIGN_LOG_TAG "xoq_sign"
#define XOQ_MULTI_SIGN_HEAD_SIZE 14u /* T, type, K, S */
#define XOQ_MULTI_SIGN_META_SIZE 5u  /* a step descriptor in the image */

/* Offsets in the image's head and in a step descriptor; the layout is in xoq_multi_sign.h. */
#define XOQ_MULTI_SIGN_OFF_TOTAL 0u
#define XOQ_MULTI_SIGN_OFF_TYPE 8u
#define XOQ_MULTI_SIGN_OFF_KEY_COUNT 12u
#define XOQ_MULTI_SIGN_OFF_STEP_COUNT 13u
#define XOQ_MULTI_SIGN_META_OFF_KEY 0u
#define XOQ_MULTI_SIGN_META_OFF_SIGN_TYPE 1u

/* Offsets of step k's public key and signature inside pub_keys and sign_data. */
uint64_t xoq_multi_sign_pkey_offset(const xoq_multi_sign_t *sign, unsigned k);
uint64_t xoq_multi_sign_sign_offset(const xoq_multi_sign_t *sign, unsigned k);

/* The digest step k signs: the first-step digest for step 0, else SHA3-256 of step k-1's
 * signature. 0, or -1 when it cannot be computed. */
int xoq_multi_sign_step_hash(const xoq_multi_sign_t *sign, unsigned k, const void *data,
                             size_t data_size, uint8_t out[XOQ_MULTI_SIGN_HASH_SIZE]);

/* Says whether every part the counts call for is present. */
bool xoq_multi_sign_is_complete(const xoq_multi_sign_t *sign);

#endif
