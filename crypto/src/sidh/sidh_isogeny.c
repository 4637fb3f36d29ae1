/* x-only Montgomery curve arithmetic, the 3- and 4-isogenies between such curves, and the walks
 * that chain them. The isogeny formulas fix the model of every codomain curve, and so the bytes
 * of a public key: a 4-isogeny with kernel x4 lands on A' = 4 x4^4 - 2, a 3-isogeny with kernel
 * x3 on the curve whose A' +- 2 are proportional to (3 x3 +- 1)^3 (x3 -+ 1). */
#include <string.h>

#include "sidh_internal.h"

/* Enough for the deepest branching either splitting table makes. */
#define SIDH_MAX_BRANCHES 8

/* What evaluating one small isogeny needs: (X - Z, X + Z, 4Z^2) of a 4-isogeny's kernel, (X, Z)
 * of a 3-isogeny's. */
typedef struct {
    sidh_fp2 v[3];
} sidh_isog;

static void fp2_double(const sidh_fp2 a, sidh_fp2 c)
{
    xoq_sidh_fp2_add(a, a, c);
}

/* 2P on (A + 2C : 4C). */
static void xdbl(const sidh_point *p, sidh_point *q, const sidh_fp2 a24p, const sidh_fp2 c24)
{
    sidh_fp2 s, d, t;
    xoq_sidh_fp2_add(p->X, p->Z, s);
    xoq_sidh_fp2_sub(p->X, p->Z, d);
    xoq_sidh_fp2_sqr(s, s);
    xoq_sidh_fp2_sqr(d, d);
    xoq_sidh_fp2_sub(s, d, t); /* 4XZ */
    xoq_sidh_fp2_mul(c24, d, d);
    xoq_sidh_fp2_mul(s, d, q->X);
    xoq_sidh_fp2_mul(a24p, t, s);
    xoq_sidh_fp2_add(d, s, d);
    xoq_sidh_fp2_mul(d, t, q->Z);
}

/* P + Q from P, Q and P - Q; out may be any of the three. */
static void xadd(const sidh_point *p, const sidh_point *q, const sidh_point *diff, sidh_point *out)
{
    sidh_fp2 u, v, t;
    xoq_sidh_fp2_sub(p->X, p->Z, u);
    xoq_sidh_fp2_add(q->X, q->Z, t);
    xoq_sidh_fp2_mul(u, t, u);
    xoq_sidh_fp2_add(p->X, p->Z, v);
    xoq_sidh_fp2_sub(q->X, q->Z, t);
    xoq_sidh_fp2_mul(v, t, v);
    xoq_sidh_fp2_add(u, v, t);
    xoq_sidh_fp2_sub(u, v, u);
    xoq_sidh_fp2_sqr(t, t);
    xoq_sidh_fp2_sqr(u, u);
    sidh_fp2 dx, dz;
    xoq_sidh_fp2_copy(diff->X, dx);
    xoq_sidh_fp2_copy(diff->Z, dz);
    xoq_sidh_fp2_mul(dz, t, out->X);
    xoq_sidh_fp2_mul(dx, u, out->Z);
}

/* 3P = 2P + P on (A - 2C : A + 2C). */
static void xtpl(const sidh_point *p, sidh_point *q, const sidh_fp2 a24m, const sidh_fp2 a24p)
{
    sidh_fp2 c24;
    sidh_point twice, once;
    memcpy(&once, p, sizeof once);
    xoq_sidh_fp2_sub(a24p, a24m, c24);
    xdbl(&once, &twice, a24p, c24);
    xadd(&twice, &once, &once, q);
}

void xoq_sidh_ladder(const sidh_fp2 xp, const sidh_fp2 xq, const sidh_fp2 xpq, const uint8_t *k,
                     int bits, const sidh_fp2 a, sidh_point *out)
{
    /* r0 = [2^i]Q, r1 = P + [k mod 2^i]Q, r2 = r1 - r0. A set bit adds r0 to r1 (difference r2),
     * a clear one subtracts r0 from r2 (as r2 + (-r0), difference r1). The slots are swapped so
     * that the point to move always sits in r1. */
    sidh_fp2 a24p, c24;
    sidh_point r0, r1, r2;
    xoq_sidh_fp2_set_one(c24);
    fp2_double(c24, a24p);
    xoq_sidh_fp2_add(a, a24p, a24p);
    fp2_double(c24, c24);
    fp2_double(c24, c24);
    xoq_sidh_fp2_copy(xq, r0.X);
    xoq_sidh_fp2_copy(xp, r1.X);
    xoq_sidh_fp2_copy(xpq, r2.X);
    xoq_sidh_fp2_set_one(r0.Z);
    xoq_sidh_fp2_set_one(r1.Z);
    xoq_sidh_fp2_set_one(r2.Z);

    uint64_t swapped = 0;
    for (int i = 0; i < bits; i++) {
        const uint64_t bit = (uint64_t)(k[i / 8] >> (i % 8)) & 1;
        const uint64_t want = bit ^ 1;
        xoq_sidh_point_cswap(&r1, &r2, swapped ^ want);
        swapped = want;
        xadd(&r1, &r0, &r2, &r1);
        xdbl(&r0, &r0, a24p, c24);
    }
    xoq_sidh_point_cswap(&r1, &r2, swapped);
    memcpy(out, &r1, sizeof r1);
    explicit_bzero(&r1, sizeof r1);
    explicit_bzero(&r2, sizeof r2);
    explicit_bzero(&r0, sizeof r0);
}

/* The 4-isogeny with kernel <K>: the codomain as (A' + 2C' : 4C') = (X^4 : Z^4) and the three
 * coefficients its evaluation needs. */
static void get_4_isog(const sidh_point *k, sidh_curve *curve, sidh_isog *coeff)
{
    sidh_fp2 x2, z2;
    xoq_sidh_fp2_sub(k->X, k->Z, coeff->v[0]);
    xoq_sidh_fp2_add(k->X, k->Z, coeff->v[1]);
    xoq_sidh_fp2_sqr(k->X, x2);
    xoq_sidh_fp2_sqr(k->Z, z2);
    fp2_double(z2, coeff->v[2]);
    fp2_double(coeff->v[2], coeff->v[2]); /* 4 Z^2 */
    xoq_sidh_fp2_sqr(x2, curve->c[0]);
    xoq_sidh_fp2_sqr(z2, curve->c[1]);
}

static void eval_4_isog(sidh_point *p, const sidh_isog *coeff)
{
    sidh_fp2 s, d, t, x, z;
    xoq_sidh_fp2_add(p->X, p->Z, s);
    xoq_sidh_fp2_sub(p->X, p->Z, d);
    xoq_sidh_fp2_mul(s, coeff->v[0], x);
    xoq_sidh_fp2_mul(d, coeff->v[1], z);
    xoq_sidh_fp2_mul(s, d, t);
    xoq_sidh_fp2_mul(t, coeff->v[2], t);
    xoq_sidh_fp2_add(x, z, s);
    xoq_sidh_fp2_sub(x, z, d);
    xoq_sidh_fp2_sqr(s, s);
    xoq_sidh_fp2_sqr(d, d);
    xoq_sidh_fp2_add(t, s, x);
    xoq_sidh_fp2_mul(x, s, p->X);
    xoq_sidh_fp2_sub(d, t, z);
    xoq_sidh_fp2_mul(z, d, p->Z);
}

/* The 3-isogeny with kernel <K>: the codomain as (A' - 2C' : A' + 2C') =
 * ((3X - Z)^3 (X + Z) : (3X + Z)^3 (X - Z)); the evaluation needs K itself. */
static void get_3_isog(const sidh_point *k, sidh_curve *curve, sidh_isog *coeff)
{
    sidh_fp2 x3, m, p, t;
    xoq_sidh_fp2_add(k->X, k->X, x3);
    xoq_sidh_fp2_add(x3, k->X, x3);
    xoq_sidh_fp2_sub(x3, k->Z, m);
    xoq_sidh_fp2_add(x3, k->Z, p);
    xoq_sidh_fp2_sqr(m, t);
    xoq_sidh_fp2_mul(t, m, m);
    xoq_sidh_fp2_sqr(p, t);
    xoq_sidh_fp2_mul(t, p, p);
    xoq_sidh_fp2_add(k->X, k->Z, t);
    xoq_sidh_fp2_mul(m, t, curve->c[0]);
    xoq_sidh_fp2_sub(k->X, k->Z, t);
    xoq_sidh_fp2_mul(p, t, curve->c[1]);
    xoq_sidh_fp2_copy(k->X, coeff->v[0]);
    xoq_sidh_fp2_copy(k->Z, coeff->v[1]);
}

/* x' = x (x x3 - 1)^2 / (x - x3)^2 */
static void eval_3_isog(sidh_point *p, const sidh_isog *coeff)
{
    sidh_fp2 u, v, t;
    xoq_sidh_fp2_mul(p->X, coeff->v[0], u);
    xoq_sidh_fp2_mul(p->Z, coeff->v[1], t);
    xoq_sidh_fp2_sub(u, t, u);
    xoq_sidh_fp2_mul(p->X, coeff->v[1], v);
    xoq_sidh_fp2_mul(p->Z, coeff->v[0], t);
    xoq_sidh_fp2_sub(v, t, v);
    xoq_sidh_fp2_sqr(u, u);
    xoq_sidh_fp2_sqr(v, v);
    xoq_sidh_fp2_mul(p->X, u, p->X);
    xoq_sidh_fp2_mul(p->Z, v, p->Z);
}

static void mul_4e(sidh_point *r, const sidh_curve *curve, uint32_t m)
{
    for (uint32_t i = 0; i < 2 * m; i++) {
        xdbl(r, r, curve->c[0], curve->c[1]);
    }
}

static void mul_3e(sidh_point *r, const sidh_curve *curve, uint32_t m)
{
    for (uint32_t i = 0; i < m; i++) {
        xtpl(r, r, curve->c[0], curve->c[1]);
    }
}

typedef struct {
    int steps;
    const uint32_t *strategy;
    void (*mul)(sidh_point *r, const sidh_curve *curve, uint32_t m);
    void (*get)(const sidh_point *k, sidh_curve *curve, sidh_isog *coeff);
    void (*eval)(sidh_point *p, const sidh_isog *coeff);
} walk_kind;

/* Each row takes the kernel of the next small isogeny by multiplying r down to its order,
 * keeping the intermediate multiples as branch points, then pushes every branch point (and the
 * extra points) through that isogeny and resumes from the latest branch point. */
static void walk(const walk_kind *kind, sidh_point *r, sidh_curve *curve, sidh_point *extra,
                 int n_extra)
{
    sidh_point pts[SIDH_MAX_BRANCHES];
    int pts_index[SIDH_MAX_BRANCHES];
    sidh_isog coeff;
    int npts = 0;
    int index = 0;
    int next = 0;
    for (int row = 1; row < kind->steps; row++) {
        while (index < kind->steps - row) {
            memcpy(&pts[npts], r, sizeof *r);
            pts_index[npts++] = index;
            const uint32_t m = kind->strategy[next++];
            kind->mul(r, curve, m);
            index += (int)m;
        }
        kind->get(r, curve, &coeff);
        for (int i = 0; i < npts; i++) {
            kind->eval(&pts[i], &coeff);
        }
        for (int i = 0; i < n_extra; i++) {
            kind->eval(&extra[i], &coeff);
        }
        memcpy(r, &pts[--npts], sizeof *r);
        index = pts_index[npts];
    }
    kind->get(r, curve, &coeff);
    for (int i = 0; i < n_extra; i++) {
        kind->eval(&extra[i], &coeff);
    }
    explicit_bzero(pts, sizeof pts);
    explicit_bzero(&coeff, sizeof coeff);
}

void xoq_sidh_walk_alice(sidh_point *r, sidh_curve *curve, sidh_point *extra, int n_extra)
{
    static const walk_kind alice = {SIDH_ALICE_STEPS, xoq_sidh_strat_alice, mul_4e, get_4_isog,
                                    eval_4_isog};
    walk(&alice, r, curve, extra, n_extra);
}

void xoq_sidh_walk_bob(sidh_point *r, sidh_curve *curve, sidh_point *extra, int n_extra)
{
    static const walk_kind bob = {SIDH_BOB_STEPS, xoq_sidh_strat_bob, mul_3e, get_3_isog,
                                  eval_3_isog};
    walk(&bob, r, curve, extra, n_extra);
}

void xoq_sidh_curve_from_points(const sidh_fp2 xp, const sidh_fp2 xq, const sidh_fp2 xpq,
                                sidh_fp2 a)
{
    /* A = (1 - xP xQ - xP xR - xQ xR)^2 / (4 xP xQ xR) - xP - xQ - xR */
    sidh_fp2 t, s, n, d;
    xoq_sidh_fp2_set_one(n);
    xoq_sidh_fp2_mul(xp, xq, t);
    xoq_sidh_fp2_sub(n, t, n);
    xoq_sidh_fp2_mul(t, xpq, d);
    xoq_sidh_fp2_add(xp, xq, s);
    xoq_sidh_fp2_mul(s, xpq, t);
    xoq_sidh_fp2_sub(n, t, n);
    xoq_sidh_fp2_sqr(n, n);
    fp2_double(d, d);
    fp2_double(d, d);
    xoq_sidh_fp2_inv(d, d);
    xoq_sidh_fp2_mul(n, d, n);
    xoq_sidh_fp2_add(s, xpq, s);
    xoq_sidh_fp2_sub(n, s, a);
}

void xoq_sidh_j_invariant(const sidh_fp2 a, const sidh_fp2 c, sidh_fp2 j)
{
    sidh_fp2 a2, c2, n, d, t;
    xoq_sidh_fp2_sqr(a, a2);
    xoq_sidh_fp2_sqr(c, c2);
    fp2_double(c2, t);
    xoq_sidh_fp2_add(t, c2, t);
    xoq_sidh_fp2_sub(a2, t, n); /* A^2 - 3C^2 */
    xoq_sidh_fp2_add(t, c2, t);
    xoq_sidh_fp2_sub(a2, t, d); /* A^2 - 4C^2 */
    xoq_sidh_fp2_sqr(c2, t);
    xoq_sidh_fp2_mul(d, t, d);
    xoq_sidh_fp2_sqr(n, t);
    xoq_sidh_fp2_mul(n, t, n);
    for (int i = 0; i < 8; i++) {
        fp2_double(n, n);
    }
    xoq_sidh_fp2_inv(d, d);
    xoq_sidh_fp2_mul(n, d, j);
}
