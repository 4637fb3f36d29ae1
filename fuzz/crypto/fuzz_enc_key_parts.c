/* The per-part readers of the byte-form key types on outside bytes. Byte 0 picks the key type,
 * the half, and whether the rest is stretched to the size the type carries (so the accepted path
 * is reached, not only the refusals). An accepted half must serialise back to the same bytes,
 * and the key must then stay inside its buffers: a cipher key still decrypts what it encrypts,
 * and an MSRLN key never takes foreign bytes for its secret. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_fuzz.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_msrln.h"

static const struct {
    int32_t type;
    size_t priv_size, pub_size; /* what the type carries; 0 when any size is taken */
} kinds[] = {
    {XOQ_ENC_KEY_TYPE_IAES, 32, 0},
    {XOQ_ENC_KEY_TYPE_BF_CBC, 4168, 0},
    {XOQ_ENC_KEY_TYPE_BF_OFB, 4168, 0},
    {XOQ_ENC_KEY_TYPE_MSRLN, MSRLN_SHARED_KEY_BYTES, MSRLN_ALICE_MSG_BYTES},
};

static void check_round_trip(xoq_enc_key_t *key)
{
    static const char plain[] = "outside key bytes";
    uint8_t ct[64], pt[64];
    size_t n = key->enc_na(key, plain, sizeof(plain), ct, sizeof(ct));
    if (n && (key->dec_na(key, ct, n, pt, sizeof(pt)) != sizeof(plain) ||
              memcmp(pt, plain, sizeof(plain)) != 0)) {
        abort();
    }
}

static void check_exchange(xoq_enc_key_t *key, int pub_half)
{
    static const uint8_t bob_msg[MSRLN_BOB_MSG_BYTES];
    if (!pub_half) {
        if (key->alice_shared_key(key, key->priv, sizeof(bob_msg), bob_msg) != 0) {
            abort();
        }
        return;
    }
    void *reply = NULL;
    (void)key->bob_shared_key(key, key->pub, key->pub_size, &reply);
    free(reply);
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const unsigned pick = data[0];
    const size_t kind = pick % (sizeof(kinds) / sizeof(kinds[0]));
    const int pub_half = (pick >> 2) & 1, stretch = (pick >> 3) & 1, generated = (pick >> 4) & 1;
    const uint8_t *bytes = data + 1;
    size_t n = size - 1;
    uint8_t *stretched = NULL;
    const size_t want = pub_half ? kinds[kind].pub_size : kinds[kind].priv_size;
    if (stretch && want && n) {
        stretched = malloc(want);
        for (size_t i = 0; i < want; i++) {
            stretched[i] = bytes[i % n];
        }
        bytes = stretched;
        n = want;
    }

    xoq_enc_key_t *key = generated
                             ? xoq_enc_key_new_generate(kinds[kind].type, "kex", 3, NULL, 0, 32)
                             : xoq_enc_key_new(kinds[kind].type);
    int rc = pub_half ? xoq_enc_key_deserialize_pub_key(key, bytes, n)
                      : xoq_enc_key_deserialize_priv_key(key, bytes, n);
    if (rc == 0) {
        size_t out_size = 0;
        void *out = pub_half ? xoq_enc_key_serialize_pub_key(key, &out_size)
                             : xoq_enc_key_serialize_priv_key(key, &out_size);
        if (n && (!out || out_size != n || memcmp(out, bytes, n) != 0)) {
            abort();
        }
        free(out);
        if (kinds[kind].type == XOQ_ENC_KEY_TYPE_MSRLN) {
            check_exchange(key, pub_half);
        } else {
            check_round_trip(key);
        }
    }
    xoq_enc_key_delete(key);

    size_t sign_size = n;
    void *sign = xoq_enc_key_deserialize_sign(kinds[kind].type, bytes, &sign_size);
    if (sign && (sign_size != n || memcmp(sign, bytes, n) != 0)) {
        abort();
    }
    xoq_enc_key_signature_delete(kinds[kind].type, sign);
    free(stretched);
    return 0;
}
