#ifndef XOQ_PICNIC_H
#define XOQ_PICNIC_H

/* Picnic signatures (version 1.0, no salt): a ZKB++ proof of knowledge of a LowMC key, made
 * non-interactive by Fiat-Shamir (odd parameter sets) or by Unruh (even ones), on bare key
 * records. The key object adapter lives in xoq_enc_sig_picnic.h, LowMC in xoq_lowmc.h.
 *
 * Bit i of any byte string here is bit 7 - (i mod 8) of byte i / 8 (most significant first).
 * Signing is deterministic; randomness is drawn only by key generation without a seed. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define PICNIC_PARAM_SET_COUNT 6u
#define PICNIC_MAX_STATE_BYTES 32u
#define PICNIC_PUBLIC_RECORD_SIZE 68u
#define PICNIC_PRIVATE_RECORD_SIZE 104u
/* The largest signature of any set, also what an unknown set is sized at. */
#define PICNIC_MAX_SIGNATURE_SIZE 209474u

/* The working form of a parameter set (see get_param_set). */
typedef struct picnic_param_record {
    uint32_t lowmc_rounds;      /* r */
    uint32_t sboxes;            /* m, S-boxes per round */
    uint32_t state_bits;        /* n */
    uint32_t state_bytes;       /* n / 8 */
    uint32_t state_words;       /* n / 32 */
    uint32_t and_bytes;         /* bytes for the 3 m r AND-gate bits of one player */
    uint32_t unruh_short_bytes; /* Unruh G without input share: seed + AND bytes; 0 for FS */
    uint32_t unruh_long_bytes;  /* Unruh G with input share: + state bytes; 0 for FS */
    uint32_t proof_rounds;      /* T */
    uint32_t seed_bytes;
    uint32_t digest_bytes;
    uint32_t transform; /* 0 Fiat-Shamir, 1 Unruh */
} picnic_param_record;

/* In memory the records are plain little-endian bytes: the key framework copies them as such. */
typedef struct picnic_public_key_record {
    uint32_t params;
    uint8_t plaintext[PICNIC_MAX_STATE_BYTES];  /* first state bytes meaningful, rest zero */
    uint8_t ciphertext[PICNIC_MAX_STATE_BYTES]; /* LowMC of the plaintext under the key */
} picnic_public_key_record;

typedef struct picnic_private_key_record {
    uint32_t params;
    uint8_t data[PICNIC_MAX_STATE_BYTES]; /* the LowMC key */
    picnic_public_key_record pk;
} picnic_private_key_record;

/* One simulated player of one proof round. */
typedef struct xoq_picnic_view {
    uint32_t *input_share;  /* state words */
    uint8_t *transcript;    /* AND-transcript bytes, one bit per AND gate */
    uint32_t *output_share; /* state words */
} xoq_picnic_view_t;

/* What a signature opens of one proof round: two seeds, the third player's commitment (and for
 * Unruh its G value), the transcript of the second opened view and, for challenges 1 and 2,
 * player 2's input share. */
typedef struct xoq_picnic_proof {
    uint8_t *seed1;
    uint8_t *seed2;
    uint32_t *input_share;
    uint8_t *transcript;
    uint8_t *commitment;
    uint8_t *unruh_g; /* Unruh only: room for the long length */
} xoq_picnic_proof_t;

/* The in-memory signature: T proofs and the challenge bits (two per round). */
typedef struct xoq_picnic_signature {
    xoq_picnic_proof_t *proofs;
    uint8_t *challenge_bits;
} xoq_picnic_signature_t;

/* get_param_set fills *params for set 1 to 6 and returns 0; any other number writes a message
 * to the standard error stream and returns -1. */
int get_param_set(uint32_t param_set, picnic_param_record *params) XOQ_WUR;

/* picnic_param_set_name returns the set's constant name, "Unknown parameter set" for others. */
const char *picnic_param_set_name(uint32_t param_set);

/* picnic_signature_size returns the longest serialised signature of the set (209474 for an
 * unknown set). */
size_t picnic_signature_size(uint32_t param_set);

/* picnic_public_key_bytes_size returns 1 + 2 state bytes for the record's set, 0 for an unknown
 * set or NULL. */
size_t picnic_public_key_bytes_size(const picnic_public_key_record *pk);

/* picnic_keygen makes a key pair of the set into both records. With a seed (non-NULL, non-empty)
 * the key and the plaintext are derived from it (L3 sets cannot be seeded: -1); without one they
 * come from xoq_random_bytes. Returns 0, or -1 (unknown set, random failure, NULL record). */
int picnic_keygen(picnic_private_key_record *sk, picnic_public_key_record *pk, uint32_t param_set,
                  const uint8_t *seed, size_t seed_len) XOQ_WUR;

/* picnic_validate_keypair returns 0 when the records hold the same valid set and the private key
 * turns the public plaintext into the public ciphertext, -1 otherwise. */
int picnic_validate_keypair(const picnic_private_key_record *sk,
                            const picnic_public_key_record *pk) XOQ_WUR;

/* picnic_sign_message signs msg into sig of *sig_len bytes; returns 0 with the length written to
 * *sig_len, or -1 (unknown set, buffer shorter than picnic_signature_size, failure). */
int picnic_sign_message(const picnic_private_key_record *sk, const uint8_t *msg, size_t msg_len,
                        uint8_t *sig, size_t *sig_len) XOQ_WUR;

/* picnic_verify_message returns 0 when sig (bytes beyond what it needs are ignored) is a valid
 * signature of msg under pk, -1 otherwise. */
int picnic_verify_message(const picnic_public_key_record *pk, const uint8_t *msg, size_t msg_len,
                          const uint8_t *sig, size_t sig_len) XOQ_WUR;

/* Byte forms: public = set byte | ciphertext | plaintext; private = set byte | key | ciphertext |
 * plaintext (state bytes each). The writers return the bytes written, or -1 for NULL, an unknown
 * set or a short buffer. The readers return 0, or -1 for NULL, an empty input, a set byte outside
 * 1..6 or an input shorter than the form. */
int picnic_public_key_to_bytes(const picnic_public_key_record *key, uint8_t *buf,
                               size_t buf_len) XOQ_WUR;
int picnic_private_key_to_bytes(const picnic_private_key_record *key, uint8_t *buf,
                                size_t buf_len) XOQ_WUR;
int picnic_public_key_from_bytes(picnic_public_key_record *key, const uint8_t *buf,
                                 size_t buf_len) XOQ_WUR;
int picnic_private_key_from_bytes(picnic_private_key_record *key, const uint8_t *buf,
                                  size_t buf_len) XOQ_WUR;

/* picnic_keys_free wipes and frees two heap records (either may be NULL). */
void picnic_keys_free(picnic_private_key_record *sk, picnic_public_key_record *pk);

/* picnic_alloc_proofs allocates the proofs and challenge bits of sig (zeroed) and returns 0, or
 * -1 without memory (nothing is then held). picnic_free_signature wipes and releases them. */
int picnic_alloc_proofs(xoq_picnic_signature_t *sig, const picnic_param_record *params) XOQ_WUR;
void picnic_free_signature(xoq_picnic_signature_t *sig, const picnic_param_record *params);

/* picnic_sign fills the allocated sig for msg from the private key, the public ciphertext and
 * plaintext (state bytes each). Returns 0, or 1 when a random tape or a hash cannot be made or
 * memory runs out. */
int picnic_sign(const uint32_t *key, const uint32_t *ciphertext, const uint32_t *plaintext,
                const uint8_t *msg, size_t msg_len, xoq_picnic_signature_t *sig,
                const picnic_param_record *params) XOQ_WUR;

/* picnic_verify returns 0 when sig is a valid proof for msg under the ciphertext and plaintext,
 * non-zero otherwise (a challenge value of 3 included). */
int picnic_verify(const xoq_picnic_signature_t *sig, const uint32_t *ciphertext,
                  const uint32_t *plaintext, const uint8_t *msg, size_t msg_len,
                  const picnic_param_record *params) XOQ_WUR;

/* picnic_serialize_signature writes sig and returns the bytes written, or -1 when buf_len is
 * below the challenge bytes + T (2 seed + state + AND + digest bytes) (+ T short G for Unruh). */
int picnic_serialize_signature(const xoq_picnic_signature_t *sig, uint8_t *buf, size_t buf_len,
                               const picnic_param_record *params) XOQ_WUR;

/* picnic_deserialize_signature reads the allocated sig from buf: 0, or 1 when buf is shorter than
 * its challenges call for. Bytes beyond are ignored. */
int picnic_deserialize_signature(xoq_picnic_signature_t *sig, const uint8_t *buf, size_t buf_len,
                                 const picnic_param_record *params) XOQ_WUR;

XOQ_END_DECLS

#endif
