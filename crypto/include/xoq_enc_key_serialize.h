#ifndef XOQ_ENC_KEY_SERIALIZE_H
#define XOQ_ENC_KEY_SERIALIZE_H

/* Keys and signatures as position-independent bytes: the fixed-size whole-key record, and the
 * per-part forms of the private key, the public key and a signature. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define XOQ_ENC_KEY_RECORD_PRIV_MAX 16384
#define XOQ_ENC_KEY_RECORD_PUB_MAX 16384
#define XOQ_ENC_KEY_RECORD_INHERITOR_MAX 2048

/* The whole-key record, 34856 bytes, integers little-endian, every unused byte zero. It holds
 * the key's buffers as bytes, so only types whose buffers are plain bytes have one. */
typedef struct xoq_enc_key_serealize {
    uint64_t priv_key_data_size;
    uint64_t pub_key_data_size;
    uint64_t inheritor_size;
    int64_t last_used_timestamp;
    int32_t type;
    uint8_t priv_key_data[XOQ_ENC_KEY_RECORD_PRIV_MAX];
    uint8_t pub_key_data[XOQ_ENC_KEY_RECORD_PUB_MAX];
    uint8_t inheritor[XOQ_ENC_KEY_RECORD_INHERITOR_MAX];
    uint32_t reserved;
} xoq_enc_key_serealize_t;

/* xoq_enc_key_serialize returns a new record of the key (the caller frees it), or NULL (logged)
 * for a NULL key, a type whose buffers hold pointers, or a buffer larger than its field. */
xoq_enc_key_serealize_t *xoq_enc_key_serialize(const xoq_enc_key_t *key) XOQ_WUR;

/* xoq_enc_key_deserialize rebuilds a new key (the caller deletes it) from a record of exactly
 * 34856 bytes at buf, which need not be aligned. Returns NULL (logged) for another size, a type
 * that is unassigned, not built or holds pointers, or sizes that exceed their fields or that the
 * type cannot carry. */
xoq_enc_key_t *xoq_enc_key_deserialize(const void *buf, size_t size) XOQ_WUR;

/* xoq_enc_key_serialize_priv_key returns a new buffer (caller frees) with the serialised private
 * key and stores its length in *size when size is not NULL. NULL (size 0) when the key has no
 * private key or its type cannot write one. */
void *xoq_enc_key_serialize_priv_key(const xoq_enc_key_t *key, size_t *size) XOQ_WUR;

/* xoq_enc_key_serialize_pub_key: as above for the public key; "Public key is NULL" is logged
 * for a key without one. */
void *xoq_enc_key_serialize_pub_key(const xoq_enc_key_t *key, size_t *size) XOQ_WUR;

/* xoq_enc_key_deserialize_priv_key replaces the key's private key by the one decoded from size
 * bytes. Returns 0, or -1 for a missing key or bytes, a size the type cannot carry, bytes the
 * type's reader refuses (the key is then left without a private key) or no memory. */
int xoq_enc_key_deserialize_priv_key(xoq_enc_key_t *key, const void *bytes, size_t size) XOQ_WUR;

/* xoq_enc_key_deserialize_pub_key: as above for the public key. */
int xoq_enc_key_deserialize_pub_key(xoq_enc_key_t *key, const void *bytes, size_t size) XOQ_WUR;

/* xoq_enc_key_serialize_sign returns a new buffer (caller frees) with the serialised signature
 * object of a key type. For byte types *size is the number of bytes to copy and stays as it is;
 * for the structured types it receives the serialised length. NULL on failure. */
void *xoq_enc_key_serialize_sign(int32_t type, const void *sign, size_t *size) XOQ_WUR;

/* xoq_enc_key_deserialize_sign decodes *size bytes into a new signature object, released with
 * xoq_enc_key_signature_delete. For structured types *size receives the object's size, whether
 * or not the bytes were accepted; byte types leave it unchanged. NULL on failure. */
void *xoq_enc_key_deserialize_sign(int32_t type, const void *bytes, size_t *size) XOQ_WUR;

/* xoq_enc_key_signature_delete releases a signature object of a key type. NULL is ignored. */
void xoq_enc_key_signature_delete(int32_t type, void *sign);

XOQ_END_DECLS

#endif
