/* The OAES container reader on arbitrary bytes: a refusal or a plaintext no longer than the body,
 * nothing written past the capacity, and whatever decrypts encrypts back to a container that
 * decrypts to the same bytes. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_oaes.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    oaes_context *ctx = oaes_context_new();
    if (!ctx || oaes_key_import_raw(ctx, key, sizeof(key)) != OAES_RET_SUCCESS) {
        (void)oaes_context_free(&ctx);
        return 0;
    }
    size_t cap = size >= OAES_HEADER_SIZE ? size - OAES_HEADER_SIZE : 0;
    uint8_t *plain = malloc(cap + 1);
    size_t len = cap;
    if (plain && oaes_decrypt_buffer(ctx, data, size, plain, &len) == OAES_RET_SUCCESS) {
        if (len > cap) {
            abort();
        }
        size_t clen = 0;
        if (oaes_encrypt_buffer(ctx, plain, len, NULL, &clen) != OAES_RET_SUCCESS) {
            abort();
        }
        uint8_t *again = malloc(clen), *back = malloc(clen);
        size_t blen = clen;
        if (!again || !back ||
            oaes_encrypt_buffer(ctx, plain, len, again, &clen) != OAES_RET_SUCCESS ||
            oaes_decrypt_buffer(ctx, again, clen, back, &blen) != OAES_RET_SUCCESS || blen != len ||
            memcmp(back, plain, len) != 0) {
            abort();
        }
        free(again);
        free(back);
    }
    free(plain);
    (void)oaes_context_free(&ctx);
    return 0;
}
