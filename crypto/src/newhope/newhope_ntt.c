/* The number-theoretic transforms. Both directions run the same butterfly network (lower
 * output a + b, upper output W * (a - b)) over ten levels; the forward one first scales by the
 * powers of gamma, which turns the cyclic transform into the negacyclic one of Z_q[X]/(X^n + 1),
 * and the inverse one undoes that scaling (and the factor n) at the end. Reductions are lazy:
 * the sums of every even level stay unreduced. The Montgomery outputs feeding them stay below
 * 1.5q here (products of 14-bit values by values below q + 2^14), so those sums stay below 3q,
 * the offset the next level adds before it subtracts. */
#include "newhope_poly.h"

static unsigned bit_reverse10(unsigned i)
{
    unsigned r = 0;
    for (unsigned b = 0; b < 10; b++) {
        r |= ((i >> b) & 1u) << (9 - b);
    }
    return r;
}

static void bitrev_vector(uint16_t *a)
{
    for (unsigned i = 0; i < NEWHOPE_N; i++) {
        const unsigned r = bit_reverse10(i);
        if (i < r) {
            const uint16_t t = a[i];
            a[i] = a[r];
            a[r] = t;
        }
    }
}

static void mul_coefficients(uint16_t *a, const uint16_t *factors)
{
    for (unsigned i = 0; i < NEWHOPE_N; i++) {
        a[i] = newhope_montgomery_reduce((uint32_t)a[i] * factors[i]);
    }
}

/* One level of butterflies at the given distance: block m (of 2 * distance coefficients) uses
 * twiddle m. reduce_sum says whether the sums are brought below q (odd levels) or left lazy
 * (even levels). The butterflies of a level are independent, so running them block by block
 * gives the same values as any other order, and keeps the inner loop contiguous. */
static inline void butterfly_level(uint16_t *a, const uint16_t *omega, unsigned distance,
                                   int reduce_sum)
{
    for (unsigned block = 0; block < NEWHOPE_N / (2 * distance); block++) {
        const uint32_t w = omega[block];
        uint16_t *lo = a + 2 * distance * block, *hi = lo + distance;
        for (unsigned j = 0; j < distance; j++) {
            const uint32_t t = lo[j];
            const uint32_t sum = t + hi[j];
            lo[j] = (uint16_t)(reduce_sum ? sum % NEWHOPE_Q : sum);
            hi[j] = newhope_montgomery_reduce(w * (t + 3 * NEWHOPE_Q - hi[j]));
        }
    }
}

static void transform(uint16_t *a, const uint16_t *omega)
{
    for (unsigned level = 0; level < 10; level += 2) {
        butterfly_level(a, omega, 1u << level, 0);
        butterfly_level(a, omega, 2u << level, 1);
    }
}

void xoq_newhope_poly_ntt(newhope_poly *r)
{
    mul_coefficients(r->coeffs, xoq_newhope_gammas_bitrev_montgomery);
    transform(r->coeffs, xoq_newhope_gammas_bitrev_montgomery);
}

void xoq_newhope_poly_invntt(newhope_poly *r)
{
    bitrev_vector(r->coeffs);
    transform(r->coeffs, xoq_newhope_omegas_inv_bitrev_montgomery);
    mul_coefficients(r->coeffs, xoq_newhope_gammas_inv_montgomery);
}
