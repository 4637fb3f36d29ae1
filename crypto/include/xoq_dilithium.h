#ifndef XOQ_DILITHIUM_H
#define XOQ_DILITHIUM_H

/* Lattice signatures of the round-1 Dilithium construction, four parameter kinds chosen at run
 * time. Keys and signatures in memory; their byte layouts live in xoq_enc_sig_dilithium.h. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define DILITHIUM_Q 8380417u
#define DILITHIUM_N 256u
#define DILITHIUM_D 14u
#define DILITHIUM_GAMMA1 523776u
#define DILITHIUM_GAMMA2 261888u
#define DILITHIUM_SEED_BYTES 32u
#define DILITHIUM_CRH_BYTES 48u
#define DILITHIUM_KIND_COUNT 4u

/* One row of the built-in parameter table; every field is derived from kind. */
typedef struct dilithium_params {
    uint32_t kind;
    uint32_t k;
    uint32_t l;
    uint32_t eta;
    uint32_t eta_bits; /* bits per packed secret coefficient */
    uint32_t beta;
    uint32_t omega;
    uint32_t poly_bytes; /* a full polynomial, 23 bits a coefficient: 736 */
    uint32_t t1_bytes;   /* 288 */
    uint32_t t0_bytes;   /* 448 */
    uint32_t eta_poly_bytes;
    uint32_t z_bytes;    /* 640 */
    uint32_t w1_bytes;   /* 128 */
    uint32_t veck_bytes; /* k * 736 */
    uint32_t vecl_bytes; /* l * 736 */
    uint32_t pub_bytes;
    uint32_t priv_bytes;
    uint32_t sig_bytes; /* packed signature without the message */
} dilithium_params_t;

/* Private key: the kind and the packed private key (priv_bytes of the kind), owned. */
typedef struct dilithium_priv_key_obj {
    uint32_t kind;
    uint8_t *data;
} dilithium_priv_key_obj_t;

/* Public key: the kind and the packed public key (pub_bytes of the kind), owned. */
typedef struct dilithium_pub_key_obj {
    uint32_t kind;
    uint8_t *data;
} dilithium_pub_key_obj_t;

/* Raw signature: the packed signature followed by a copy of the signed message (owned), and
 * the length of both together. */
typedef struct dilithium_sig_obj {
    uint32_t kind;
    uint8_t *sig_data;
    uint64_t sig_len;
} dilithium_sig_obj_t;

/* dilithium_params_init zero-fills *params and fills it for kind 0..3. Returns true for those
 * kinds and false for any other (then *params stays zero). */
bool dilithium_params_init(dilithium_params_t *params, uint32_t kind) XOQ_WUR;

/* dilithium_sign_keypair allocates the packed keys of the kind into both objects and fills them.
 * The 32-byte start value is SHA3-256 of the seed when a seed of non-zero size is given, else 32
 * bytes of xoq_random_bytes, so equal seeds give equal key pairs. Returns 0, or -1 for a kind
 * outside 0..3, a failing random source or no memory (both objects then hold no key bytes). */
int dilithium_sign_keypair(dilithium_pub_key_obj_t *pub, dilithium_priv_key_obj_t *priv,
                           uint32_t kind, const void *seed, size_t seed_size) XOQ_WUR;

/* dilithium_sign_sign replaces sig's bytes by a new buffer holding the packed signature of the
 * message followed by a copy of it; signing is deterministic. Returns 0, or 1 when the key's kind
 * is outside 0..3, the key holds no bytes or memory runs out (sig then holds no bytes). */
int dilithium_sign_sign(dilithium_sig_obj_t *sig, const uint8_t *msg, size_t msg_len,
                        const dilithium_priv_key_obj_t *priv) XOQ_WUR;

/* dilithium_sign_verify checks sig against the caller's message and the public key; the copy of
 * the message inside sig must equal it. Returns 0 when it is valid and -1 for any failure. */
int dilithium_sign_verify(const uint8_t *msg, size_t msg_len, const dilithium_sig_obj_t *sig,
                          const dilithium_pub_key_obj_t *pub) XOQ_WUR;

/* Releases (wiping the private bytes) the key bytes of both objects; either may be NULL. The
 * objects themselves stay with the caller. */
void dilithium_keys_delete(dilithium_priv_key_obj_t *priv, dilithium_pub_key_obj_t *pub);
/* Wipes and releases the private key bytes and the object itself. */
void dilithium_private_key_free(dilithium_priv_key_obj_t *priv);
/* Releases the public key bytes; the object stays with the caller. */
void dilithium_public_key_data_free(dilithium_pub_key_obj_t *pub);
/* Releases the raw signature's bytes; the object stays with the caller. */
void dilithium_signature_delete(dilithium_sig_obj_t *sig);

XOQ_END_DECLS

#endif
