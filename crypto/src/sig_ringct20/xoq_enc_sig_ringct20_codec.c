/* Byte layouts of SIG_RINGCT20 keys and signatures. */
#include <stdlib.h>

#include "ringct20_internal.h"
#include "xoq_enc_sig_image.h"
#include "xoq_enc_sig_ringct20.h"

/* Turns key and signature records into byte images and back, with the body length derived from the
   record's kind. Both key types share write_key and read_key and differ only in the length
   function they pass: pk_bytes for public keys, xoq_ringct20_sk_bytes for private ones. Signatures
   take their own path because their record also carries a length, and they pass true where keys
   pass false to the image functions, on writing and reading alike. */
static uint64_t pk_bytes(uint32_t kind)
{
    return xoq_ringct20_kind_m(kind) ? RINGCT20_POLY_BYTES : 0;
}

static void *write_key(const void *record, xoq_enc_sig_body_len_fn body_len, size_t *size)
{
    const ringct20_key_t *k = record;
    /* A null record gives length 0 and so ends in the same NULL return as a kind without a length. */
    const uint64_t len = k ? body_len(k->kind) : 0;
    if (size) {
        *size = 0;
    }
    return len ? xoq_enc_sig_image_write(k->kind, k->data, len, false, size) : NULL;
}

void *xoq_enc_sig_ringct20_write_private_key(const void *priv, size_t *size)
{
    return write_key(priv, xoq_ringct20_sk_bytes, size);
}

void *xoq_enc_sig_ringct20_write_public_key(const void *pub, size_t *size)
{
    return write_key(pub, pk_bytes, size);
}

void *xoq_enc_sig_ringct20_write_signature(const void *sig_record, size_t *size)
{
    const ringct20_signature_t *sig = sig_record;
    /* The size given is the record's: anything else is not a record of this type. */
    if (!size || *size != XOQ_ENC_SIG_RINGCT20_SIGN_SIZE) {
        if (size) {
            *size = 0;
        }
        return NULL;
    }
    *size = 0;
    /* Zero is refused by itself, so an empty signature can't pass by matching a zero length for
       its kind. */
    if (!sig || sig->sig_len == 0 || sig->sig_len != xoq_ringct20_sig_bytes(sig->kind)) {
        return NULL;
    }
    return xoq_enc_sig_image_write(sig->kind, sig->sig_data, sig->sig_len, true, size);
}

size_t xoq_enc_sig_ringct20_sign_size(void)
{
    return XOQ_ENC_SIG_RINGCT20_SIGN_SIZE;
}

static void *read_key(const void *bytes, size_t size, xoq_enc_sig_body_len_fn body_len)
{
    ringct20_key_t *k = calloc(1, sizeof *k);
    /* The image reader also fills in kind. On failure only the bare record is left to free. */
    if (!k || !(k->data = xoq_enc_sig_image_read(bytes, size, false, body_len, &k->kind))) {
        free(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_ringct20_read_private_key(const void *bytes, size_t size)
{
    return read_key(bytes, size, xoq_ringct20_sk_bytes);
}

void *xoq_enc_sig_ringct20_read_public_key(const void *bytes, size_t size)
{
    return read_key(bytes, size, pk_bytes);
}

void *xoq_enc_sig_ringct20_read_signature(const void *bytes, size_t size)
{
    ringct20_signature_t *sig = calloc(1, sizeof *sig);
    if (!sig || !(sig->sig_data = xoq_enc_sig_image_read(bytes, size, true, xoq_ringct20_sig_bytes,
                                                         &sig->kind))) {
        free(sig);
        return NULL;
    }
    /* The reader hands back only the body and the kind, so the length is worked out again from the
       kind. */
    sig->sig_len = xoq_ringct20_sig_bytes(sig->kind);
    return sig;
}

void xoq_enc_sig_ringct20_free_private_key(void *priv)
{
    xoq_ringct20_private_key_free(priv);
}

void xoq_enc_sig_ringct20_free_public_key(void *pub)
{
    xoq_ringct20_public_key_free(pub);
}

void xoq_enc_sig_ringct20_free_signature(void *sig)
{
    xoq_ringct20_signature_delete(sig);
    /* The call before releases what the record holds; the record itself came from calloc in the
       read function. */
    free(sig);
}
