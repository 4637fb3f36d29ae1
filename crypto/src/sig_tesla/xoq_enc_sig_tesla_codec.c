/* Byte layouts of SIG_TESLA keys and signatures. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_image.h"
#include "xoq_enc_sig_tesla.h"
#include "xoq_lendian.h"

#define KEY_HEAD XOQ_SIG_IMAGE_KEY_HEAD
#define SIG_HEAD XOQ_SIG_IMAGE_SIG_HEAD

static void *write_key(uint32_t kind, const uint8_t *data, bool private_key, size_t *size)
{
    tesla_param_t p;
    if (size) {
        *size = 0;
    }
    if (!data || !tesla_params_init(&p, kind)) {
        return NULL;
    }
    const size_t len = private_key ? p.sk_bytes : p.pk_bytes;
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

void *xoq_enc_sig_tesla_write_private_key(const void *priv, size_t *size)
{
    const tesla_private_key_t *k = priv;
    return write_key(k ? k->kind : TESLA_KIND_COUNT, k ? k->data : NULL, true, size);
}

void *xoq_enc_sig_tesla_write_public_key(const void *pub, size_t *size)
{
    const tesla_public_key_t *k = pub;
    return write_key(k ? k->kind : TESLA_KIND_COUNT, k ? k->data : NULL, false, size);
}

void *xoq_enc_sig_tesla_write_signature(const void *sig_record, size_t *size)
{
    const tesla_signature_t *sig = sig_record;
    tesla_param_t p;
    if (size) {
        *size = 0;
    }
    if (!sig || !sig->sig_data || !tesla_params_init(&p, sig->kind) ||
        sig->sig_len != p.sig_bytes) {
        return NULL;
    }
    uint8_t *out = malloc(SIG_HEAD + p.sig_bytes);
    if (!out) {
        return NULL;
    }
    xoq_lendian_put64(out + XOQ_SIG_IMAGE_OFF_TOTAL, SIG_HEAD + p.sig_bytes);
    xoq_lendian_put32(out + XOQ_SIG_IMAGE_OFF_KIND, sig->kind);
    xoq_lendian_put64(out + XOQ_SIG_IMAGE_OFF_SIG_LEN, p.sig_bytes);
    memcpy(out + SIG_HEAD, sig->sig_data, p.sig_bytes);
    if (size) {
        *size = SIG_HEAD + p.sig_bytes;
    }
    return out;
}

uint64_t xoq_enc_sig_tesla_ser_sig_size(const tesla_signature_t *sig)
{
    return sig ? sig->sig_len + SIG_HEAD : 0;
}

size_t xoq_enc_sig_tesla_sign_size(void)
{
    return XOQ_ENC_SIG_TESLA_SIGN_SIZE;
}

/* Checks the common head: total equal to size and a known kind. */
static bool read_head(const uint8_t *b, size_t size, size_t head, tesla_param_t *p)
{
    if (!b || size < head || xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_TOTAL) != (uint64_t)size) {
        return false;
    }
    return tesla_params_init(p, xoq_lendian_get32(b + XOQ_SIG_IMAGE_OFF_KIND));
}

/* A copy of the body of an image of exactly head + len bytes; NULL when refused. */
static uint8_t *copy_body(const uint8_t *b, size_t size, size_t head, size_t len)
{
    if (size != head + len) {
        return NULL;
    }
    uint8_t *data = malloc(len);
    if (data) {
        memcpy(data, b + head, len);
    }
    return data;
}

/* The key bytes of an exactly sized key image, with its kind; NULL when refused. */
static uint8_t *read_key(const void *bytes, size_t size, bool private_key, uint32_t *kind)
{
    tesla_param_t p;
    if (!read_head(bytes, size, KEY_HEAD, &p)) {
        return NULL;
    }
    *kind = p.kind;
    return copy_body(bytes, size, KEY_HEAD, private_key ? p.sk_bytes : p.pk_bytes);
}

void *xoq_enc_sig_tesla_read_private_key(const void *bytes, size_t size)
{
    tesla_private_key_t *k = calloc(1, sizeof *k);
    if (!k || !(k->data = read_key(bytes, size, true, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_tesla_read_public_key(const void *bytes, size_t size)
{
    tesla_public_key_t *k = calloc(1, sizeof *k);
    if (!k || !(k->data = read_key(bytes, size, false, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_tesla_read_signature(const void *bytes, size_t size)
{
    const uint8_t *b = bytes;
    tesla_param_t p;
    /* The stored length is compared, never added, so a huge value cannot wrap. */
    if (!read_head(b, size, SIG_HEAD, &p) ||
        xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_SIG_LEN) != p.sig_bytes) {
        return NULL;
    }
    tesla_signature_t *sig = calloc(1, sizeof *sig);
    if (!sig || !(sig->sig_data = copy_body(b, size, SIG_HEAD, p.sig_bytes))) {
        free(sig);
        return NULL;
    }
    sig->kind = p.kind;
    sig->sig_len = p.sig_bytes;
    return sig;
}

void xoq_enc_sig_tesla_free_private_key(void *priv)
{
    tesla_private_key_free(priv);
}

void xoq_enc_sig_tesla_free_public_key(void *pub)
{
    tesla_public_key_free(pub);
}

void xoq_enc_sig_tesla_free_signature(void *sig)
{
    tesla_signature_delete(sig);
    free(sig);
}
