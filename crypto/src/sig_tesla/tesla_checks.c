/* Acceptance tests of keys, masked signatures and received signatures. */
#include <stdlib.h>
#include <string.h>

#include "tesla_internal.h"

/* Decides whether sampled secrets, masked signatures, received signatures and rounding inputs must
   be refused; in all four tests true means refuse. tesla_check_es adds up the h largest magnitudes
   of a polynomial and compares the sum with a bound, wiping its copy afterwards. The others stop
   at the first coefficient out of range. */
bool tesla_check_es(const tesla_param_t *p, const int64_t *v, uint32_t bound)
{
    uint16_t list[2048];
    for (uint32_t j = 0; j < p->n; j++) {
        list[j] = (uint16_t)llabs(v[j]);
    }
    /* h bubble passes leave the h largest values at the top end. */
    uint32_t sum = 0;
    for (uint32_t j = 0; j < p->h; j++) {
        for (uint32_t i = 0; i + 1 < p->n - j; i++) {
            if (list[i] > list[i + 1]) {
                uint16_t t = list[i];
                list[i] = list[i + 1];
                list[i + 1] = t;
            }
        }
        sum += list[p->n - 1 - j];
    }
    explicit_bzero(list, sizeof list);
    return sum > bound;
}

bool tesla_test_rejection(const tesla_param_t *p, const int64_t *z)
{
    const int64_t limit = (int64_t)p->b - p->u;
    for (uint32_t i = 0; i < p->n; i++) {
        if (llabs(z[i]) > limit) {
            return true;
        }
    }
    return false;
}

bool tesla_test_z(const tesla_param_t *p, const int64_t *z)
{
    const int64_t limit = (int64_t)p->b - p->u;
    for (uint32_t i = 0; i < p->n; i++) {
        if (z[i] < -limit || z[i] > limit) {
            return true;
        }
    }
    return false;
}

bool tesla_test_v(const tesla_param_t *p, const int64_t *v)
{
    const int64_t q = p->q, full = (int64_t)1 << p->d, half = full >> 1;
    for (uint32_t j = 0; j < p->n; j++) {
        /* Centres v around zero: values above q/2 move down by q. */
        const int64_t a = v[j] <= q / 2 ? v[j] : v[j] - q;
        if (llabs(a) >= q / 2 - (int64_t)p->l_e) {
            return true;
        }
        /* r is the remainder of a modulo 2^d, taken in (-half, half]. With d = 3, a = 4 gives r =
           4 and a = 5 gives r = -3. */
        const int64_t r = a - full * ((a + half - 1) >> p->d);
        if (llabs(r) >= half - (int64_t)p->l_e) {
            return true;
        }
    }
    return false;
}
