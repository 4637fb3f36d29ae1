/* Creating, generating and deleting certificates. */
#include <stdlib.h>
#include <string.h>

#include "xoq_cert_internal.h"
#include "xoq_log.h"

/* Builds certificates in memory and takes them apart again. Generation makes a key, checks that it
   is usable, and wraps it in a named certificate that is entered in the registry; deletion takes
   it out of the registry before releasing its parts. Names are cut to fit their fixed field and
   zero-padded, so they are terminated whatever the input's length. */
void xoq_cert_copy_name(char dst[XOQ_CERT_NAME_SIZE], const char *name)
{
    size_t n = strnlen(name, XOQ_CERT_NAME_SIZE - 1);
    memcpy(dst, name, n);
    memset(dst + n, 0, XOQ_CERT_NAME_SIZE - n);
}

xoq_cert_t *xoq_cert_new(const char *name)
{
    if (!name) {
        return NULL;
    }
    xoq_cert_t *cert = calloc(1, sizeof *cert);
    if (!cert) {
        return NULL;
    }
    cert->pvt = calloc(1, sizeof *cert->pvt);
    xoq_cert_copy_name(cert->name, name);
    /* A certificate that did not get into the registry is undone with plain frees; it has no key,
       metadata or signatures yet. */
    if (!cert->pvt || xoq_cert_registry_add(cert) != 0) {
        free(cert->pvt);
        free(cert);
        return NULL;
    }
    return cert;
}

xoq_cert_t *xoq_cert_new_with_key(const char *name, xoq_enc_key_t *key)
{
    xoq_cert_t *cert = xoq_cert_new(name);
    if (!cert) {
        /* The key belongs to this call from the start: it is deleted on failure too, so the caller
           must not use or free it afterwards. */
        xoq_enc_key_delete(key);
        return NULL;
    }
    cert->enc_key = key;
    return cert;
}

/* A generate operation reports nothing; a key pair without both halves is no key. */
static bool has_key_material(const xoq_enc_key_t *key)
{
    if (!key || !key->priv || key->priv_size == 0) {
        return false;
    }
    /* Key types that map to no signature type pass with the private part alone; signing keys need
       a non-empty public part as well. */
    return xoq_sign_type_from_key_type(key->type) == XOQ_SIGN_TYPE_UNDEFINED ||
           (key->pub && key->pub_size != 0);
}

xoq_cert_t *xoq_cert_generate_mem_with_seed(const char *name, int32_t key_type, const void *seed,
                                            size_t seed_size)
{
    xoq_enc_key_t *key = xoq_enc_key_new_generate(key_type, NULL, 0, seed, seed_size, 0);
    if (!has_key_material(key)) {
        xoq_log_write(XOQ_CERT_LOG_TAG, XOQ_LOG_ERROR, "Can't generate key in memory!");
        xoq_enc_key_delete(key);
        return NULL;
    }
    return xoq_cert_new_with_key(name, key);
}

xoq_cert_t *xoq_cert_generate_mem(const char *name, int32_t key_type)
{
    return xoq_cert_generate_mem_with_seed(name, key_type, NULL, 0);
}

static void free_chain(xoq_cert_pvt_t *pvt)
{
    xoq_cert_sign_item_t *item = pvt->signs;
    while (item) {
        /* next is read before the item is freed, as the link lives inside it. */
        xoq_cert_sign_item_t *next = item->next;
        free(item->sign);
        free(item);
        item = next;
    }
}

void xoq_cert_delete(xoq_cert_t *cert)
{
    if (!cert) {
        return;
    }
    /* Unregistered first, so the registry does not hold a certificate whose parts are already
       gone. */
    xoq_cert_registry_remove(cert);
    xoq_enc_key_delete(cert->enc_key);
    xoq_cert_meta_free_all(cert);
    free_chain(cert->pvt);
    free(cert->pvt);
    free(cert);
}

xoq_pkey_t *xoq_cert_to_pkey(const xoq_cert_t *cert)
{
    return cert ? xoq_pkey_from_enc_key(cert->enc_key) : NULL;
}

int xoq_cert_module_init(void)
{
    return 0;
}

void xoq_cert_module_deinit(void) {}
