/* Coefficient-wise polynomial operations. */
#include "dil_poly.h"

/* Applies the scalar reductions and plain arithmetic to each coefficient in turn. Addition,
   subtraction and shifting don't reduce, so callers must track the growing bounds and freeze
   before canonical values are needed. */
void xoq_dil_poly_freeze(dil_poly *p)
{
    for (unsigned i = 0; i < DIL_N; ++i) {
        p->coeffs[i] = xoq_dil_freeze(p->coeffs[i]);
    }
}

void xoq_dil_poly_add(dil_poly *c, const dil_poly *a, const dil_poly *b)
{
    for (unsigned i = 0; i < DIL_N; ++i) {
        c->coeffs[i] = a->coeffs[i] + b->coeffs[i];
    }
}

void xoq_dil_poly_sub(dil_poly *c, const dil_poly *a, const dil_poly *b)
{
    for (unsigned i = 0; i < DIL_N; ++i) {
        /* The added 2q keeps the result from wrapping below zero. */
        c->coeffs[i] = a->coeffs[i] + 2 * DIL_Q - b->coeffs[i];
    }
}

void xoq_dil_poly_shiftl(dil_poly *p, unsigned bits)
{
    for (unsigned i = 0; i < DIL_N; ++i) {
        p->coeffs[i] <<= bits;
    }
}

void xoq_dil_poly_pointwise(dil_poly *c, const dil_poly *a, const dil_poly *b)
{
    for (unsigned i = 0; i < DIL_N; ++i) {
        c->coeffs[i] = xoq_dil_montgomery_reduce((uint64_t)a->coeffs[i] * b->coeffs[i]);
    }
}

void xoq_dil_poly_pointwise_acc(dil_poly *c, const dil_poly *a, const dil_poly *b, unsigned count)
{
    for (unsigned i = 0; i < DIL_N; ++i) {
        uint32_t sum = 0;
        for (unsigned j = 0; j < count; ++j) {
            /* Each term is below 2q, so five of them stay under 10q, far from overflow, and one
               reduction at the end is enough. */
            sum += xoq_dil_montgomery_reduce((uint64_t)a[j].coeffs[i] * b[j].coeffs[i]);
        }
        c->coeffs[i] = xoq_dil_reduce32(sum);
    }
}

int xoq_dil_poly_chknorm(const dil_poly *p, uint32_t bound)
{
    /* Which coefficient fails may show; its sign must not, hence no branch on it. */
    for (unsigned i = 0; i < DIL_N; ++i) {
        int32_t t = (int32_t)((DIL_Q - 1) / 2) - (int32_t)p->coeffs[i];
        /* Folds a negative t to -t - 1, so that the next line yields the absolute value: both 5
           and q - 5 end as 5. */
        t ^= t >> 31;
        t = (int32_t)((DIL_Q - 1) / 2) - t;
        if ((uint32_t)t >= bound) {
            return 1;
        }
    }
    return 0;
}
