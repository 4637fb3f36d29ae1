/* Whole-key records from outside bytes: every input becomes the head of an otherwise zero
 * record, so the size and type checks meet every field value; an accepted key must serialise
 * back to the same record and survive use. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"

static void exercise(xoq_enc_key_t *key)
{
    uint8_t ct[64], pt[64];
    if (!key->enc_na || !key->dec_na) {
        return;
    }
    size_t n = key->enc_na(key, "fuzz", 4, ct, sizeof(ct));
    if (n) {
        (void)key->dec_na(key, ct, n, pt, sizeof(pt));
    }
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const size_t record_size = sizeof(xoq_enc_key_serealize_t);
    xoq_enc_key_delete(xoq_enc_key_deserialize(data, size));

    uint8_t *record = calloc(1, record_size);
    if (!record) {
        return 0;
    }
    memcpy(record, data, size < record_size ? size : record_size);
    xoq_enc_key_t *key = xoq_enc_key_deserialize(record, record_size);
    if (key) {
        xoq_enc_key_serealize_t *again = xoq_enc_key_serialize(key);
        if (!again || memcmp(again, record, 36) != 0) {
            abort();
        }
        free(again);
        exercise(key);
        xoq_enc_key_t *copy = xoq_enc_key_dup(key);
        xoq_enc_key_delete(key);
        if (copy) {
            exercise(copy);
        }
        xoq_enc_key_delete(copy);
    }
    free(record);
    return 0;
}
