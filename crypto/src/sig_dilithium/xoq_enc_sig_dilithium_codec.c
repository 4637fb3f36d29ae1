/* Byte layouts of SIG_DILITHIUM keys and signatures. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_dilithium.h"
#include "xoq_enc_sig_image.h"
#include "xoq_lendian.h"

#define KEY_HEAD XOQ_SIG_IMAGE_KEY_HEAD
#define SIG_HEAD XOQ_SIG_IMAGE_SIG_HEAD

static void *write_key(uint32_t kind, const uint8_t *data, int private_key, size_t *size)
{
    dilithium_params_t p;
    if (size) {
        *size = 0;
    }
    if (!data || !dilithium_params_init(&p, kind)) {
        return NULL;
    }
    size_t len = private_key ? p.priv_bytes : p.pub_bytes;
    uint8_t *out = malloc(KEY_HEAD + len);
    if (!out) {
        return NULL;
    }
    xoq_lendian_put64(out + XOQ_SIG_IMAGE_OFF_TOTAL, KEY_HEAD + len);
    xoq_lendian_put32(out + XOQ_SIG_IMAGE_OFF_KIND, kind);
    memcpy(out + KEY_HEAD, data, len);
    if (size) {
        *size = KEY_HEAD + len;
    }
    return out;
}

void *xoq_enc_sig_dilithium_write_private_key(const void *priv, size_t *size)
{
    const dilithium_priv_key_obj_t *k = priv;
    return write_key(k ? k->kind : DILITHIUM_KIND_COUNT, k ? k->data : NULL, 1, size);
}

void *xoq_enc_sig_dilithium_write_public_key(const void *pub, size_t *size)
{
    const dilithium_pub_key_obj_t *k = pub;
    return write_key(k ? k->kind : DILITHIUM_KIND_COUNT, k ? k->data : NULL, 0, size);
}

void *xoq_enc_sig_dilithium_write_signature(const void *sig_obj, size_t *size)
{
    const dilithium_sig_obj_t *sig = sig_obj;
    dilithium_params_t p;
    if (size) {
        *size = 0;
    }
    if (!sig || !sig->sig_data || !dilithium_params_init(&p, sig->kind) ||
        sig->sig_len < p.sig_bytes || sig->sig_len > SIZE_MAX - SIG_HEAD) {
        return NULL;
    }
    uint8_t *out = malloc(SIG_HEAD + sig->sig_len);
    if (!out) {
        return NULL;
    }
    xoq_lendian_put64(out + XOQ_SIG_IMAGE_OFF_TOTAL, SIG_HEAD + sig->sig_len);
    xoq_lendian_put32(out + XOQ_SIG_IMAGE_OFF_KIND, sig->kind);
    xoq_lendian_put64(out + XOQ_SIG_IMAGE_OFF_SIG_LEN, sig->sig_len);
    memcpy(out + SIG_HEAD, sig->sig_data, sig->sig_len);
    if (size) {
        *size = SIG_HEAD + sig->sig_len;
    }
    return out;
}

uint64_t xoq_enc_sig_dilithium_signature_image_size(const dilithium_sig_obj_t *sig)
{
    return sig ? sig->sig_len + SIG_HEAD : 0;
}

size_t xoq_enc_sig_dilithium_sign_size(void)
{
    return XOQ_ENC_SIG_DILITHIUM_SIGN_SIZE;
}

/* Checks the common head: total equal to size and a known kind. */
static int read_head(const uint8_t *b, size_t size, size_t head, dilithium_params_t *p)
{
    if (!b || size < head || xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_TOTAL) != (uint64_t)size) {
        return -1;
    }
    return dilithium_params_init(p, xoq_lendian_get32(b + XOQ_SIG_IMAGE_OFF_KIND)) ? 0 : -1;
}

/* Copies the key bytes of an exactly sized key image; NULL when refused. */
static uint8_t *read_key(const void *bytes, size_t size, int private_key, uint32_t *kind)
{
    dilithium_params_t p;
    if (read_head(bytes, size, KEY_HEAD, &p) != 0) {
        return NULL;
    }
    size_t len = private_key ? p.priv_bytes : p.pub_bytes;
    if (size != KEY_HEAD + len) {
        return NULL;
    }
    uint8_t *data = malloc(len);
    if (data) {
        memcpy(data, (const uint8_t *)bytes + KEY_HEAD, len);
    }
    *kind = p.kind;
    return data;
}

void *xoq_enc_sig_dilithium_read_private_key(const void *bytes, size_t size)
{
    dilithium_priv_key_obj_t *k = calloc(1, sizeof *k);
    if (!k || !(k->data = read_key(bytes, size, 1, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_dilithium_read_public_key(const void *bytes, size_t size)
{
    dilithium_pub_key_obj_t *k = calloc(1, sizeof *k);
    if (!k || !(k->data = read_key(bytes, size, 0, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_dilithium_read_signature(const void *bytes, size_t size)
{
    const uint8_t *b = bytes;
    dilithium_params_t p;
    if (read_head(b, size, SIG_HEAD, &p) != 0) {
        return NULL;
    }
    /* compared without adding, so a huge stored length cannot wrap */
    uint64_t len = xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_SIG_LEN);
    if (len != (uint64_t)size - SIG_HEAD) {
        return NULL;
    }
    dilithium_sig_obj_t *sig = calloc(1, sizeof *sig);
    uint8_t *data = malloc(len ? len : 1);
    if (!sig || !data) {
        free(sig);
        free(data);
        return NULL;
    }
    memcpy(data, b + SIG_HEAD, len);
    sig->kind = p.kind;
    sig->sig_data = data;
    sig->sig_len = len;
    return sig;
}

void xoq_enc_sig_dilithium_free_private_key(void *priv)
{
    dilithium_private_key_free(priv);
}

void xoq_enc_sig_dilithium_free_public_key(void *pub)
{
    dilithium_public_key_data_free(pub);
    free(pub);
}

void xoq_enc_sig_dilithium_free_signature(void *sig)
{
    dilithium_signature_delete(sig);
    free(sig);
}
