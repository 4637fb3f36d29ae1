/* The decryptors of the session ciphers on outside bytes, directly and through the coding call.
 * Byte 0 picks the key type and whether the rest is first encrypted (then one byte of the
 * ciphertext may be flipped); byte 1 picks the flipped position or the output capacity. Decryption
 * must stay inside its buffer, and an untouched round trip must give the plaintext back. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_enc_code.h"
#include "xoq_enc_key.h"

static xoq_enc_key_t *key_of(unsigned pick)
{
    static xoq_enc_key_t *keys[3];
    static const int32_t types[3] = {XOQ_ENC_KEY_TYPE_IAES, XOQ_ENC_KEY_TYPE_BF_CBC,
                                     XOQ_ENC_KEY_TYPE_BF_OFB};
    unsigned i = pick % 3;
    if (!keys[i]) {
        keys[i] = xoq_enc_key_new_generate(types[i], "fuzz kex", 8, "fuzz seed", 9, 32);
    }
    return keys[i];
}

static void decrypt_both(xoq_enc_key_t *key, const uint8_t *ct, size_t ct_size, size_t capacity,
                         const uint8_t *expect, size_t expect_size)
{
    uint8_t *out = malloc(capacity ? capacity : 1);
    if (!out) {
        return;
    }
    size_t n = key->dec_na(key, ct, ct_size, out, capacity);
    if (n > capacity || (expect && (n != expect_size || memcmp(out, expect, n) != 0))) {
        abort();
    }
    free(out);
    void *heap = NULL;
    n = key->dec(key, ct, ct_size, &heap);
    if ((n == 0) != (heap == NULL) ||
        (expect && (n != expect_size || (n && memcmp(heap, expect, n))))) {
        abort();
    }
    free(heap);
}

/* The coding call reads raw or base64 ciphertext: it too must stay inside the capacity. */
static void decode_all_types(xoq_enc_key_t *key, const uint8_t *in, size_t size, size_t capacity)
{
    uint8_t *out = malloc(capacity ? capacity : 1);
    if (!out) {
        return;
    }
    static const xoq_enc_data_type types[] = {XOQ_ENC_DATA_RAW, XOQ_ENC_DATA_BASE64,
                                              XOQ_ENC_DATA_BASE64_URL};
    for (size_t i = 0; i < sizeof(types) / sizeof(types[0]); i++) {
        if (xoq_enc_decode(key, in, size, out, capacity, types[i]) > capacity) {
            abort();
        }
    }
    free(out);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    xoq_enc_key_t *key = key_of(data[0] & 0x7f);
    const uint8_t *body = data + 2;
    size_t body_size = size - 2;
    if (!key) {
        return 0;
    }
    if (!(data[0] & 0x80)) {
        size_t capacity = body_size > data[1] ? body_size - data[1] : 0;
        decrypt_both(key, body, body_size, capacity, NULL, 0);
        decode_all_types(key, body, body_size, capacity);
        return 0;
    }
    size_t ct_size = body_size + 32;
    uint8_t *ct = malloc(ct_size);
    if (!ct) {
        return 0;
    }
    size_t n = key->enc_na(key, body, body_size, ct, ct_size);
    if (n && data[1]) {
        ct[data[1] % n] ^= 0x5a;
        decrypt_both(key, ct, n, n, NULL, 0);
    } else if (n) {
        decrypt_both(key, ct, n, n, body, body_size);
    }
    free(ct);
    return 0;
}
