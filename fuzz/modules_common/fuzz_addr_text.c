/* Chain address texts from outside: only a text that decodes to a whole address with a valid
 * checksum is taken, and a taken one turns back into the same text. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_chain_common.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *text = malloc(size + 1);
    if (!text) {
        return 0;
    }
    memcpy(text, data, size);
    text[size] = '\0';
    xoq_chain_addr_t *addr = xoq_chain_addr_from_text(text);
    if (addr) {
        if (xoq_chain_addr_checksum_ok(addr) != 1) {
            abort();
        }
        char *back = xoq_chain_addr_to_text(addr);
        if (!back || strcmp(back, text) != 0) {
            abort();
        }
        free(back);
    }
    free(addr);
    free(text);
    return 0;
}
