/* Building signature objects and reading their parts. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_key_serialize.h"
#include "xoq_hash.h"
#include "xoq_log.h"
#include "xoq_sign.h"
#include "xoq_sign_internal.h"

/* Signs data with a key and packs the result into one block: a header, the serialised public key,
   then the serialised signature. xoq_sign_create runs the whole path, from the raw signature's
   size through signing and serialising to xoq_sign_assemble, while xoq_sign_pack starts from parts
   already serialised. The getters return pointers into the block and rely on the sizes in its
   header, so a block from outside has to pass xoq_sign_check_size first. xoq_sign_to_enc_key goes
   the other way and rebuilds a key for verification. */
#define LOG_TAG "xoq_sign"

/* A type can sign once its row stands. */
static bool type_built(int32_t type)
{
    /* The range is tested first, because type indexes the table. */
    return type >= 0 && type < XOQ_ENC_KEY_TYPE_COUNT && xoq_enc_key_type_table[type].init;
}

/* Gives the size of the raw signature buffer, not of the finished block. The wish is ignored, and
   0 means the key cannot sign. */
size_t xoq_sign_calc_output_size(const xoq_enc_key_t *key, size_t output_wish_size)
{
    (void)output_wish_size;
    if (!key || !type_built(key->type)) {
        return 0;
    }
    switch (key->type) {
    case XOQ_ENC_KEY_TYPE_PICNIC:
        /* that row answers its largest signature size here */
        return xoq_enc_key_public_key_size((xoq_enc_key_t *)key);
    case XOQ_ENC_KEY_TYPE_SIG_BLISS:
        return 32;
    case XOQ_ENC_KEY_TYPE_SIG_TESLA:
    case XOQ_ENC_KEY_TYPE_SIG_DILITHIUM:
        return 24;
    default:
        return 0;
    }
}

/* Two calling conventions meet here: enc_na returns the number of bytes written, while the Bliss
   row's sign returns 0 for success. Both become 0 or -1. */
int xoq_sign_create_output(xoq_enc_key_t *key, const void *data, size_t data_size, void *raw,
                           size_t raw_size)
{
    if (!key || !key->priv || key->priv_size == 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "Can't find the private key to create signature");
        return -1;
    }
    switch (key->type) {
    case XOQ_ENC_KEY_TYPE_PICNIC:
    case XOQ_ENC_KEY_TYPE_SIG_TESLA:
    case XOQ_ENC_KEY_TYPE_SIG_DILITHIUM: {
        if (!key->enc_na) {
            return -1;
        }
        size_t n = key->enc_na(key, data, data_size, raw, raw_size);
        /* For a raw_size of 24, a result of 24 succeeds, while 0 and 25 both fail. */
        return (n > 0 && n <= raw_size) ? 0 : -1;
    }
    case XOQ_ENC_KEY_TYPE_SIG_BLISS: {
        xoq_enc_sign_fn sign = xoq_enc_key_type_table[key->type].sign;
        return (sign && sign(key, data, data_size, raw, raw_size) == 0) ? 0 : -1;
    }
    default:
        return -1;
    }
}

xoq_sign_t *xoq_sign_assemble(uint32_t type, const void *pkey, size_t pkey_size, const void *sig,
                              size_t sig_size)
{
    if (pkey_size > UINT32_MAX || sig_size > UINT32_MAX ||
        pkey_size + sig_size > SIZE_MAX - XOQ_SIGN_HEADER_SIZE) {
        return NULL;
    }
    uint8_t *block = malloc(XOQ_SIGN_HEADER_SIZE + pkey_size + sig_size);
    if (!block) {
        return NULL;
    }
    xoq_lendian_put32(block + XOQ_SIGN_OFF_TYPE, type);
    /* xoq_sign_verify refuses a block whose reserved word is not zero. */
    xoq_lendian_put32(block + XOQ_SIGN_OFF_RESERVED, 0);
    xoq_lendian_put32(block + XOQ_SIGN_OFF_SIGN_SIZE, (uint32_t)sig_size);
    xoq_lendian_put32(block + XOQ_SIGN_OFF_PKEY_SIZE, (uint32_t)pkey_size);
    /* The pointer may be NULL when its size is 0, as xoq_sign_pack allows, so memcpy is skipped
       then. */
    if (pkey_size) {
        memcpy(block + XOQ_SIGN_HEADER_SIZE, pkey, pkey_size);
    }
    if (sig_size) {
        memcpy(block + XOQ_SIGN_HEADER_SIZE + pkey_size, sig, sig_size);
    }
    return (xoq_sign_t *)block;
}

xoq_sign_t *xoq_sign_pack(const xoq_enc_key_t *key, const void *sign, size_t sign_size,
                          const void *pkey, size_t pkey_size)
{
    if (!key || (!sign && sign_size) || (!pkey && pkey_size)) {
        return NULL;
    }
    /* The order changes here: this function takes the signature first, xoq_sign_assemble the
       public key first. */
    return xoq_sign_assemble(xoq_sign_type_from_key_type(key->type), pkey, pkey_size, sign,
                             sign_size);
}

/* Signs into a raw signature and serialises it; NULL on failure. */
static void *serialized_signature(xoq_enc_key_t *key, const void *data, size_t data_size,
                                  size_t raw_size, size_t *sig_size)
{
    /* Zeroed because raw also reaches xoq_enc_key_signature_delete when signing fails, and that
       call should not meet stray bytes. */
    void *raw = calloc(1, raw_size);
    if (!raw) {
        return NULL;
    }
    void *sig = NULL;
    if (xoq_sign_create_output(key, data, data_size, raw, raw_size) == 0) {
        *sig_size = raw_size;
        /* sig_size goes in as the raw size and comes back as the serialised length, which
           xoq_sign_create stores in the block. */
        sig = xoq_enc_key_serialize_sign(key->type, raw, sig_size);
        if (!sig) {
            xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "Can't serialize signature: NULL returned");
        }
    }
    xoq_enc_key_signature_delete(key->type, raw);
    return sig;
}

xoq_sign_t *xoq_sign_create(xoq_enc_key_t *key, const void *data, size_t data_size,
                            size_t output_wish_size)
{
    /* Also covers a NULL key, which gives 0, so key can be dereferenced further down. */
    size_t raw_size = xoq_sign_calc_output_size(key, output_wish_size);
    if (raw_size == 0) {
        return NULL;
    }
    size_t pkey_size = 0, sig_size = 0;
    void *pkey = xoq_enc_key_serialize_pub_key(key, &pkey_size);
    if (!pkey) {
        return NULL;
    }
    void *sig = serialized_signature(key, data, data_size, raw_size, &sig_size);
    xoq_sign_t *s = NULL;
    if (sig) {
        s = xoq_sign_assemble(xoq_sign_type_from_key_type(key->type), pkey, pkey_size, sig,
                              sig_size);
    }
    /* The block holds its own copies, so both parts are freed on success and on failure. */
    free(sig);
    free(pkey);
    return s;
}

/* The size a header announces; the header bytes may sit at any address. */
static uint64_t announced_size(const uint8_t *header)
{
    /* The cast makes the additions run in 64 bits, so two sizes near the 32-bit limit cannot wrap
       round to a small sum that matches a short block. */
    return XOQ_SIGN_HEADER_SIZE + (uint64_t)xoq_lendian_get32(header + XOQ_SIGN_OFF_SIGN_SIZE) +
           xoq_lendian_get32(header + XOQ_SIGN_OFF_PKEY_SIZE);
}

uint64_t xoq_sign_get_size(const xoq_sign_t *sign)
{
    return sign ? announced_size((const uint8_t *)sign) : 0;
}

int xoq_sign_check_size(const void *block, size_t block_size)
{
    /* The header must be there in full before its two size fields are read. */
    if (!block || block_size < XOQ_SIGN_HEADER_SIZE) {
        return -1;
    }
    /* Only an exact match passes: sizes of 100 and 20 need a block of the header plus 120 bytes,
       no fewer and no more. */
    return announced_size(block) == (uint64_t)block_size ? 0 : -1;
}

const uint8_t *xoq_sign_get_pkey(const xoq_sign_t *sign, size_t *size)
{
    /* On NULL, *size is left as it was, so callers should set it beforehand. */
    if (!sign) {
        return NULL;
    }
    if (size) {
        *size = xoq_sign_field(sign, XOQ_SIGN_OFF_PKEY_SIZE);
    }
    return sign->pkey_n_sign;
}

const uint8_t *xoq_sign_get_sign(const xoq_sign_t *sign, size_t *size)
{
    if (!sign) {
        return NULL;
    }
    if (size) {
        *size = xoq_sign_field(sign, XOQ_SIGN_OFF_SIGN_SIZE);
    }
    /* The signature starts right after the key: with a 32-byte key it lies at pkey_n_sign + 32. */
    return sign->pkey_n_sign + xoq_sign_field(sign, XOQ_SIGN_OFF_PKEY_SIZE);
}

bool xoq_sign_get_pkey_hash(const xoq_sign_t *sign, void *hash_out)
{
    if (!sign) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "Sign is NULL on enter");
        return false;
    }
    size_t pkey_size = 0;
    const uint8_t *pkey = xoq_sign_get_pkey(sign, &pkey_size);
    /* hash_out is not written on this path, so its content counts only after a true result. */
    if (pkey_size == 0) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "Sign public key's size is 0");
        return false;
    }
    return xoq_hash_fast(pkey, pkey_size, hash_out);
}

xoq_enc_key_t *xoq_sign_to_enc_key(const xoq_sign_t *sign)
{
    if (!sign) {
        return NULL;
    }
    int32_t type = xoq_sign_type_to_key_type(xoq_sign_field(sign, XOQ_SIGN_OFF_TYPE));
    /* Unknown codes and both multi-signature types map to 0, as no single key stands behind them. */
    if (type == 0) {
        return NULL;
    }
    xoq_enc_key_t *key = xoq_enc_key_new(type);
    if (!key) {
        return NULL;
    }
    size_t pkey_size = 0;
    const uint8_t *pkey = xoq_sign_get_pkey(sign, &pkey_size);
    /* On success the key passes to the caller, who releases it with xoq_enc_key_delete; a key that
       was only half set up is deleted here. */
    if (xoq_enc_key_deserialize_pub_key(key, pkey, pkey_size) != 0) {
        xoq_enc_key_delete(key);
        return NULL;
    }
    return key;
}
