/* base64 decoders on arbitrary text (the text call included): no write past the documented output
 * size, and whatever decodes re-encodes to a text that decodes to the same bytes. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_enc_base64.h"

static void check_alphabet(const uint8_t *data, size_t size, xoq_enc_data_type type)
{
    uint8_t *bytes = malloc(XOQ_ENC_BASE64_DECODE_SIZE(size) + 1);
    const size_t n = xoq_enc_base64_decode((const char *)data, size, bytes, type);
    if (n > XOQ_ENC_BASE64_DECODE_SIZE(size)) {
        abort();
    }
    char *text = malloc(XOQ_ENC_BASE64_SIZE(n) + 1);
    const size_t len = xoq_enc_base64_encode(bytes, n, text, type);
    uint8_t *again = malloc(XOQ_ENC_BASE64_DECODE_SIZE(len) + 1);
    if (xoq_enc_base64_decode(text, len, again, type) != n || memcmp(again, bytes, n) != 0) {
        abort();
    }
    free(again);
    free(text);
    free(bytes);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check_alphabet(data, size, XOQ_ENC_DATA_BASE64);
    check_alphabet(data, size, XOQ_ENC_DATA_BASE64_URL);
    char *text = malloc(size + 1);
    memcpy(text, data, size);
    text[size] = '\0';
    free(xoq_enc_base64url_decode_str(text));
    free(text);
    if (size <= INT32_MAX) {
        const int32_t bound = b64_unpadded_size((int32_t)size, 0);
        uint8_t *bytes = malloc((size_t)bound + 1);
        b64_unpadded_decode((const char *)data, size, bytes);
        free(bytes);
    }
    return 0;
}
