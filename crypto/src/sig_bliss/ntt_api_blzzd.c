/* NTT states and vectors, and the operations the scheme builds from the transform. */
#include <stdlib.h>
#include <string.h>

#include "bliss_internal.h"

/* Wraps the transform in states and vectors and builds ring multiplication and inversion on it. A
   state borrows the shared w and r tables of its kind, so deleting it frees the struct alone, and
   a vector has to be deleted with a state of the same n. */
ntt_state_t *bliss_ntt_state_new(bliss_kind_t kind)
{
    bliss_b_params_t p;
    if (!bliss_b_params_init(&p, kind)) {
        return NULL;
    }
    ntt_state_t *state = malloc(sizeof *state);
    if (state) {
        state->q = (int32_t)p.q;
        state->n = p.n;
        state->w = p.w;
        state->r = p.r;
    }
    return state;
}

void bliss_ntt_state_delete(ntt_state_t *state)
{
    free(state);
}

int32_t *bliss_ntt_new(const ntt_state_t *state)
{
    return calloc(state->n, sizeof(int32_t));
}

void bliss_ntt_delete(const ntt_state_t *state, int32_t *v)
{
    if (v) {
        explicit_bzero(v, state->n * sizeof *v);
        free(v);
    }
}

static int32_t pow_mod(int32_t base, int32_t e, int32_t q)
{
    int64_t result = 1, b = base;
    while (e > 0) {
        if (e & 1) {
            result = result * b % q;
        }
        b = b * b % q;
        e >>= 1;
    }
    return (int32_t)result;
}

/* The result stays in the transform domain. A zero there has no inverse, so false is returned with
   out holding the transform of f; other values are raised to q - 2, their inverse modulo the prime
   q. */
bool bliss_ntt_invert(const ntt_state_t *state, int32_t *out, const int32_t *f)
{
    bliss_ntt_forward(state, out, f);
    for (uint32_t i = 0; i < state->n; i++) {
        if (out[i] == 0) {
            return false;
        }
    }
    for (uint32_t i = 0; i < state->n; i++) {
        out[i] = pow_mod(out[i], state->q - 2, state->q);
    }
    return true;
}

/* out must not be the same array as a, because the forward transform overwrites out before a is
   read. */
void bliss_ntt_multiply(const ntt_state_t *state, int32_t *out, const int32_t *y, const int32_t *a)
{
    bliss_ntt_forward(state, out, y);
    bliss_ntt_product(state, out, out, a);
    bliss_ntt_inverse(state, out, out);
}
