/* Byte layouts of SIG_DILITHIUM keys and signatures. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_dilithium.h"
#include "xoq_enc_sig_image.h"
#include "xoq_lendian.h"

/* Converts Dilithium keys and signatures to and from flat byte images. Key images go through the
   shared image helpers, with private_len and public_len supplying the body length for a kind. A
   signature image stores its own length, so its reader checks the head and copies the body itself.
   Readers return new heap objects that belong to the caller and are released with the free
   functions at the end. */
#define KEY_HEAD XOQ_SIG_IMAGE_KEY_HEAD
#define SIG_HEAD XOQ_SIG_IMAGE_SIG_HEAD

/* The body lengths of a kind's key images, 0 for a kind SIG_DILITHIUM does not know. */
static uint64_t private_len(uint32_t kind)
{
    dilithium_params_t p;
    return dilithium_params_init(&p, kind) ? p.priv_bytes : 0;
}

static uint64_t public_len(uint32_t kind)
{
    dilithium_params_t p;
    return dilithium_params_init(&p, kind) ? p.pub_bytes : 0;
}

void *xoq_enc_sig_dilithium_write_private_key(const void *priv, size_t *size)
{
    const dilithium_priv_key_obj_t *k = priv;
    /* A NULL key is passed on as the out-of-range kind DILITHIUM_KIND_COUNT with NULL data, so
       priv is not dereferenced. */
    return xoq_enc_sig_image_write_key(k ? k->kind : DILITHIUM_KIND_COUNT, k ? k->data : NULL,
                                       private_len, size);
}

void *xoq_enc_sig_dilithium_write_public_key(const void *pub, size_t *size)
{
    const dilithium_pub_key_obj_t *k = pub;
    return xoq_enc_sig_image_write_key(k ? k->kind : DILITHIUM_KIND_COUNT, k ? k->data : NULL,
                                       public_len, size);
}

void *xoq_enc_sig_dilithium_write_signature(const void *sig_obj, size_t *size)
{
    const dilithium_sig_obj_t *sig = sig_obj;
    dilithium_params_t p;
    if (size) {
        *size = 0;
    }
    /* sig_data holds the signature followed by the message, so sig_len may exceed sig_bytes but
       not fall below it. *size is already 0 when this refuses. */
    if (!sig || !sig->sig_data || !dilithium_params_init(&p, sig->kind) ||
        sig->sig_len < p.sig_bytes) {
        return NULL;
    }
    return xoq_enc_sig_image_write(sig->kind, sig->sig_data, sig->sig_len, true, size);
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
    /* The size is tested before the head fields are read. The stored total must match exactly, so
       both truncated images and trailing bytes are refused. */
    if (!b || size < head || xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_TOTAL) != (uint64_t)size) {
        return -1;
    }
    return dilithium_params_init(p, xoq_lendian_get32(b + XOQ_SIG_IMAGE_OFF_KIND)) ? 0 : -1;
}

void *xoq_enc_sig_dilithium_read_private_key(const void *bytes, size_t size)
{
    dilithium_priv_key_obj_t *k = calloc(1, sizeof *k);
    /* When the read fails k->data is NULL, so freeing k releases everything; free also accepts a
       NULL k. */
    if (!k || !(k->data = xoq_enc_sig_image_read(bytes, size, false, private_len, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_dilithium_read_public_key(const void *bytes, size_t size)
{
    dilithium_pub_key_obj_t *k = calloc(1, sizeof *k);
    if (!k || !(k->data = xoq_enc_sig_image_read(bytes, size, false, public_len, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

/* A signature image carries a length of its own: any length the rest of the image holds. */
void *xoq_enc_sig_dilithium_read_signature(const void *bytes, size_t size)
{
    const uint8_t *b = bytes;
    dilithium_params_t p;
    if (read_head(b, size, SIG_HEAD, &p) != 0) {
        return NULL;
    }
    /* compared without adding, so a huge stored length cannot wrap */
    uint64_t len = xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_SIG_LEN);
    /* read_head has shown that size is at least SIG_HEAD, so this subtraction cannot wrap either.
       An image of SIG_HEAD + 100 bytes must store a length of exactly 100. */
    if (len != (uint64_t)size - SIG_HEAD) {
        return NULL;
    }
    dilithium_sig_obj_t *sig = calloc(1, sizeof *sig);
    /* malloc(0) may return NULL, which would look like a failed allocation, so an empty body asks
       for one byte. */
    uint8_t *data = malloc(len ? len : 1);
    if (!sig || !data) {
        free(sig);
        free(data);
        return NULL;
    }
    /* The object gets its own copy, so the caller may release the image afterwards. */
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
    /* The contents go first, since the pointer to them lies inside the struct. */
    dilithium_public_key_data_free(pub);
    free(pub);
}

void xoq_enc_sig_dilithium_free_signature(void *sig)
{
    dilithium_signature_delete(sig);
    free(sig);
}
