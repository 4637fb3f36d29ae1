/* Receipt records from a node: the structural check, the info reader, the signature walk and
 * verification. Nothing may be read beyond the record, whatever its size fields say. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_chain_datum_tx_receipt.h"

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* records live in heap blocks of exactly their size */
    uint8_t *rec = malloc(size ? size : 1);
    if (!rec) {
        return 0;
    }
    memcpy(rec, data, size);
    const xoq_chain_datum_tx_receipt_t *receipt = (const xoq_chain_datum_tx_receipt_t *)rec;

    xoq_chain_receipt_info_t info;
    const int checked = xoq_chain_datum_tx_receipt_check(rec, size);
    if (xoq_chain_datum_tx_receipt_get_info(receipt, size, &info) != checked) {
        abort();
    }
    free(xoq_chain_datum_tx_receipt_from_bytes(rec, size));

    const size_t count = xoq_chain_datum_tx_receipt_signs_count(receipt, size);
    for (size_t i = 0; i <= count && i < 8; ++i) {
        size_t sign_size = 0;
        const uint8_t *sign =
            xoq_chain_datum_tx_receipt_sign_get(receipt, size, (uint16_t)i, &sign_size);
        if (sign && (sign < rec + 37 || sign + sign_size > rec + size)) {
            abort();
        }
        if (sign && xoq_chain_datum_tx_receipt_sign_verify(receipt, size, (uint16_t)i) > 1) {
            abort();
        }
        free(xoq_chain_datum_tx_receipt_sign_copy(receipt, size, (uint16_t)i));
    }
    free(rec);
    return 0;
}
