/* Signing with a certificate and its chain of signatures by other certificates. */
#include <stdlib.h>
#include <string.h>

#include "xoq_cert_internal.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_log.h"
#include "xoq_sign_internal.h"

/* Signs data with a certificate's key and keeps, for each certificate, a list of signatures that
   others made over its public key. xoq_cert_add_cert_sign serializes the public key, signs it
   through xoq_cert_sign and appends the result. xoq_cert_compare_with_sign works the other way,
   telling whether a signature carries this certificate's public key; it does not verify the
   signature. */
xoq_sign_t *xoq_cert_sign(xoq_cert_t *cert, const void *data, size_t data_size,
                          size_t output_wish_size)
{
    if (!cert) {
        return NULL;
    }
    xoq_sign_t *sign = xoq_sign_create(cert->enc_key, data, data_size, output_wish_size);
    if (sign) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_INFO, "Sign sizes: %d %d",
                      (int)xoq_sign_field(sign, XOQ_SIGN_OFF_SIGN_SIZE),
                      (int)xoq_sign_field(sign, XOQ_SIGN_OFF_PKEY_SIZE));
    }
    return sign;
}

size_t xoq_cert_sign_output_size(const xoq_cert_t *cert, size_t output_wish_size)
{
    return cert ? xoq_sign_calc_output_size(cert->enc_key, output_wish_size) : 0;
}

static void chain_append(xoq_cert_pvt_t *pvt, xoq_cert_sign_item_t *item)
{
    /* The first item's prev points to the last one, which makes appending constant-time; the last
       item's next stays NULL and ends forward walks. After A, B and C, A.prev is C and C.next is
       NULL. */
    xoq_cert_sign_item_t *first = pvt->signs;
    if (!first) {
        item->prev = item;
        pvt->signs = item;
        return;
    }
    xoq_cert_sign_item_t *last = first->prev;
    last->next = item;
    item->prev = last;
    first->prev = item;
}

int xoq_cert_add_cert_sign(xoq_cert_t *cert, xoq_cert_t *signer)
{
    if (!cert || !signer) {
        return -1;
    }
    size_t pub_size = 0;
    void *pub = cert->enc_key && cert->enc_key->pub
                    ? xoq_enc_key_serialize_pub_key(cert->enc_key, &pub_size)
                    : NULL;
    if (!pub) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_ERROR,
                      "No public key in cert \"%s\" that we are trying to sign with \"%s\"",
                      cert->name, signer->name);
        return -1;
    }
    /* Only the serialized public key is signed; the certificate's name and metadata are not
       covered. */
    xoq_sign_t *sign = xoq_cert_sign(signer, pub, pub_size, 0);
    free(pub);
    xoq_cert_sign_item_t *item = sign ? calloc(1, sizeof *item) : NULL;
    if (!item) {
        free(sign);
        return -1;
    }
    /* The list item owns the signature from here; it is freed with the certificate. */
    item->sign = sign;
    chain_append(cert->pvt, item);
    return 0;
}

size_t xoq_cert_count_cert_sign(const xoq_cert_t *cert)
{
    size_t n = 0;
    for (const xoq_cert_sign_item_t *i = cert ? cert->pvt->signs : NULL; i; i = i->next) {
        ++n;
    }
    return n;
}

int xoq_cert_compare_with_sign(const xoq_cert_t *cert, const xoq_sign_t *sign)
{
    if (!cert || !cert->enc_key || !sign ||
        xoq_sign_field(sign, XOQ_SIGN_OFF_TYPE) !=
            xoq_sign_type_from_key_type(cert->enc_key->type)) {
        return -1;
    }
    size_t own_size = 0, other_size = 0;
    const uint8_t *other = xoq_sign_get_pkey(sign, &other_size);
    void *own = xoq_enc_key_serialize_pub_key(cert->enc_key, &own_size);
    if (!own) {
        return -1;
    }
    /* Only 0 means the keys match. Sizes are compared first, so memcmp does not read past the
       shorter key. */
    int rc = own_size != other_size ? -2 : memcmp(own, other, own_size);
    free(own);
    return rc;
}
