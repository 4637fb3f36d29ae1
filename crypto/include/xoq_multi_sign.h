#ifndef XOQ_MULTI_SIGN_H
#define XOQ_MULTI_SIGN_H

/* Multi-signatures (sign type 0x0F00): several keys bound to one piece of data as a chain of
 * ordinary signatures. Step 0 signs a digest of the data, the participating keys and the step
 * plan; every later step signs the SHA3-256 of the previous step's signature. A key may sign
 * several steps. Image, little-endian:
 *   0 u64 total size T | 8 u32 type | 12 u8 key count K | 13 u8 step count S
 *   14       S x {u8 key index, u32 sign type}   step descriptors
 *   14+5S    S x {u32 public-key size P_k, u32 signature size S_k}
 *   14+13S   K x 32 bytes SHA3-256 of each key's serialised public key
 *   then the S public keys, then the S signatures, each concatenated in step order.
 * Messages are errors under the tag "xoq_sign". */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

#define XOQ_MULTI_SIGN_HASH_SIZE 32u

/* Who signs: K key references (not owned) and a plan of S 0-based key indices. */
typedef struct xoq_multi_sign_params {
    uint32_t type;
    uint8_t key_count;
    uint8_t step_count;
    uint8_t *key_seq;
    xoq_enc_key_t **keys;
} xoq_multi_sign_params_t;

typedef struct xoq_multi_sign_meta {
    uint8_t key_num;    /* index into the key hashes */
    uint32_t sign_type; /* of that key */
} xoq_multi_sign_meta_t;

typedef struct xoq_multi_sign_sizes {
    uint32_t pkey_size;
    uint32_t sign_size;
} xoq_multi_sign_sizes_t;

/* A multi-signature; it owns its five arrays. */
typedef struct xoq_multi_sign {
    uint32_t type;
    uint8_t total_count;           /* K */
    uint8_t sign_count;            /* S */
    xoq_multi_sign_meta_t *meta;   /* S step descriptors */
    xoq_multi_sign_sizes_t *sizes; /* S step sizes */
    uint8_t *key_hashes;           /* K x 32 bytes */
    uint8_t *pub_keys;             /* the step public keys, sum of P_k bytes */
    uint8_t *sign_data;            /* the step signatures, sum of S_k bytes */
} xoq_multi_sign_t;

/* xoq_multi_sign_params_new takes K key pointers (xoq_enc_key_t *) and then S step numbers
 * (int, 1-based key numbers 1..K) as further arguments and returns new parameters holding the
 * steps 0-based (S is taken modulo 256); NULL for a key count of 0 or no memory. A step number
 * outside 1..K is kept and refused by xoq_multi_sign_create. Release with
 * xoq_multi_sign_params_free (not the keys). */
xoq_multi_sign_params_t *xoq_multi_sign_params_new(uint32_t type, uint8_t key_count,
                                                   unsigned step_count, ...) XOQ_WUR;
void xoq_multi_sign_params_free(xoq_multi_sign_params_t *params);

/* xoq_multi_sign_create signs data_size bytes (at least 1) at data step by step with the
 * parameters' keys; returns a new multi-signature or NULL ("Unsupported multi-signature type"
 * for a type other than 0x0F00, "Wrong parameters of multi-signature", "Can't create
 * multi-signature hash", "Can't create multi-signature step signature"). */
xoq_multi_sign_t *xoq_multi_sign_create(const xoq_multi_sign_params_t *params, const void *data,
                                        size_t data_size) XOQ_WUR;

/* xoq_multi_sign_first_step_hash writes the digest step 0 signs to out (32 bytes): SHA3-256 of
 * SHA3-256(data) | SHA3-256(type, K, S, step descriptors) | SHA3-256(key hashes). 0, or -1 for
 * missing arguments, empty data or an incomplete object. */
int xoq_multi_sign_first_step_hash(const xoq_multi_sign_t *sign, const void *data, size_t data_size,
                                   uint8_t out[XOQ_MULTI_SIGN_HASH_SIZE]) XOQ_WUR;

/* xoq_multi_sign_image_size returns the image size without its 8-byte total, 0 for NULL. */
uint64_t xoq_multi_sign_image_size(const xoq_multi_sign_t *sign);

/* xoq_multi_sign_serialize returns a new image (caller frees) and its size T in *size; NULL
 * with *size 0 for another type than 0x0F00 or no memory. */
uint8_t *xoq_multi_sign_serialize(const xoq_multi_sign_t *sign, size_t *size) XOQ_WUR;

/* xoq_multi_sign_deserialize reads an image of size bytes (from outside, at any address) into a
 * new multi-signature; NULL for a type argument other than 0x0F00 (logged), a size other than
 * the stored total, or parts that do not fit in it. */
xoq_multi_sign_t *xoq_multi_sign_deserialize(uint32_t type, const void *image, size_t size) XOQ_WUR;

/* xoq_multi_sign_verify checks every step, the last first. 1 when all hold; 0 or the negative
 * xoq_sign_verify result of the first step found invalid; -1 for missing arguments, a wrong
 * type, an incomplete object ("Invalid multi-signature format"), a step whose key index is not
 * below K or whose public key is not the key it names ("Multi-signature step key is not one of
 * its keys"), or a hashing failure. A multi-signature of no steps gives 0. */
int xoq_multi_sign_verify(const xoq_multi_sign_t *sign, const void *data, size_t data_size) XOQ_WUR;

/* xoq_multi_sign_free releases the multi-signature and all it owns; NULL is ignored. */
void xoq_multi_sign_free(xoq_multi_sign_t *sign);

XOQ_END_DECLS

#endif
