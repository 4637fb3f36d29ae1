/* Key generation, public-key extraction and the release of key and signature records. */
#include <stdlib.h>
#include <string.h>

#include "bliss_internal.h"

/* f is drawn again when it is not invertible; four draws fail with negligible probability. */
enum { KEYGEN_TRIES = 4 };

/* Takes the address of the pointer so that it can clear it, which makes a second call do nothing.
   The count is in elements, not bytes; 0 skips the wipe but still frees. */
void bliss_b_secure_free(int32_t **array, size_t count)
{
    if (*array) {
        explicit_bzero(*array, count * sizeof **array);
        free(*array);
        *array = NULL;
    }
}

/* n of a record's kind; 0 for an unknown kind, whose arrays (if any) are then of unknown size
 * and only freed. */
static uint32_t n_of(int32_t kind)
{
    bliss_b_params_t p;
    return bliss_b_params_init(&p, (bliss_kind_t)kind) ? p.n : 0;
}

void bliss_b_private_key_delete(bliss_private_key_t *key)
{
    if (!key) {
        return;
    }
    /* Deletes the arrays but not the record, and needs kind to be set, as the length to wipe comes
       from it alone. */
    const size_t n = n_of(key->kind);
    bliss_b_secure_free(&key->s1, n);
    bliss_b_secure_free(&key->s2, n);
    bliss_b_secure_free(&key->a, n);
}

void bliss_b_public_key_delete(bliss_public_key_t *key)
{
    if (key) {
        free(key->a);
        key->a = NULL;
    }
}

void bliss_b_signature_delete(bliss_signature_t *signature)
{
    if (signature) {
        free(signature->z1);
        free(signature->z2);
        free(signature->c);
        signature->z1 = signature->z2 = NULL;
        signature->c = NULL;
    }
}

/* Places exactly nz1 entries of +-1 and then nz2 of +-2, the rest staying 0. Needs nz1 + nz2 <= n,
   or the loop runs out of free positions and never ends. */
void bliss_b_uniform_poly(int32_t *v, uint32_t n, uint32_t nz1, uint32_t nz2, entropy_t *entropy)
{
    memset(v, 0, n * sizeof *v);
    const uint32_t want[2] = {nz1, nz2};
    for (int32_t size = 1; size <= 2; size++) {
        for (uint32_t placed = 0; placed < want[size - 1];) {
            const uint16_t x = entropy_random_uint16(entropy);
            /* The low bit is the sign and the upper 15 pick the position: with n = 512, x = 1027
               gives 513 % 512 = 1 and a plus. A taken position is drawn again, so the second pass
               cannot overwrite the first. */
            const uint32_t i = (uint32_t)(x >> 1) % n;
            if (v[i] == 0) {
                v[i] = (x & 1u) ? size : -size;
                placed++;
            }
        }
    }
}

/* One try of step 4: f into s1, and a = NTT(-(2g - 1) / f) from t = NTT(2g - 1). False when f
 * is not invertible. */
static bool try_f(const bliss_b_params_t *p, const ntt_state_t *state, bliss_private_key_t *key,
                  const int32_t *t, int32_t *u, entropy_t *entropy)
{
    bliss_b_uniform_poly(key->s1, p->n, p->nz1, p->nz2, entropy);
    if (!bliss_ntt_invert(state, u, key->s1)) {
        return false;
    }
    bliss_ntt_product(state, key->a, t, u);
    bliss_ntt_inverse(state, key->a, key->a);
    bliss_ntt_negate(state, key->a);
    bliss_ntt_forward(state, key->a, key->a);
    return true;
}

int32_t bliss_b_private_key_gen(bliss_private_key_t *key, bliss_kind_t kind, entropy_t *entropy)
{
    bliss_b_params_t p;
    if (!bliss_b_params_init(&p, kind)) {
        return BLISS_B_BAD_KIND;
    }
    /* Set before the allocations, so that the delete on the failure path can find n. The array
       pointers are overwritten unread, so the record must not own any yet. */
    key->kind = (int32_t)kind;
    key->s1 = calloc(p.n, sizeof(int32_t));
    key->s2 = calloc(p.n, sizeof(int32_t));
    key->a = calloc(p.n, sizeof(int32_t));
    ntt_state_t *state = bliss_ntt_state_new(kind);
    int32_t *t = state ? bliss_ntt_new(state) : NULL;
    int32_t *u = state ? bliss_ntt_new(state) : NULL;
    /* Stays the result both when an allocation fails and when all the tries for f do. */
    int32_t rc = BLISS_B_NO_MEM;
    if (key->s1 && key->s2 && key->a && t && u) {
        bliss_b_uniform_poly(key->s2, p.n, p.nz1, p.nz2, entropy);
        for (uint32_t i = 0; i < p.n; i++) {
            key->s2[i] *= 2;
        }
        /* Now s2 = 2g - 1: a constant term of 2 becomes 3 and one of 0 becomes -1, while the other
           coefficients stay even. It is drawn once; a retry replaces only f. */
        key->s2[0] -= 1;
        bliss_ntt_forward(state, t, key->s2);
        for (int tries = 0; tries < KEYGEN_TRIES && rc != BLISS_B_NO_ERROR; tries++) {
            if (try_f(&p, state, key, t, u, entropy)) {
                rc = BLISS_B_NO_ERROR;
            }
        }
    }
    if (state) {
        /* t and u are released through the state, so they go before it. */
        bliss_ntt_delete(state, t);
        bliss_ntt_delete(state, u);
    }
    bliss_ntt_state_delete(state);
    if (rc != BLISS_B_NO_ERROR) {
        bliss_b_private_key_delete(key);
    }
    return rc;
}

int32_t bliss_b_public_key_extract(bliss_public_key_t *pub, const bliss_private_key_t *priv)
{
    bliss_b_params_t p;
    if (!bliss_b_params_init(&p, (bliss_kind_t)priv->kind)) {
        return BLISS_B_BAD_KIND;
    }
    if (!priv->a) {
        return BLISS_B_NO_MEM;
    }
    int32_t *a = malloc(p.n * sizeof *a);
    if (!a) {
        return BLISS_B_NO_MEM;
    }
    /* The public record gets its own copy, so either key can be deleted first. On failure pub is
       left untouched. */
    memcpy(a, priv->a, p.n * sizeof *a);
    pub->kind = priv->kind;
    pub->a = a;
    return BLISS_B_NO_ERROR;
}
