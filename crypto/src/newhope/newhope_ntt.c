/* The number-theoretic transforms. Both directions run the same butterfly network (lower
 * output a + b, upper output W * (a - b)) over ten levels; the forward one first scales by the
 * powers of gamma, which turns the cyclic transform into the negacyclic one of Z_q[X]/(X^n + 1),
 * and the inverse one undoes that scaling (and the factor n) at the end. Reductions are lazy:
 * the sums of every even level stay unreduced, which 16 bits hold for inputs below 2q. */
#include "newhope_poly.h"

#define QINV 12287 /* -q^-1 mod 2^18 */
#define RLOG 18

uint16_t newhope_montgomery_reduce(uint32_t a)
{
    uint32_t u = a * QINV;
    u &= (1u << RLOG) - 1;
    u *= NEWHOPE_Q;
    a = a + u;
    return (uint16_t)(a >> RLOG);
}

static unsigned bit_reverse10(unsigned i)
{
    unsigned r = 0;
    for (unsigned b = 0; b < 10; b++)
        r |= ((i >> b) & 1u) << (9 - b);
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
    for (unsigned i = 0; i < NEWHOPE_N; i++)
        a[i] = newhope_montgomery_reduce((uint32_t)a[i] * factors[i]);
}

/* One level of butterflies at the given distance; reduce_sum says whether the sums are brought
 * below q (odd levels) or left lazy (even levels). */
static void butterfly_level(uint16_t *a, const uint16_t *omega, unsigned distance, int reduce_sum)
{
    for (unsigned start = 0; start < distance; start++) {
        unsigned twiddle = 0;
        for (unsigned j = start; j < NEWHOPE_N - 1; j += 2 * distance) {
            const uint16_t w = omega[twiddle++];
            const uint16_t t = a[j];
            const uint32_t sum = (uint32_t)t + a[j + distance];
            a[j] = (uint16_t)(reduce_sum ? sum % NEWHOPE_Q : sum);
            a[j + distance] =
                newhope_montgomery_reduce(w * ((uint32_t)t + 3 * NEWHOPE_Q - a[j + distance]));
        }
    }
}

static void transform(uint16_t *a, const uint16_t *omega)
{
    for (unsigned level = 0; level < 10; level++)
        butterfly_level(a, omega, 1u << level, level & 1u);
}

void newhope_poly_ntt(newhope_poly *r)
{
    mul_coefficients(r->coeffs, newhope_gammas_bitrev_montgomery);
    transform(r->coeffs, newhope_gammas_bitrev_montgomery);
}

void newhope_poly_invntt(newhope_poly *r)
{
    bitrev_vector(r->coeffs);
    transform(r->coeffs, newhope_omegas_inv_bitrev_montgomery);
    mul_coefficients(r->coeffs, newhope_gammas_inv_montgomery);
}
