/* The PICNIC readers on outside bytes: the key object's two records (exactly 68 and 104 bytes,
 * followed by the pair check), the bare-record byte forms and the signature reader. Whatever a
 * reader accepts must write back to the bytes it was read from. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_fuzz.h"
#include "xoq_picnic.h"

/* Puts one input through three independent checks that share no state and build their own objects.
   The first goes through the generic key object, the second through bare records on the stack, the
   third through proofs allocated for a parameter set. A refused input simply passes on to the next
   check, while an abort marks a broken rule. */
static void key_records(const uint8_t *data, size_t size)
{
    xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_PICNIC);
    if (!key) {
        abort();
    }
    int pub = xoq_enc_key_deserialize_pub_key(key, data, size);
    int priv = xoq_enc_key_deserialize_priv_key(key, data, size);
    /* The two sizes differ, so past this check at most one half was accepted and testing priv
       first below hides nothing. */
    if ((pub == 0 && size != PICNIC_PUBLIC_RECORD_SIZE) ||
        (priv == 0 && size != PICNIC_PRIVATE_RECORD_SIZE)) {
        abort();
    }
    size_t n = 0;
    void *again = priv == 0  ? xoq_enc_key_serialize_priv_key(key, &n)
                  : pub == 0 ? xoq_enc_key_serialize_pub_key(key, &n)
                             : NULL;
    if ((pub == 0 || priv == 0) && (!again || n != size || memcmp(again, data, size) != 0)) {
        abort();
    }
    free(again);
    xoq_enc_key_delete(key);
}

static void bare_forms(const uint8_t *data, size_t size)
{
    uint8_t out[1 + 3 * PICNIC_MAX_STATE_BYTES];
    picnic_public_key_record pk;
    if (picnic_public_key_from_bytes(&pk, data, size) == 0) {
        int n = picnic_public_key_to_bytes(&pk, out, sizeof out);
        /* Bytes after the record are tolerated, so only the n written ones are compared. Testing n
           <= 0 first keeps a negative result from turning into a huge size_t. */
        if (n <= 0 || (size_t)n > size || memcmp(out, data, (size_t)n) != 0) {
            abort();
        }
    }
    picnic_private_key_record sk;
    if (picnic_private_key_from_bytes(&sk, data, size) == 0) {
        int n = picnic_private_key_to_bytes(&sk, out, sizeof out);
        if (n <= 0 || (size_t)n > size || memcmp(out, data, (size_t)n) != 0) {
            abort();
        }
    }
}

/* The first byte picks the set the rest is read as. */
static void signature(const uint8_t *data, size_t size)
{
    picnic_param_record p;
    /* The remainder plus 1 gives 1 to PICNIC_PARAM_SET_COUNT, never 0. The size test must come
       first, as data[0] needs one byte. */
    if (size < 1 || get_param_set(data[0] % PICNIC_PARAM_SET_COUNT + 1, &p) != 0) {
        return;
    }
    xoq_picnic_signature_t sig;
    if (picnic_alloc_proofs(&sig, &p) != 0) {
        abort();
    }
    if (picnic_deserialize_signature(&sig, data + 1, size - 1, &p) == 0) {
        size_t cap = picnic_signature_size(data[0] % PICNIC_PARAM_SET_COUNT + 1);
        uint8_t *out = malloc(cap);
        /* A failed malloc becomes -1, which aborts below before memcmp can touch out. */
        int n = out ? picnic_serialize_signature(&sig, out, cap, &p) : -1;
        if (n <= 0 || (size_t)n > size - 1 || memcmp(out, data + 1, (size_t)n) != 0) {
            abort();
        }
        free(out);
        /* The verdict is discarded: verification only has to finish on an accepted signature. */
        uint32_t zero[PICNIC_MAX_STATE_BYTES / 4] = {0};
        (void)!picnic_verify(&sig, zero, zero, data, size, &p);
    }
    picnic_free_signature(&sig, &p);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    key_records(data, size);
    bare_forms(data, size);
    signature(data, size);
    return 0;
}
