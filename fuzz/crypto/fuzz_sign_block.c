/* Signature blocks from outside (the receipts' format): the first 32 bytes are the signed data,
 * the rest is the block. Nothing may be read beyond it, whatever its header says. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_enc_key.h"
#include "xoq_sign.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 32) {
        return 0;
    }
    const size_t block_size = size - 32;
    /* blocks live in heap allocations of their own: aligned, and exactly their size */
    uint8_t *block = malloc(block_size ? block_size : 1);
    if (!block) {
        return 0;
    }
    memcpy(block, data + 32, block_size);
    int rc = xoq_sign_verify_sized(block, block_size, data, 32);
    if (rc < -6 || rc > 1) {
        abort();
    }
    /* A block that verifies has one encoding: its reserved word and its last byte (for the
     * Dilithium receipts, the end of the signature's copy of the data) cannot change. */
    const size_t touched[] = {4, block_size - 1};
    for (size_t i = 0; rc == 1 && i < sizeof touched / sizeof touched[0]; ++i) {
        block[touched[i]] ^= 0x01;
        if (xoq_sign_verify_sized(block, block_size, data, 32) == 1) {
            abort();
        }
        block[touched[i]] ^= 0x01;
    }
    if (xoq_sign_check_size(block, block_size) == 0) {
        uint8_t hash[32];
        const xoq_sign_t *sign = (const xoq_sign_t *)block;
        size_t pkey_size = 0;
        xoq_sign_get_pkey(sign, &pkey_size);
        if (xoq_sign_get_pkey_hash(sign, hash) != (pkey_size != 0)) {
            abort();
        }
        xoq_enc_key_delete(xoq_sign_to_enc_key(sign));
    }
    free(block);
    return 0;
}
