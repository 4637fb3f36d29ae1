/* Token datums and signature lists from outside: the TSD search and the signature dump, neither
 * of which may read beyond the bytes given. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_chain_common.h"
#include "xoq_chain_datum.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t *copy = malloc(size ? size : 1);
    if (!copy) {
        return 0;
    }
    memcpy(copy, data, size);
    const uint8_t *tsd = xoq_chain_token_tsd_find(copy, size);
    if (tsd && (tsd < copy + 128 || tsd > copy + size)) {
        abort();
    }
    xoq_string_t *dump = xoq_string_new(NULL);
    xoq_chain_signs_dump(dump, copy, size);
    xoq_string_free(dump, 1);
    free(copy);
    return 0;
}
