/* Modular reduction and the rounding functions of the signature scheme. */
#include "dil_poly.h"

#define DIL_QINV 4236238847u /* -q^-1 mod 2^32 */
#define DIL_ALPHA (2u * DILITHIUM_GAMMA2)

uint32_t xoq_dil_montgomery_reduce(uint64_t a)
{
    uint64_t t = (a * DIL_QINV) & 0xFFFFFFFFu;
    t = (a + t * DIL_Q) >> 32;
    return (uint32_t)t;
}

uint32_t xoq_dil_reduce32(uint32_t a)
{
    /* 2^23 = 2^13 - 1 mod q */
    uint32_t t = a & 0x7FFFFFu;
    a >>= 23;
    return t + (a << 13) - a;
}

/* a - q when a >= q; a below 2q. */
static uint32_t csubq(uint32_t a)
{
    a -= DIL_Q;
    a += (uint32_t)((int32_t)a >> 31) & DIL_Q;
    return a;
}

uint32_t xoq_dil_freeze(uint32_t a)
{
    return csubq(xoq_dil_reduce32(a));
}

uint32_t xoq_dil_power2round(uint32_t a, uint32_t *a0)
{
    int32_t t = (int32_t)(a & ((1u << DILITHIUM_D) - 1));
    if (t > (1 << (DILITHIUM_D - 1))) {
        t -= 1 << DILITHIUM_D;
    }
    *a0 = (uint32_t)((int32_t)DIL_Q + t);
    return (uint32_t)((int32_t)a - t) >> DILITHIUM_D;
}

uint32_t xoq_dil_decompose(uint32_t a, uint32_t *a0)
{
    int32_t t = (int32_t)(a % DIL_ALPHA);
    if (t > (int32_t)(DIL_ALPHA / 2)) {
        t -= (int32_t)DIL_ALPHA;
    }
    uint32_t high = (uint32_t)((int32_t)a - t);
    if (high == DIL_Q - 1) {
        /* q - 1 is the one multiple of alpha whose high part wraps to 0 */
        *a0 = (uint32_t)((int32_t)DIL_Q + t - 1);
        return 0;
    }
    *a0 = (uint32_t)((int32_t)DIL_Q + t);
    return high / DIL_ALPHA;
}

uint32_t xoq_dil_make_hint(uint32_t a, uint32_t b)
{
    uint32_t lo;
    return xoq_dil_decompose(a, &lo) != xoq_dil_decompose(b, &lo);
}

uint32_t xoq_dil_use_hint(uint32_t a, uint32_t hint)
{
    uint32_t a0;
    uint32_t a1 = xoq_dil_decompose(a, &a0);
    if (hint == 0) {
        return a1;
    }
    if (a0 > DIL_Q) {
        return (a1 + 1) & 0xF;
    }
    return (a1 - 1) & 0xF;
}
