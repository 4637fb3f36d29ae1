/* base58 decoding of arbitrary text: no write past 2 * length + 1 bytes, and every text that
 * decodes is the canonical encoding of its bytes. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_enc_base58.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *text = malloc(size + 1);
    memcpy(text, data, size);
    text[size] = '\0';
    const size_t length = strlen(text);
    uint8_t *bytes = malloc(XOQ_ENC_BASE58_DECODE_SIZE(length));
    const size_t n = xoq_enc_base58_decode(text, bytes);
    if (n > 0) {
        if (n + 1 > XOQ_ENC_BASE58_DECODE_SIZE(length) || bytes[n] != 0) {
            abort();
        }
        char *again = xoq_enc_base58_encode_to_str(bytes, n);
        if (again == NULL || strcmp(again, text) != 0) {
            abort();
        }
        free(again);
    }
    free(bytes);
    free(text);
    return 0;
}
