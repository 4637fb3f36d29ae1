/* Keeping or dropping a signature row's generated key pair. */
#include "xoq_enc_sig_pair.h"

#include "xoq_enc_wipe.h"
#include "xoq_log.h"

/* Settles who owns a new key pair: the key takes both records, or both are wiped and freed and the
   key is left empty. */
void xoq_enc_sig_keep_pair(xoq_enc_key_t *key, bool generated, void *priv, size_t priv_size,
                           void *pub, size_t pub_size, const char *log_tag)
{
    if (generated && priv && pub) {
        key->priv = priv;
        key->pub = pub;
        key->priv_size = priv_size;
        key->pub_size = pub_size;
        return;
    }
    xoq_enc_wipe_free(priv, priv_size);
    xoq_enc_wipe_free(pub, pub_size);
    xoq_enc_sig_forget_pair(key);
    xoq_log_write(log_tag, XOQ_LOG_FATAL, "Error");
}

/* Frees nothing, so the records must be released before their pointers are lost here. */
void xoq_enc_sig_forget_pair(xoq_enc_key_t *key)
{
    key->priv = NULL;
    key->pub = NULL;
    key->priv_size = 0;
    key->pub_size = 0;
}
