#ifndef XOQ_TESLA_H
#define XOQ_TESLA_H

/* Lattice signatures over R_q = Z_q[x]/(x^n + 1) in five parameter kinds chosen at run time:
 * kinds 0-2 with one public polynomial, kinds 3-4 with k of them. Keys and signatures in memory;
 * their serialised forms live in xoq_enc_sig_tesla.h. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define TESLA_KIND_COUNT 5u
#define TESLA_SEED_BYTES 32u
#define TESLA_C_BYTES 32u

/* One row of the built-in parameter table. sigma, sigma_e and log2_n are carried for reference;
 * no operation reads them. */
typedef struct tesla_param {
    uint32_t kind;
    uint32_t n;
    uint32_t log2_n;
    float sigma;
    float xi;
    uint32_t q;
    uint32_t q_log;
    uint32_t q_inv; /* -q^-1 mod 2^32 */
    uint32_t barr_mult;
    uint32_t barr_div;
    uint32_t b; /* 2^b_bits - 1 */
    uint32_t b_bits;
    uint32_t k; /* public polynomials */
    float sigma_e;
    uint32_t h;     /* non-zero challenge entries */
    uint32_t d;     /* rounded-away bits, also the bits of a packed z */
    uint32_t gen_a; /* XOF blocks first drawn for the public polynomials */
    uint32_t l_e;
    uint32_t rejection;
    uint32_t l_s;
    uint32_t u;
    uint32_t r2_invn;
    uint32_t sig_bytes;
    uint32_t sk_bytes;
    uint32_t pk_bytes;
} tesla_param_t;

/* Private key: the kind and its secret key bytes (sk_bytes of the kind), owned. */
typedef struct tesla_private_key {
    uint32_t kind;
    uint8_t *data;
} tesla_private_key_t;

/* Public key: the kind and its public key bytes (pk_bytes of the kind), owned. */
typedef struct tesla_public_key {
    uint32_t kind;
    uint8_t *data;
} tesla_public_key_t;

/* Signature: the kind, the packed signature (owned) and its length. */
typedef struct tesla_signature {
    uint32_t kind;
    uint8_t *sig_data;
    uint64_t sig_len;
} tesla_signature_t;

/* tesla_params_init fills *params with the row of kind 0..4 and returns true; any other kind
 * gives false and a zeroed record. */
bool tesla_params_init(tesla_param_t *params, uint32_t kind) XOQ_WUR;

/* tesla_sign_keypair allocates and fills the key bytes of the kind into both records. The
 * 32-byte start value is SHA3-256 of the seed when a seed of non-zero length is given, else 32
 * bytes of xoq_random_bytes, so equal seeds give equal key pairs. Returns 0, or -1 for an unknown
 * kind, a missing private record, a failing random source or no memory (both records then hold
 * no bytes). */
int tesla_sign_keypair(tesla_public_key_t *pub, tesla_private_key_t *priv, uint32_t kind,
                       const void *seed, size_t seed_len) XOQ_WUR;

/* tesla_sign_sign replaces sig's bytes by a new buffer holding the signature of the message;
 * 32 bytes of xoq_random_bytes enter its randomness. Returns 0, or 1 when the key's kind is
 * unknown, the key holds no bytes, the random source fails or memory runs out (sig then holds no
 * bytes). */
int tesla_sign_sign(tesla_signature_t *sig, const uint8_t *msg, size_t msg_len,
                    const tesla_private_key_t *priv) XOQ_WUR;

/* tesla_sign_verify checks sig over the message against the public key. Returns 0 when valid;
 * -1 for an unknown kind, kinds of signature and key that differ, missing bytes or a signature
 * whose length is not the kind's; -2 when z lies out of range; -3 when the challenge does not
 * match; -4 when memory runs out. */
int tesla_sign_verify(const tesla_signature_t *sig, const uint8_t *msg, size_t msg_len,
                      const tesla_public_key_t *pub) XOQ_WUR;

/* Clears both records (either may be NULL) to kind 0 and no bytes. */
void tesla_keys_init(tesla_private_key_t *priv, tesla_public_key_t *pub);
/* Releases the key bytes of both records (the private ones wiped first); either may be NULL.
 * The records themselves stay with the caller. */
void tesla_keys_delete(tesla_private_key_t *priv, tesla_public_key_t *pub);
/* Wipes and releases the private key bytes and the record itself. */
void tesla_private_key_free(tesla_private_key_t *priv);
/* Releases the public key bytes and the record itself. */
void tesla_public_key_free(tesla_public_key_t *pub);
/* Releases the signature's bytes; the record stays with the caller. */
void tesla_signature_delete(tesla_signature_t *sig);

XOQ_END_DECLS

#endif
