/* Key pairs on bare records: generation, the pair check, the byte forms, and signing and
 * verifying whole messages. */
#include <stdlib.h>
#include <string.h>

#include "picnic_bits.h"
#include "xoq_keccak.h"
#include "xoq_lowmc.h"
#include "xoq_picnic.h"
#include "xoq_random.h"

/* Room for the largest state, so that one buffer size serves every parameter set. */
#define WORDS (PICNIC_MAX_STATE_BYTES / 4)

static void to_words(uint32_t out[WORDS], const uint8_t *bytes, uint32_t n)
{
    /* Smaller states leave the tail words zero. The bytes are copied without reordering because
       picnic_bits.h reads state bits through the bytes, and the copy gives word alignment that a
       byte array need not have. */
    memset(out, 0, WORDS * sizeof(uint32_t));
    memcpy(out, bytes, n);
}

/* A seed gives the key and the plaintext as two halves of one XOF output. Both from one hash
 * of the seed would make the key equal to the public plaintext. */
static int derive_from_seed(picnic_private_key_record *sk, picnic_public_key_record *pk,
                            const picnic_param_record *p, const uint8_t *seed, size_t seed_len)
{
    uint8_t out[2 * PICNIC_MAX_STATE_BYTES];
    const uint32_t n = p->state_bytes;
    if (n == 16) {
        (void)keccak_shake128(out, 2 * n, seed, seed_len);
    } else if (n == 32) {
        (void)keccak_shake256(out, 2 * n, seed, seed_len);
    } else {
        return -1; /* the 192-bit sets have never been made from seeds */
    }
    /* For a 16-byte state, output bytes 0 to 15 become the key and 16 to 31 the plaintext. */
    memcpy(sk->data, out, n);
    memcpy(pk->plaintext, out + n, n);
    explicit_bzero(out, sizeof out);
    return 0;
}

/* Fills both records, with a copy of the public key inside the private one. A bad argument leaves
   both untouched; a later failure wipes sk, while pk keeps what was written so far. */
int picnic_keygen(picnic_private_key_record *sk, picnic_public_key_record *pk, uint32_t param_set,
                  const uint8_t *seed, size_t seed_len)
{
    picnic_param_record p;
    if (!sk || !pk || get_param_set(param_set, &p) != 0) {
        return -1;
    }
    memset(sk, 0, sizeof *sk);
    memset(pk, 0, sizeof *pk);
    sk->params = pk->params = param_set;
    int rc;
    /* A null or empty seed selects the random generator, which draws key and plaintext separately. */
    if (seed && seed_len) {
        rc = derive_from_seed(sk, pk, &p, seed, seed_len);
    } else {
        rc = xoq_random_bytes(sk->data, p.state_bytes) != 0 ||
                     xoq_random_bytes(pk->plaintext, p.state_bytes) != 0
                 ? -1
                 : 0;
    }
    uint32_t key[WORDS], plain[WORDS], cipher[WORDS];
    to_words(key, sk->data, p.state_bytes);
    to_words(plain, pk->plaintext, p.state_bytes);
    if (rc == 0) {
        rc = lowmc_encrypt(plain, cipher, key, &p);
    }
    if (rc == 0) {
        memcpy(pk->ciphertext, cipher, p.state_bytes);
        /* Copied only once the ciphertext is in place, because picnic_sign_message takes
           ciphertext and plaintext from this inner copy. */
        sk->pk = *pk;
    } else {
        explicit_bzero(sk, sizeof *sk);
    }
    explicit_bzero(key, sizeof key);
    return rc;
}

/* Encrypts the plaintext again under the private key and compares the result with the ciphertext
   of the pk argument; the copy inside sk takes no part. */
int picnic_validate_keypair(const picnic_private_key_record *sk, const picnic_public_key_record *pk)
{
    picnic_param_record p;
    /* The range is tested before get_param_set, which would print an error to stderr for an
       unknown set. */
    if (!sk || !pk || pk->params < 1 || pk->params > PICNIC_PARAM_SET_COUNT ||
        sk->params != pk->params || get_param_set(pk->params, &p) != 0) {
        return -1;
    }
    uint32_t key[WORDS], plain[WORDS], cipher[WORDS];
    to_words(key, sk->data, p.state_bytes);
    to_words(plain, pk->plaintext, p.state_bytes);
    int rc = lowmc_encrypt(plain, cipher, key, &p);
    /* Wiped before the result is looked at, so that both returns below are covered. */
    explicit_bzero(key, sizeof key);
    if (rc != 0 || memcmp(cipher, pk->ciphertext, p.state_bytes) != 0) {
        return -1;
    }
    return 0;
}

/* On entry *sig_len is the capacity of sig, on success it becomes the length written; a failure
   leaves it unchanged. A null msg is accepted only with length 0. */
int picnic_sign_message(const picnic_private_key_record *sk, const uint8_t *msg, size_t msg_len,
                        uint8_t *sig, size_t *sig_len)
{
    picnic_param_record p;
    if (!sk || !sig || !sig_len || (!msg && msg_len) || get_param_set(sk->params, &p) != 0) {
        return -1;
    }
    uint32_t key[WORDS], plain[WORDS], cipher[WORDS];
    to_words(key, sk->data, p.state_bytes);
    to_words(plain, sk->pk.plaintext, p.state_bytes);
    to_words(cipher, sk->pk.ciphertext, p.state_bytes);
    xoq_picnic_signature_t s;
    /* Stays negative if allocation or signing fails, so the one test below covers these and a
       failed serialization. */
    int n = -1;
    if (picnic_alloc_proofs(&s, &p) == 0) {
        if (picnic_sign(key, cipher, plain, msg, msg_len, &s, &p) == 0) {
            n = picnic_serialize_signature(&s, sig, *sig_len, &p);
        }
        picnic_free_signature(&s, &p);
    }
    explicit_bzero(key, sizeof key);
    if (n < 0) {
        return -1;
    }
    *sig_len = (size_t)n;
    return 0;
}

int picnic_verify_message(const picnic_public_key_record *pk, const uint8_t *msg, size_t msg_len,
                          const uint8_t *sig, size_t sig_len)
{
    picnic_param_record p;
    if (!pk || !sig || (!msg && msg_len) || get_param_set(pk->params, &p) != 0) {
        return -1;
    }
    uint32_t plain[WORDS], cipher[WORDS];
    to_words(plain, pk->plaintext, p.state_bytes);
    to_words(cipher, pk->ciphertext, p.state_bytes);
    xoq_picnic_signature_t s;
    if (picnic_alloc_proofs(&s, &p) != 0) {
        return -1;
    }
    /* The order matters: picnic_verify reads the challenge and proofs that deserialization fills
       in, so it runs only after that has succeeded. */
    int rc = picnic_deserialize_signature(&s, sig, sig_len, &p) == 0 &&
                     picnic_verify(&s, cipher, plain, msg, msg_len, &p) == 0
                 ? 0
                 : -1;
    picnic_free_signature(&s, &p);
    return rc;
}

size_t picnic_public_key_bytes_size(const picnic_public_key_record *pk)
{
    picnic_param_record p;
    if (!pk || pk->params < 1 || pk->params > PICNIC_PARAM_SET_COUNT ||
        get_param_set(pk->params, &p) != 0) {
        return 0;
    }
    /* One set byte, the ciphertext and the plaintext: 33, 49 or 65 bytes for states of 16, 24 or
       32 bytes. */
    return 1 + 2 * (size_t)p.state_bytes;
}

/* The state bytes of a set byte 1 to 6, 0 for any other. */
static uint32_t state_bytes_of(uint32_t param_set)
{
    picnic_param_record p;
    if (param_set < 1 || param_set > PICNIC_PARAM_SET_COUNT || get_param_set(param_set, &p) != 0) {
        return 0;
    }
    return p.state_bytes;
}

int picnic_public_key_to_bytes(const picnic_public_key_record *key, uint8_t *buf, size_t buf_len)
{
    /* A null key and an unknown set both give 0 here, so the next test rejects them together. */
    const uint32_t n = key ? state_bytes_of(key->params) : 0;
    if (!buf || n == 0 || buf_len < 1 + 2 * (size_t)n) {
        return -1;
    }
    buf[0] = (uint8_t)key->params;
    memcpy(buf + 1, key->ciphertext, n);
    memcpy(buf + 1 + n, key->plaintext, n);
    return (int)(1 + 2 * n);
}

int picnic_private_key_to_bytes(const picnic_private_key_record *key, uint8_t *buf, size_t buf_len)
{
    const uint32_t n = key ? state_bytes_of(key->params) : 0;
    if (!buf || n == 0 || buf_len < 1 + 3 * (size_t)n) {
        return -1;
    }
    /* Layout: set byte, private key, ciphertext, plaintext. What follows the private key is
       ordered as in the public form, which makes 49, 73 or 97 bytes in all. */
    buf[0] = (uint8_t)key->params;
    memcpy(buf + 1, key->data, n);
    memcpy(buf + 1 + n, key->pk.ciphertext, n);
    memcpy(buf + 1 + 2 * n, key->pk.plaintext, n);
    return (int)(1 + 3 * n);
}

int picnic_public_key_from_bytes(picnic_public_key_record *key, const uint8_t *buf, size_t buf_len)
{
    /* The set byte decides how many bytes are needed; an empty buffer gives 0 without being read.
       Bytes beyond the needed length are ignored. */
    const uint32_t n = buf && buf_len ? state_bytes_of(buf[0]) : 0;
    if (!key || n == 0 || buf_len < 1 + 2 * (size_t)n) {
        return -1;
    }
    key->params = buf[0];
    /* Clears the whole arrays, since a smaller state would otherwise leave old bytes behind its n. */
    memset(key->ciphertext, 0, sizeof key->ciphertext);
    memset(key->plaintext, 0, sizeof key->plaintext);
    memcpy(key->ciphertext, buf + 1, n);
    memcpy(key->plaintext, buf + 1 + n, n);
    return 0;
}

/* Rebuilds the inner public key too, so the record can sign on its own. Whether the parts belong
   together is not tested here; picnic_validate_keypair does that. */
int picnic_private_key_from_bytes(picnic_private_key_record *key, const uint8_t *buf,
                                  size_t buf_len)
{
    const uint32_t n = buf && buf_len ? state_bytes_of(buf[0]) : 0;
    if (!key || n == 0 || buf_len < 1 + 3 * (size_t)n) {
        return -1;
    }
    memset(key, 0, sizeof *key);
    key->params = key->pk.params = buf[0];
    memcpy(key->data, buf + 1, n);
    memcpy(key->pk.ciphertext, buf + 1 + n, n);
    memcpy(key->pk.plaintext, buf + 1 + 2 * n, n);
    return 0;
}

/* Both records must come from the heap, and either may be null. The wipe uses explicit_bzero
   because a plain memset just before free may be optimized away. */
void picnic_keys_free(picnic_private_key_record *sk, picnic_public_key_record *pk)
{
    if (sk) {
        explicit_bzero(sk, sizeof *sk);
        free(sk);
    }
    if (pk) {
        explicit_bzero(pk, sizeof *pk);
        free(pk);
    }
}
