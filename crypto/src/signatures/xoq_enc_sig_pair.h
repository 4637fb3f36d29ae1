#ifndef XOQ_ENC_SIG_PAIR_H
#define XOQ_ENC_SIG_PAIR_H

/* What the signature rows share around key generation: their private and public parts are
 * in-memory records that the row's own calls free, and a generation either keeps both records
 * or neither. */

#include <stdbool.h>
#include <stddef.h>

#include "xoq_enc_key.h"

/* xoq_enc_sig_keep_pair stores the freshly allocated records priv and pub in key, with their
 * sizes, when generated is true. Otherwise it wipes and frees both (either may be NULL), leaves
 * the key without parts and logs "Error" at fatal level under log_tag. key's old parts must
 * already be gone (xoq_enc_sig_forget_pair). */
void xoq_enc_sig_keep_pair(xoq_enc_key_t *key, bool generated, void *priv, size_t priv_size,
                           void *pub, size_t pub_size, const char *log_tag);

/* xoq_enc_sig_forget_pair clears key's part pointers and sizes after the row freed the records. */
void xoq_enc_sig_forget_pair(xoq_enc_key_t *key);

#endif
