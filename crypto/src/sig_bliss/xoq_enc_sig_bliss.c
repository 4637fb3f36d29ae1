/* The SIG_BLISS row of the key-type table. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_bliss.h"
#include "xoq_enc_sig_pair.h"
#include "xoq_keccak.h"
#include "xoq_log.h"
#include "xoq_random.h"

/* Connects the signature scheme to the generic key type. Signing and key generation each seed a
   pool of their own, pass it to the scheme and wipe it afterwards; verification needs no
   randomness. Keys and signatures travel as C records whose pointers lead to the coefficient
   arrays, so copying the bytes of a record does not copy its contents. */
#define LOG_TAG "xoq_enc_sig_bliss"

/* Callers hand over these records as untyped memory with a size, so a change of layout has to stop
   the build here. */
_Static_assert(sizeof(bliss_signature_t) == XOQ_ENC_SIG_BLISS_SIGN_SIZE, "signature record");
_Static_assert(sizeof(bliss_private_key_t) == 32, "private key record");
_Static_assert(sizeof(bliss_public_key_t) == 16, "public key record");

/* Returns -1 for a refused argument or failed random source, otherwise the code of bliss_b_sign.
   On success sig holds pointers to newly allocated arrays. */
int xoq_enc_sig_bliss_sign(xoq_enc_key_t *key, const void *msg, size_t msg_size, void *sig,
                           size_t sig_size)
{
    if (sig_size < XOQ_ENC_SIG_BLISS_SIGN_SIZE) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "bad signature size");
        return -1;
    }
    if (!key || !key->priv || !sig) {
        return -1;
    }
    uint8_t seed[BLISS_SEED_BYTES];
    /* Each signature needs a fresh seed: the same y1 and y2 under two different challenges would
       let the secret be worked out from the two results. */
    if (xoq_random_bytes(seed, sizeof seed) != 0) {
        return -1;
    }
    entropy_t pool;
    bliss_b_entropy_init(&pool, seed);
    explicit_bzero(seed, sizeof seed);
    int32_t rc = bliss_b_sign(sig, key->priv, msg, msg_size, &pool);
    xoq_bliss_entropy_wipe(&pool);
    return rc;
}

int xoq_enc_sig_bliss_verify(xoq_enc_key_t *key, const void *msg, size_t msg_size, void *sig,
                             size_t sig_size)
{
    if (sig_size < XOQ_ENC_SIG_BLISS_SIGN_SIZE) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "bad signature size");
        return -1;
    }
    if (!key || !key->pub || !sig) {
        return -1;
    }
    /* Failure codes of the scheme pass through unchanged, so compare with BLISS_B_NO_ERROR and not
       with -1. */
    return bliss_b_verify(sig, key->pub, msg, msg_size);
}

int xoq_enc_sig_bliss_make_public_key(xoq_enc_key_t *key, void *out)
{
    if (!key || !key->priv || !out ||
        bliss_b_public_key_extract(out, key->priv) != BLISS_B_NO_ERROR) {
        xoq_log_write(LOG_TAG, XOQ_LOG_FATAL, "Can't extract public key from the private one");
        return -1;
    }
    return 0;
}

/* Counts the record alone, without the array its pointer leads to. */
size_t xoq_enc_sig_bliss_public_key_size(xoq_enc_key_t *key)
{
    (void)key;
    return sizeof(bliss_public_key_t);
}

/* The sign and verify operations are not put into the key's exchange fields: their types
 * differ, and a caller of those fields would call them through the wrong type. */
xoq_enc_key_t *xoq_enc_sig_bliss_key_new(xoq_enc_key_t *key)
{
    key->type = XOQ_ENC_KEY_TYPE_SIG_BLISS;
    key->enc = NULL;
    return key;
}

static void drop_records(xoq_enc_key_t *key)
{
    xoq_enc_sig_bliss_free_private_key(key->priv);
    xoq_enc_sig_bliss_free_public_key(key->pub);
    xoq_enc_sig_forget_pair(key);
}

/* The pool seed: SHA3-512 of the caller's seed, or 64 random bytes. */
static bool pool_seed(uint8_t out[BLISS_SEED_BYTES], const void *seed, size_t seed_size)
{
    /* A NULL or empty seed selects random bytes; the same nonempty seed leads to the same pool. */
    if (seed && seed_size) {
        return keccak_sha3_512(out, seed, seed_size) == 0;
    }
    return xoq_random_bytes(out, BLISS_SEED_BYTES) == 0;
}

void xoq_enc_sig_bliss_key_new_generate(xoq_enc_key_t *key, const void *kex, size_t kex_size,
                                        const void *seed, size_t seed_size, size_t key_size)
{
    (void)kex;
    (void)kex_size;
    (void)key_size;
    /* The old pair goes first, so a failed generation does not leave it in place. */
    drop_records(key);
    bliss_private_key_t *priv = calloc(1, sizeof *priv);
    bliss_public_key_t *pub = calloc(1, sizeof *pub);
    uint8_t start[BLISS_SEED_BYTES];
    entropy_t pool;
    /* The seed is made only once both records exist, and the pool is touched only if that worked. */
    bool generated = priv && pub && pool_seed(start, seed, seed_size);
    if (generated) {
        bliss_b_entropy_init(&pool, start);
        generated = bliss_b_private_key_gen(priv, XOQ_ENC_SIG_BLISS_GENERATE_KIND, &pool) == 0 &&
                    bliss_b_public_key_extract(pub, priv) == 0;
        xoq_bliss_entropy_wipe(&pool);
    }
    /* Runs on the failure path too, where start may already hold seed bytes. */
    explicit_bzero(start, sizeof start);
    if (!generated) {
        bliss_b_private_key_delete(priv);
        bliss_b_public_key_delete(pub);
    }
    xoq_enc_sig_keep_pair(key, generated, priv, sizeof *priv, pub, sizeof *pub, LOG_TAG);
}

void xoq_enc_sig_bliss_key_delete(xoq_enc_key_t *key)
{
    bliss_b_private_key_delete(key->priv);
    bliss_b_public_key_delete(key->pub);
}
