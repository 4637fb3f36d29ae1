/* Byte layouts of SIG_DILITHIUM keys and signatures. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_dilithium.h"

#define KEY_HEAD 12u
#define SIG_HEAD 20u

static void put_u64(uint8_t *p, uint64_t v)
{
    for (unsigned i = 0; i < 8; ++i) {
        p[i] = (uint8_t)(v >> 8 * i);
    }
}

static void put_u32(uint8_t *p, uint32_t v)
{
    for (unsigned i = 0; i < 4; ++i) {
        p[i] = (uint8_t)(v >> 8 * i);
    }
}

static uint64_t get_u64(const uint8_t *p)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < 8; ++i) {
        v |= (uint64_t)p[i] << 8 * i;
    }
    return v;
}

static uint32_t get_u32(const uint8_t *p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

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
    put_u64(out, KEY_HEAD + len);
    put_u32(out + 8, kind);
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
    put_u64(out, SIG_HEAD + sig->sig_len);
    put_u32(out + 8, sig->kind);
    put_u64(out + 12, sig->sig_len);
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
    if (!b || size < head || get_u64(b) != (uint64_t)size) {
        return -1;
    }
    return dilithium_params_init(p, get_u32(b + 8)) ? 0 : -1;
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
    uint64_t len = get_u64(b + 12);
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
