/* The negacyclic transform: twist by psi^i, then a radix-2 decimation-in-time FFT with
 * omega = psi^2 whose twiddles are the even powers of the same psi table. */
#include "bliss_internal.h"

/* Multiplies polynomials modulo x^n + 1 by way of pointwise products. The forward direction twists
   the input and runs the FFT; the inverse runs the same FFT and then mends scale, twist and order.
   add_mod and sub_mod correct by q just once, so their operands must lie in [0, q), while mul_mod
   accepts any sign. */
static int32_t add_mod(int32_t a, int32_t b, int32_t q)
{
    int32_t s = a + b;
    return s >= q ? s - q : s;
}

static int32_t sub_mod(int32_t a, int32_t b, int32_t q)
{
    int32_t s = a - b;
    return s < 0 ? s + q : s;
}

static int32_t mul_mod(int32_t a, int32_t b, int32_t q)
{
    return xoq_bliss_smodq((int64_t)a * b, q);
}

/* In-place bit reversal and butterflies over v[0..n-1]. */
static void fft(const ntt_state_t *s, int32_t *v)
{
    const uint32_t n = s->n;
    /* j is i with its bits reversed, counted up from the top bit: for n = 8 it runs 4, 2, 6, 1.
       Swapping only when i < j keeps a pair from being swapped back. */
    for (uint32_t i = 1, j = 0; i < n; i++) {
        uint32_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j |= bit;
        if (i < j) {
            const int32_t t = v[i];
            v[i] = v[j];
            v[j] = t;
        }
    }
    for (uint32_t m = 1; m < n; m <<= 1) {
        /* psi^(n / m) is a 2m-th root of unity: with n = 512 and m = 2, w[256] squared is psi^512
           = -1. */
        const uint32_t step = n / m;
        for (uint32_t start = 0; start < n; start += 2 * m) {
            for (uint32_t j = 0; j < m; j++) {
                int32_t *a = &v[start + j], *b = &v[start + j + m];
                const int32_t t = j == 0 ? *b : mul_mod(s->w[step * j], *b, s->q);
                const int32_t top = *a;
                *a = add_mod(top, t, s->q);
                *b = sub_mod(top, t, s->q);
            }
        }
    }
}

void bliss_ntt_forward(const ntt_state_t *state, int32_t *out, const int32_t *in)
{
    for (uint32_t i = 0; i < state->n; i++) {
        out[i] = mul_mod(in[i], state->w[i], state->q);
    }
    fft(state, out);
}

/* The input must be in [0, q). Running the forward FFT again leaves coefficient n - i at place i,
   scaled by n and twisted; r[i] = -psi^i / n removes both. */
void bliss_ntt_inverse(const ntt_state_t *state, int32_t *out, const int32_t *in)
{
    const uint32_t n = state->n;
    for (uint32_t i = 0; i < n; i++) {
        out[i] = in[i];
    }
    fft(state, out);
    for (uint32_t i = 0; i < n; i++) {
        out[i] = mul_mod(out[i], state->r[i], state->q);
    }
    /* Puts the coefficients back in order. Place 0 has no partner and comes out of the r step
       negated, hence the last line. */
    for (uint32_t i = 1, j = n - 1; i < j; i++, j--) {
        const int32_t t = out[i];
        out[i] = out[j];
        out[j] = t;
    }
    out[0] = sub_mod(0, out[0], state->q);
}

void bliss_ntt_product(const ntt_state_t *state, int32_t *out, const int32_t *x, const int32_t *y)
{
    for (uint32_t i = 0; i < state->n; i++) {
        out[i] = mul_mod(x[i], y[i], state->q);
    }
}

void bliss_ntt_negate(const ntt_state_t *state, int32_t *v)
{
    for (uint32_t i = 0; i < state->n; i++) {
        v[i] = sub_mod(0, v[i], state->q);
    }
}
