/* The three parameter kinds and their public matrices. */
#include <stdlib.h>
#include <string.h>

#include "ringct20_internal.h"

/* clang-format off */
static const struct {
    /* A kind's A and H blocks hold m - 1 rows each. Kind 0 has m = 6, so A takes rows 23 to 27 and
       H rows 51 to 55, the end of the 56-row table. */
    int32_t m;
    size_t a_first, h_first; /* rows of xoq_ringct20_matrices */
} kinds[RINGCT20_KIND_COUNT] = {
    { 6, 23, 51 },
    { 10, 14, 42 },
    { 15, 0, 28 },
};
/* clang-format on */

static ringct20_poly_t *unpack_rows(size_t first, size_t count)
{
    /* NULL on no memory; the loop condition then skips the unpacking. */
    ringct20_poly_t *v = calloc(count, sizeof *v);
    for (size_t j = 0; v && j < count; j++) {
        xoq_ringct20_poly_unpack(&v[j], xoq_ringct20_matrices[first + j]);
    }
    return v;
}

int32_t xoq_ringct20_kind_m(uint32_t kind)
{
    return kind < RINGCT20_KIND_COUNT ? kinds[kind].m : 0;
}

bool ringct20_params_init(ringct20_params_t *p, uint32_t kind)
{
    if (!p) {
        return false;
    }
    /* Cleared before the kind is checked, so ringct20_params_free may run on p even after a
       refused kind. */
    memset(p, 0, sizeof *p);
    if (kind >= RINGCT20_KIND_COUNT) {
        return false;
    }
    const int32_t m = kinds[kind].m;
    p->kind = kind;
    p->m = m;
    p->secret_count = m - 1;
    p->w = RINGCT20_RING_SIZE;
    p->poly_bytes = RINGCT20_POLY_BYTES;
    p->unpacked_bytes = RINGCT20_UNPACKED_BYTES;
    p->pk_bytes = RINGCT20_POLY_BYTES;
    p->sk_bytes = xoq_ringct20_sk_bytes(kind);
    p->sig_bytes = xoq_ringct20_sig_bytes(kind);
    p->A = unpack_rows(kinds[kind].a_first, (size_t)(m - 1));
    p->H = unpack_rows(kinds[kind].h_first, (size_t)(m - 1));
    /* One of the two may have been allocated; the free releases it and clears p again. */
    if (!p->A || !p->H) {
        ringct20_params_free(p);
        return false;
    }
    return true;
}

void ringct20_params_free(ringct20_params_t *p)
{
    if (!p) {
        return;
    }
    free(p->A);
    free(p->H);
    /* Clearing the pointers makes a second call harmless. */
    memset(p, 0, sizeof *p);
}
