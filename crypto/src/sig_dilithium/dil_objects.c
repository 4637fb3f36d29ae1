/* Release of key and signature objects. */
#include <stdlib.h>
#include <string.h>

#include "dil_wipe.h"
#include "xoq_dilithium.h"

/* Wipes and releases the heap data of key and signature objects. Private data is wiped before it
   is freed, public keys and signatures are just freed, and pointers in surviving structs are set
   to NULL so that a repeated delete does no harm. */
void xoq_dil_wipe(void *p, size_t len)
{
    if (p) {
        explicit_bzero(p, len);
    }
}

void xoq_dil_free_secret(void *p, size_t len)
{
    xoq_dil_wipe(p, len);
    free(p);
}

static void free_priv_data(dilithium_priv_key_obj_t *priv)
{
    dilithium_params_t p;
    /* The object stores no length, so it is worked out from the kind, which must still match the
       data. */
    if (dilithium_params_init(&p, priv->kind)) {
        xoq_dil_wipe(priv->data, p.priv_bytes);
    }
    free(priv->data);
    priv->data = NULL;
}

/* Frees the data only; the two structs stay with the caller, unlike in dilithium_private_key_free. */
void dilithium_keys_delete(dilithium_priv_key_obj_t *priv, dilithium_pub_key_obj_t *pub)
{
    if (priv) {
        free_priv_data(priv);
    }
    dilithium_public_key_data_free(pub);
}

void dilithium_private_key_free(dilithium_priv_key_obj_t *priv)
{
    if (!priv) {
        return;
    }
    free_priv_data(priv);
    free(priv);
}

void dilithium_public_key_data_free(dilithium_pub_key_obj_t *pub)
{
    if (!pub) {
        return;
    }
    free(pub->data);
    pub->data = NULL;
}

void dilithium_signature_delete(dilithium_sig_obj_t *sig)
{
    if (!sig) {
        return;
    }
    free(sig->sig_data);
    sig->sig_data = NULL;
    sig->sig_len = 0;
}
