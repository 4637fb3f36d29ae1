#ifndef XOQ_SIGN_H
#define XOQ_SIGN_H

/* The signature object: one self-contained, position-independent block carrying a signature,
 * the signer's serialised public key and the signature type. Wire and storage format,
 * little-endian:
 *   0  u32 sign type | 4  u32 reserved (zero) | 8  u32 signature size S | 12 u32 key size P
 *   16 P bytes serialised public key | 16 + P  S bytes serialised signature
 * Blocks hold no pointers; whoever received one from xoq_sign_create or xoq_sign_pack frees it. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_enc_key.h"

XOQ_BEGIN_DECLS

typedef enum xoq_sign_type {
    XOQ_SIGN_TYPE_UNDEFINED = 0x0000,
    XOQ_SIGN_TYPE_BLISS = 0x0001,
    XOQ_SIGN_TYPE_TESLA = 0x0003,
    XOQ_SIGN_TYPE_PICNIC = 0x0101,
    XOQ_SIGN_TYPE_DILITHIUM = 0x0102,
    XOQ_SIGN_TYPE_MULTI = 0x0F00,
    XOQ_SIGN_TYPE_MULTI2 = 0x0F01
} xoq_sign_type_t;

#define XOQ_SIGN_HEADER_SIZE 16u

/* The fields name the header's layout; the library reads and writes them as little-endian
 * bytes, so a block read from outside is read through the accessors below. */
typedef struct xoq_sign {
    uint32_t type;
    uint32_t reserved;
    uint32_t sign_size;
    uint32_t pkey_size;
    uint8_t pkey_n_sign[];
} xoq_sign_t;

/* xoq_sign_create signs data_size bytes at data with the key and returns a new block, or NULL
 * when the key cannot sign, lacks its private key ("Can't find the private key to create
 * signature") or any step fails. output_wish_size is not used; pass 0. */
xoq_sign_t *xoq_sign_create(xoq_enc_key_t *key, const void *data, size_t data_size,
                            size_t output_wish_size) XOQ_WUR;

/* xoq_sign_create_output runs the key type's sign operation into a prepared zero-filled raw
 * signature of raw_size bytes. Returns 0, or -1 (logged when the private key is missing). */
int xoq_sign_create_output(xoq_enc_key_t *key, const void *data, size_t data_size, void *raw,
                           size_t raw_size) XOQ_WUR;

/* xoq_sign_calc_output_size returns the raw signature size of the key's type: 24 for
 * SIG_DILITHIUM and SIG_TESLA, 32 for SIG_BLISS, the parameter set's largest signature for PICNIC;
 * 0 when the key cannot sign (no key, another type, a type not built). */
size_t xoq_sign_calc_output_size(const xoq_enc_key_t *key, size_t output_wish_size);

/* xoq_sign_pack builds a new block from an already serialised signature and public key; the
 * sign type comes from the key's type. NULL for a size beyond 32 bits or no memory. */
xoq_sign_t *xoq_sign_pack(const xoq_enc_key_t *key, const void *sign, size_t sign_size,
                          const void *pkey, size_t pkey_size) XOQ_WUR;

/* xoq_sign_get_size returns 16 + S + P as read from the header, 0 for NULL. */
uint64_t xoq_sign_get_size(const xoq_sign_t *sign);

/* xoq_sign_check_size says whether a block received from outside, of block_size bytes, holds
 * exactly its header and the two parts its header announces. Returns 0 when it does, -1 when
 * the block is missing, shorter than the header or of any other size. Call it before any other
 * accessor on such a block. */
int xoq_sign_check_size(const void *block, size_t block_size) XOQ_WUR;

/* xoq_sign_get_pkey and xoq_sign_get_sign return the address of the public-key bytes (offset 16)
 * or of the signature bytes (offset 16 + P) inside the block and store P or S in *size when size
 * is not NULL; NULL for no block. */
const uint8_t *xoq_sign_get_pkey(const xoq_sign_t *sign, size_t *size);
const uint8_t *xoq_sign_get_sign(const xoq_sign_t *sign, size_t *size);

/* xoq_sign_get_pkey_hash writes SHA3-256 of the P public-key bytes to hash_out (32 bytes) and
 * returns true; false (logged) for no block or P = 0. It proves nothing about who signed: compare
 * the hash with an expected one. */
bool xoq_sign_get_pkey_hash(const xoq_sign_t *sign, void *hash_out) XOQ_WUR;

/* xoq_sign_to_enc_key returns a new key (caller deletes) of the block's key type holding the
 * block's public key, or NULL when the type has no key type or the bytes do not deserialise. */
xoq_enc_key_t *xoq_sign_to_enc_key(const xoq_sign_t *sign) XOQ_WUR;

/* xoq_sign_verify checks the block against data_size bytes at data. The header is trusted: for
 * a block from outside call xoq_sign_check_size first, or use xoq_sign_verify_sized. Results:
 *    1  the signature verifies                 0  it does not
 *   -2  no block or no data
 *   -3  the public key inside cannot be made a key ("Incorrect signature, can't extract key")
 *   -4  the block yields no signature bytes
 *       ("Incorrect signature, can't extract serialized signature's data "), or its reserved
 *       word is not zero ("Incorrect signature, reserved word is not zero")
 *   -5  the signature bytes do not deserialise (none at all included)
 *       ("Incorrect signature, can't deserialize signature's data")
 *   -6  the sign type is no signature scheme that can verify (0x0001, 0x0003, 0x0101, 0x0102)
 * Messages are warnings under "xoq_sign". */
int xoq_sign_verify(const xoq_sign_t *sign, const void *data, size_t data_size) XOQ_WUR;

/* xoq_sign_verify_sized is xoq_sign_verify for a block of block_size bytes from outside, at any
 * address (the other calls need a block aligned as xoq_sign_t, as heap blocks are): a block
 * whose size does not match its header gives -4 (logged as above) without being read further;
 * -2 also when memory for an aligned copy runs out. */
int xoq_sign_verify_sized(const void *block, size_t block_size, const void *data,
                          size_t data_size) XOQ_WUR;

/* Mappings between sign types and key types; 0 where there is none (key type 0 is no signature
 * type, so a block of an unmapped sign type verifies as -6). */
uint32_t xoq_sign_type_from_key_type(int32_t key_type);
int32_t xoq_sign_type_to_key_type(uint32_t sign_type);

/* xoq_sign_type_to_str returns the constant name of a sign type ("sig_dil", ...), "UNDEFINED"
 * for any other code. xoq_sign_type_from_str returns the code of an exact, case-sensitive name,
 * 0 with a warning ("Wrong sign type string") otherwise. */
const char *xoq_sign_type_to_str(uint32_t sign_type);
uint32_t xoq_sign_type_from_str(const char *str);

XOQ_END_DECLS

#endif
