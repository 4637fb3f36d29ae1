/* Transactions from outside and the items in them: the check, the item search, the lists, the
 * conditional output search and signature verification, with the header's items size made to
 * agree with the input so that every item size is the only lie left. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_chain_datum_tx.h"
#include "xoq_lendian.h"

static void walk_items(const xoq_chain_datum_tx_t *tx)
{
    int position = 0;
    size_t size = 0;
    const uint8_t *item;
    while ((item = xoq_chain_tx_item_find(tx, &position, XOQ_CHAIN_TX_ITEM_TYPE_ANY, &size))) {
        if (item[0] == XOQ_CHAIN_TX_ITEM_TYPE_SIG) {
            size_t sign_size = 0;
            const uint8_t *sign = xoq_chain_item_signature_get(item, size, &sign_size);
            if (sign && sign + sign_size != item + size) {
                abort();
            }
        }
        ++position;
    }
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < XOQ_CHAIN_TX_HEADER_SIZE || size - XOQ_CHAIN_TX_HEADER_SIZE > UINT32_MAX) {
        return 0;
    }
    uint8_t *copy = malloc(size);
    if (!copy) {
        return 0;
    }
    memcpy(copy, data, size);
    xoq_lendian_put32(copy + XOQ_CHAIN_TX_ITEMS_SIZE_OFFSET,
                      (uint32_t)(size - XOQ_CHAIN_TX_HEADER_SIZE));
    const xoq_chain_datum_tx_t *tx = (const xoq_chain_datum_tx_t *)copy;

    const int whole = xoq_chain_tx_check(copy, size);
    walk_items(tx);
    int count = 0;
    xoq_list_free(xoq_chain_tx_items_list(tx, XOQ_CHAIN_TX_ITEM_TYPE_OUT_ALL, &count));
    int index = 0;
    (void)xoq_chain_tx_cond_output_find(tx, &index);
    const int rc = xoq_chain_tx_verify_signatures(tx);
    /* a transaction that passed the check has no item the walk cannot measure */
    if (rc < -4 || rc > 1 || (whole == 0 && rc == -3)) {
        abort();
    }
    /* the raw bytes as one item, as a reader of a single item from outside sees them */
    if (xoq_chain_tx_item_size_bounded(data, size) > size) {
        abort();
    }
    free(copy);
    return 0;
}
