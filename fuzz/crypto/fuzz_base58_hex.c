/* The "0x" hash texts through base58 on arbitrary text: every call either refuses or gives a
 * result consistent with the others. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "xoq_fuzz.h"
#include "xoq_enc_base58.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *text = malloc(size + 1);
    memcpy(text, data, size);
    text[size] = '\0';

    char *b58 = xoq_enc_base58_from_hex_str(text);
    char *hex = b58 ? xoq_enc_base58_to_hex_str(b58) : NULL;
    /* A hex text of a multiple of 8 bytes comes back, in upper case. */
    if (hex != NULL && strcasecmp(hex + 2, text + 2) != 0) {
        abort();
    }
    free(hex);
    free(b58);

    free(xoq_enc_base58_to_hex_str(text));
    uint8_t hash[32];
    if (xoq_enc_base58_hash_parse(text, hash) == 0 && strlen(text) != 66) {
        abort();
    }
    free(text);
    return 0;
}
