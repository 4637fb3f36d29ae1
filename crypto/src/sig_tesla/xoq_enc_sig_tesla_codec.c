/* Byte layouts of SIG_TESLA keys and signatures. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_image.h"
#include "xoq_enc_sig_tesla.h"

/* Converts key and signature records to and from byte images whose head and length checks live in
   the shared image functions. What is particular to SIG_TESLA is the body length per kind: three
   small callbacks look it up in the parameter set, one each for private keys, public keys and
   signatures. Writers return a new buffer, and readers return a new record that owns a copy of the
   body, or NULL on failure. */
#define KEY_HEAD XOQ_SIG_IMAGE_KEY_HEAD
#define SIG_HEAD XOQ_SIG_IMAGE_SIG_HEAD

/* The body lengths of a kind's images, 0 for a kind SIG_TESLA does not know. */
static uint64_t private_len(uint32_t kind)
{
    tesla_param_t p;
    return tesla_params_init(&p, kind) ? p.sk_bytes : 0;
}

static uint64_t public_len(uint32_t kind)
{
    tesla_param_t p;
    return tesla_params_init(&p, kind) ? p.pk_bytes : 0;
}

static uint64_t signature_len(uint32_t kind)
{
    tesla_param_t p;
    return tesla_params_init(&p, kind) ? p.sig_bytes : 0;
}

void *xoq_enc_sig_tesla_write_private_key(const void *priv, size_t *size)
{
    const tesla_private_key_t *k = priv;
    /* A NULL record is passed on with NULL data, for which the image writer returns NULL and a
       size of 0. */
    return xoq_enc_sig_image_write_key(k ? k->kind : TESLA_KIND_COUNT, k ? k->data : NULL,
                                       private_len, size);
}

void *xoq_enc_sig_tesla_write_public_key(const void *pub, size_t *size)
{
    const tesla_public_key_t *k = pub;
    return xoq_enc_sig_image_write_key(k ? k->kind : TESLA_KIND_COUNT, k ? k->data : NULL,
                                       public_len, size);
}

void *xoq_enc_sig_tesla_write_signature(const void *sig_record, size_t *size)
{
    const tesla_signature_t *sig = sig_record;
    /* Cleared here because the check below can return before the image writer clears it. */
    if (size) {
        *size = 0;
    }
    /* The test for 0 is needed because signature_len returns 0 for an unknown kind, which an empty
       signature would otherwise match. */
    if (!sig || sig->sig_len == 0 || sig->sig_len != signature_len(sig->kind)) {
        return NULL;
    }
    return xoq_enc_sig_image_write(sig->kind, sig->sig_data, sig->sig_len, true, size);
}

uint64_t xoq_enc_sig_tesla_ser_sig_size(const tesla_signature_t *sig)
{
    /* For a record that passes the checks of the write function, this equals the size of its
       image. */
    return sig ? sig->sig_len + SIG_HEAD : 0;
}

size_t xoq_enc_sig_tesla_sign_size(void)
{
    return XOQ_ENC_SIG_TESLA_SIGN_SIZE;
}

void *xoq_enc_sig_tesla_read_private_key(const void *bytes, size_t size)
{
    tesla_private_key_t *k = calloc(1, sizeof *k);
    /* Covers both failures: if calloc failed k is NULL and free does nothing; if the image was
       refused the empty record is dropped. An accepted body has exactly the kind's length, which
       later readers of the key count on. */
    if (!k || !(k->data = xoq_enc_sig_image_read(bytes, size, false, private_len, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_tesla_read_public_key(const void *bytes, size_t size)
{
    tesla_public_key_t *k = calloc(1, sizeof *k);
    if (!k || !(k->data = xoq_enc_sig_image_read(bytes, size, false, public_len, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_tesla_read_signature(const void *bytes, size_t size)
{
    tesla_signature_t *sig = calloc(1, sizeof *sig);
    if (!sig ||
        !(sig->sig_data = xoq_enc_sig_image_read(bytes, size, true, signature_len, &sig->kind))) {
        free(sig);
        return NULL;
    }
    /* The read has already required the stored length to equal this value. */
    sig->sig_len = signature_len(sig->kind);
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

/* tesla_signature_delete must leave the record itself allocated, as it is freed here. */
void xoq_enc_sig_tesla_free_signature(void *sig)
{
    tesla_signature_delete(sig);
    free(sig);
}
