#ifndef XOQ_CERT_H
#define XOQ_CERT_H

/* Certificates: a named key that the certificate owns, a chain of signatures other certificates
 * made over its public key, and typed metadata items. Every certificate is entered in one
 * process-wide registry under its name. The registry is not locked: callers serialise every
 * creation, deletion and lookup. Messages carry the tag "xoq_cert". */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"
#include "xoq_pkey.h"
#include "xoq_sign.h"
#include "xoq_tree.h"
#include "xoq_list.h"

XOQ_BEGIN_DECLS

#define XOQ_CERT_NAME_SIZE 40 /* 39 characters and the terminator; longer names are cut */

typedef enum xoq_cert_metadata_type {
    XOQ_CERT_META_STRING = 0,
    XOQ_CERT_META_BOOL = 1,  /* 1 byte */
    XOQ_CERT_META_INT = 2,   /* 4 bytes, signed */
    XOQ_CERT_META_U64 = 3,   /* 8 bytes */
    XOQ_CERT_META_INT64 = 4, /* 8 bytes, signed */
    XOQ_CERT_META_SIGN = 5,  /* a whole xoq_sign_t */
    XOQ_CERT_META_CUSTOM = 6 /* raw bytes */
} xoq_cert_metadata_type_t;

/* One metadata item: owned copies of its name and value. Scalars are held little-endian. */
typedef struct xoq_cert_metadata {
    char *key;
    uint32_t length;
    uint8_t type;
    uint8_t *value;
} xoq_cert_metadata_t;

/* One entry of the signature chain; the first entry's prev names the last entry. */
typedef struct xoq_cert_sign_item {
    xoq_sign_t *sign;
    struct xoq_cert_sign_item *next;
    struct xoq_cert_sign_item *prev;
} xoq_cert_sign_item_t;

typedef struct xoq_cert_pvt {
    xoq_cert_sign_item_t *signs;
} xoq_cert_pvt_t;

typedef struct xoq_cert {
    xoq_enc_key_t *enc_key; /* owned; may be NULL right after xoq_cert_new */
    char name[XOQ_CERT_NAME_SIZE];
    xoq_cert_pvt_t *pvt;
    xoq_tree_node_t *metadata; /* items keyed by name (byte order); values are items */
} xoq_cert_t;

/* xoq_cert_new returns a new registered certificate with the name (cut to 39 characters), no
 * key, no chain and no metadata; NULL for no name or no memory. Release it with xoq_cert_delete. */
xoq_cert_t *xoq_cert_new(const char *name) XOQ_WUR;

/* xoq_cert_generate_mem_with_seed generates a key of the type from the seed
 * (xoq_enc_key_new_generate with no exchange data and key size 0; equal seeds give equal
 * SIG_DILITHIUM key pairs) and returns a new registered certificate of that name owning it. NULL
 * ("Can't generate key in memory!") when the key cannot be made or holds no key material
 * afterwards. xoq_cert_generate_mem is the same with a random key. */
xoq_cert_t *xoq_cert_generate_mem_with_seed(const char *name, int32_t key_type, const void *seed,
                                            size_t seed_size) XOQ_WUR;
xoq_cert_t *xoq_cert_generate_mem(const char *name, int32_t key_type) XOQ_WUR;

/* xoq_cert_delete removes the certificate's registry entry and releases its key, metadata,
 * chain and the certificate itself. NULL is ignored. A key taken from it is gone too. */
void xoq_cert_delete(xoq_cert_t *cert);

/* xoq_cert_find_registered returns the first-registered certificate whose name equals name
 * exactly (same length, same bytes; so a name longer than 39 characters finds nothing), or NULL. */
xoq_cert_t *xoq_cert_find_registered(const char *name);

/* xoq_cert_sign returns a new signature object (caller frees) of data made with the
 * certificate's key, logging its sizes; NULL on failure. */
xoq_sign_t *xoq_cert_sign(xoq_cert_t *cert, const void *data, size_t data_size,
                          size_t output_wish_size) XOQ_WUR;
/* xoq_cert_sign_output_size returns the raw signature size of the certificate's key, 0 if none. */
size_t xoq_cert_sign_output_size(const xoq_cert_t *cert, size_t output_wish_size);

/* xoq_cert_add_cert_sign signs the certificate's serialised public key with the signer's key and
 * appends the signature to the chain. Returns 0, or -1 (chain unchanged) when the certificate
 * has no public key (logged) or signing fails. */
int xoq_cert_add_cert_sign(xoq_cert_t *cert, xoq_cert_t *signer) XOQ_WUR;
/* xoq_cert_count_cert_sign returns the number of chain entries, 0 for NULL. */
size_t xoq_cert_count_cert_sign(const xoq_cert_t *cert);

/* xoq_cert_compare_with_sign returns 0 when the certificate's serialised public key equals the
 * one inside the block; -1 for a missing certificate, key or block, or a block of another sign
 * type; -2 when the lengths differ; otherwise the non-zero byte comparison. */
int xoq_cert_compare_with_sign(const xoq_cert_t *cert, const xoq_sign_t *sign);

/* xoq_cert_to_pkey returns xoq_pkey_from_enc_key of the certificate's key (caller frees). */
xoq_pkey_t *xoq_cert_to_pkey(const xoq_cert_t *cert) XOQ_WUR;

/* xoq_cert_list_all returns a new list (free it with xoq_list_free) of every registered
 * certificate in registration order; NULL when there are none. */
xoq_list_t *xoq_cert_list_all(void) XOQ_WUR;

int xoq_cert_module_init(void);
void xoq_cert_module_deinit(void);

/* Metadata. xoq_cert_new_meta returns a new item (free it with free) with copies of the name and
 * value; NULL ("Incorrect arguments for xoq_cert_new_meta()") for no name, a type above 6, or no
 * value with a non-zero length. */
xoq_cert_metadata_t *xoq_cert_new_meta(const char *name, uint8_t type, const void *value,
                                       uint32_t length) XOQ_WUR;
/* xoq_cert_add_meta stores a new item in the certificate, replacing one of the same name. */
void xoq_cert_add_meta(xoq_cert_t *cert, const char *name, uint8_t type, const void *value,
                       uint32_t length);
/* xoq_cert_add_meta_scalar stores the low length bytes (1, 2, 4 or 8) of value little-endian
 * under a scalar type (1..4); the string, sign and custom types and other lengths are refused
 * with a warning, types above 6 by xoq_cert_new_meta. */
void xoq_cert_add_meta_scalar(xoq_cert_t *cert, const char *name, uint8_t type, uint64_t value,
                              uint32_t length);
/* xoq_cert_get_meta returns the item of that name (owned by the certificate) or NULL. */
const xoq_cert_metadata_t *xoq_cert_get_meta(const xoq_cert_t *cert, const char *name);
/* xoq_cert_meta_count returns the number of items. */
size_t xoq_cert_meta_count(const xoq_cert_t *cert);

/* Typed getters. A missing item or one of another type gives the stated default (logged at
 * debug level for another type); a scalar of another length than its type's is reported
 * "Metadata field corrupted" and read zero-extended from the bytes it has, never beyond. */
char *xoq_cert_get_meta_string(const xoq_cert_t *cert,
                               const char *name) XOQ_WUR;                  /* NULL; caller frees */
bool xoq_cert_get_meta_bool(const xoq_cert_t *cert, const char *name);     /* default true */
int32_t xoq_cert_get_meta_int(const xoq_cert_t *cert, const char *name);   /* default -1 */
uint64_t xoq_cert_get_meta_u64(const xoq_cert_t *cert, const char *name);  /* default -1 */
int64_t xoq_cert_get_meta_int64(const xoq_cert_t *cert, const char *name); /* default -1 */
/* The block inside the item, or NULL when missing, of another type, or when the item's length is
 * not the size its own header gives (then it is reported "Metadata field corrupted"). */
const xoq_sign_t *xoq_cert_get_meta_sign(const xoq_cert_t *cert, const char *name);
/* The value's address and its length in *length (when not NULL); NULL when missing or of another
 * type. */
const uint8_t *xoq_cert_get_meta_custom(const xoq_cert_t *cert, const char *name, uint32_t *length);

/* xoq_cert_dump prints the certificate (which must hold a key) and its metadata to stdout. */
void xoq_cert_dump(const xoq_cert_t *cert);

XOQ_END_DECLS

#endif
