/* Signing and verification: the challenge from the rounded commitment, the greedy sign choice
 * and the rejection steps that make z independent of the secret. */
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "bliss_internal.h"
#include "xoq_keccak_compact.h"
#include "xoq_log.h"

/* Makes and checks signatures made of z1, z2 and the challenge c. Signing opens one workspace and
   repeats attempts in it until one passes the rejection steps: Gaussian y1 and y2 give a
   commitment u, its rounded form is hashed with the message digest into c, and the secret times c
   is added to or taken from y. Verification rebuilds the rounded commitment from z1, z2, c and the
   public key, and accepts if it hashes to the same c. Both sides share drop_bits, the hash buffer
   layout and bliss_b_generate_c, so a change to one of these must suit both. */
#define LOG_TAG "xoq_bliss"
#define DIGEST SHA3_512_DIGEST_LENGTH
/* A 256-entry ring takes one index per digest byte; a 512-entry ring takes groups of eight
 * bytes whose first byte lends its bits, one by one, as the ninth bit of the other seven. */
enum { CHALLENGE_ROUNDS = 256, GROUP = 8 };

/* Rounds x / 2^d to the nearest integer, halves upwards: with d = 10, 1535 gives 2047 >> 10 = 1
   and 1536 gives 2048 >> 10 = 2. */
static int32_t drop_bits(const bliss_b_params_t *p, int32_t x)
{
    return (x + (1 << (p->d - 1))) >> p->d;
}

/* Multiplies instead of shifting x, because a left shift of a negative value is undefined in C. */
static int64_t mul2d(const bliss_b_params_t *p, int32_t x)
{
    return (int64_t)x * ((int64_t)1 << p->d);
}

/* Invariants that hold by construction; checked where a wrong value would index a table. */
static bool check_arg(const int32_t *v, uint32_t n, uint32_t bound)
{
    for (uint32_t i = 0; i < n; i++) {
        if (v[i] < 0 || (uint32_t)v[i] >= bound) {
            return false;
        }
    }
    return true;
}

static bool good_arg(const int32_t *v, uint32_t n, uint32_t q)
{
    return check_arg(v, n, q);
}

static int64_t norm2(const int32_t *v, uint32_t n)
{
    int64_t s = 0;
    for (uint32_t i = 0; i < n; i++) {
        s += (int64_t)v[i] * v[i];
    }
    return s;
}

static int64_t inner(const int32_t *x, const int32_t *y, uint32_t n)
{
    int64_t s = 0;
    for (uint32_t i = 0; i < n; i++) {
        s += (int64_t)x[i] * y[i];
    }
    return s;
}

/* Whether z1 and z2 * 2^d keep the infinity and L2 bounds. Each coefficient is bounded before
 * the squares are summed, so no sum of outside values can overflow. */
static bool within_bounds(const bliss_b_params_t *p, const int32_t *z1, const int32_t *z2)
{
    for (uint32_t i = 0; i < p->n; i++) {
        const int64_t a = z1[i], b = mul2d(p, z2[i]);
        if (a > p->b_inf || -a > p->b_inf || b > p->b_inf || -b > p->b_inf) {
            return false;
        }
    }
    int64_t sum = norm2(z1, p->n);
    for (uint32_t i = 0; i < p->n; i++) {
        const int64_t b = mul2d(p, z2[i]);
        sum += b * b;
    }
    return sum <= p->b_l2;
}

/* Fills c with kappa distinct indices below n, in the order the digest yields them. The caller
   puts the message digest in the first 64 bytes of hash; the rest is overwritten here with du, two
   bytes per coefficient, low byte first. On false, c may be partly written. */
bool bliss_b_generate_c(uint32_t *c, uint32_t kappa, const int32_t *du, uint32_t n, uint8_t *hash,
                        size_t hash_sz)
{
    if ((n != 256 && n != 512) || hash_sz != DIGEST + 2 * (size_t)n || kappa > n) {
        return false;
    }
    for (uint32_t i = 0; i < n; i++) {
        hash[DIGEST + 2 * i] = (uint8_t)(du[i] & 0xFF);
        hash[DIGEST + 2 * i + 1] = (uint8_t)((du[i] >> 8) & 0xFF);
    }
    uint8_t used[BLISS_MAX_N];
    uint8_t h[DIGEST];
    for (int round = 0; round < CHALLENGE_ROUNDS; round++) {
        /* The last byte, the high half of du[n - 1], doubles as the round counter. The loop above
           rewrites it on each call, so signer and verifier count from the same value. */
        hash[hash_sz - 1]++;
        sha3_512(h, hash, (uint32_t)hash_sz);
        memset(used, 0, sizeof used);
        uint32_t count = 0;
        for (uint32_t g = 0; g < DIGEST && count < kappa; g += (n == 256 ? 1 : GROUP)) {
            uint32_t reserve = h[g];
            const uint32_t first = n == 256 ? g : g + 1;
            const uint32_t end = n == 256 ? g + 1 : g + GROUP;
            for (uint32_t j = first; j < end && count < kappa; j++) {
                uint32_t index = h[j];
                if (n == 512) {
                    /* A digest byte of 200 with a lent bit of 1 becomes index 401; nine bits stay
                       below 512 and so inside used. */
                    index = (index << 1) | (reserve & 1u);
                    reserve >>= 1;
                }
                /* Skipped duplicates can leave a round short of kappa indices; it is then dropped
                   whole and the buffer hashed again. */
                if (!used[index]) {
                    used[index] = 1;
                    c[count++] = index;
                }
            }
        }
        if (count == kappa) {
            return true;
        }
    }
    return false;
}

/* Adds up, for each index i in c, s1 and s2 times x^i modulo x^n + 1, each with a sign of its own.
   Coefficients pushed past n - 1 come back negated: (1, 2, 3, 4) times x is (-4, 1, 2, 3). Each
   index must be below n, or n - i wraps. */
void bliss_b_greedy_sc(const int32_t *s1, const int32_t *s2, uint32_t n, const uint32_t *c,
                       uint32_t kappa, int32_t *v1, int32_t *v2)
{
    memset(v1, 0, n * sizeof *v1);
    memset(v2, 0, n * sizeof *v2);
    for (uint32_t t_i = 0; t_i < kappa; t_i++) {
        const uint32_t i = c[t_i];
        int64_t t = 0;
        for (uint32_t k = 0; k < n - i; k++) {
            t += (int64_t)s1[k] * v1[i + k] + (int64_t)s2[k] * v2[i + k];
        }
        for (uint32_t k = n - i; k < n; k++) {
            t -= (int64_t)s1[k] * v1[i + k - n] + (int64_t)s2[k] * v2[i + k - n];
        }
        /* t is the inner product of the shifted secret with v so far. A sign opposite to t keeps
           the cross term 2 * sign * t at or below 0, so |v|^2 grows by at most |s1|^2 + |s2|^2 per
           index. */
        const int32_t sign = t <= 0 ? 1 : -1;
        for (uint32_t k = 0; k < n - i; k++) {
            v1[i + k] += sign * s1[k];
            v2[i + k] += sign * s2[k];
        }
        for (uint32_t k = n - i; k < n; k++) {
            v1[i + k - n] -= sign * s1[k];
            v2[i + k - n] -= sign * s2[k];
        }
    }
}

/* The message digest at the front of a challenge buffer of 64 + 2n bytes. */
static uint8_t *new_hash_buffer(const bliss_b_params_t *p, const uint8_t *msg, size_t msg_sz)
{
    static const uint8_t empty[1] = {0};
    uint8_t *hash = calloc(1, DIGEST + 2 * (size_t)p->n);
    if (hash) {
        /* Both callers have already limited msg_sz to 32 bits and refused a NULL message of
           nonzero size, so the cast loses nothing. */
        sha3_512(hash, msg ? msg : empty, (uint32_t)msg_sz);
    }
    return hash;
}

/* The work of one signature: the sampler over the caller's pool and eight vectors of n. */
typedef struct sign_work {
    bliss_b_params_t p;
    ntt_state_t *state;
    sampler_t sampler;
    uint8_t *hash;
    uint32_t *c;
    int32_t *vec[8];
} sign_work_t;

/* Slots of sign_work_t.vec; a further name needs a longer array there. */
enum { Y1, Y2, Z1, Z2, V1, V2, U, DU };

/* The lengths come from w->p.n, so the struct itself is wiped last. */
static void release_work(sign_work_t *w)
{
    for (size_t i = 0; i < sizeof w->vec / sizeof w->vec[0]; i++) {
        bliss_b_secure_free(&w->vec[i], w->p.n);
    }
    if (w->hash) {
        explicit_bzero(w->hash, DIGEST + 2 * (size_t)w->p.n);
        free(w->hash);
    }
    free(w->c);
    bliss_ntt_state_delete(w->state);
    explicit_bzero(w, sizeof *w);
}

static int32_t open_work(sign_work_t *w, const bliss_private_key_t *key, const uint8_t *msg,
                         size_t msg_sz, entropy_t *entropy)
{
    /* bliss_b_sign calls release_work even after an early return, which must then find NULL
       pointers and not stack garbage. */
    memset(w, 0, sizeof *w);
    if (!bliss_b_params_init(&w->p, (bliss_kind_t)key->kind)) {
        return BLISS_B_BAD_KIND;
    }
    if (!sampler_init(&w->sampler, w->p.sigma, w->p.ell, w->p.precision, entropy)) {
        return BLISS_B_BAD_KIND;
    }
    if (msg_sz > UINT32_MAX || (!msg && msg_sz) || !key->s1 || !key->s2 || !key->a) {
        return BLISS_B_NO_MEM;
    }
    w->state = bliss_ntt_state_new((bliss_kind_t)key->kind);
    w->hash = new_hash_buffer(&w->p, msg, msg_sz);
    w->c = calloc(w->p.kappa, sizeof *w->c);
    bool ok = w->state && w->hash && w->c;
    for (size_t i = 0; i < sizeof w->vec / sizeof w->vec[0]; i++) {
        w->vec[i] = calloc(w->p.n, sizeof(int32_t));
        ok = ok && w->vec[i];
    }
    return ok ? BLISS_B_NO_ERROR : BLISS_B_NO_MEM;
}

/* What one attempt came to. */
typedef enum attempt_result { ATTEMPT_REJECTED, ATTEMPT_DONE, ATTEMPT_IMPOSSIBLE } attempt_result_t;

/* One attempt: ATTEMPT_DONE when it produced z1, z2 and c that may be published. */
static attempt_result_t attempt(sign_work_t *w, const bliss_private_key_t *key, entropy_t *entropy)
{
    const bliss_b_params_t *p = &w->p;
    int32_t *y1 = w->vec[Y1], *y2 = w->vec[Y2], *z1 = w->vec[Z1], *z2 = w->vec[Z2];
    int32_t *v1 = w->vec[V1], *v2 = w->vec[V2], *u = w->vec[U], *du = w->vec[DU];
    const int64_t q2 = p->q2;
    for (uint32_t i = 0; i < p->n; i++) {
        y1[i] = sampler_gauss(&w->sampler);
        y2[i] = sampler_gauss(&w->sampler);
    }
    /* key->a is taken as already transformed, y1 as plain coefficients; bliss_ntt_multiply
       transforms only the latter. */
    bliss_ntt_multiply(w->state, u, y1, key->a);
    for (uint32_t i = 0; i < p->n; i++) {
        u[i] = xoq_bliss_smodq(2 * (int64_t)p->one_q2 * u[i] + y2[i], q2);
    }
    if (!check_arg(u, p->n, p->q2)) {
        return ATTEMPT_REJECTED;
    }
    for (uint32_t i = 0; i < p->n; i++) {
        /* Rounding can reach mod_p itself: with d = 10, u = 24577 gives 25089 >> 10 = 24, which
           the reduction folds to 0. */
        du[i] = xoq_bliss_smodq(drop_bits(p, u[i]), p->mod_p);
    }
    if (!bliss_b_generate_c(w->c, p->kappa, du, p->n, w->hash, DIGEST + 2 * (size_t)p->n)) {
        return ATTEMPT_REJECTED;
    }
    bliss_b_greedy_sc(key->s1, key->s2, p->n, w->c, p->kappa, v1, v2);
    const int64_t norm_v = norm2(v1, p->n) + norm2(v2, p->n);
    if (norm_v >= p->M) {
        xoq_log_write(LOG_TAG, XOQ_LOG_DEBUG, "M = %d norm = %d", (int)p->M, (int)norm_v);
        /* The greedy choice keeps |v|^2 within kappa |S|^2, so a key of this kind never gets
         * here; a stored key with a larger secret would be rejected for ever. */
        if (norm_v > p->M) {
            return ATTEMPT_IMPOSSIBLE;
        }
    }
    /* norm_v is at most M here, so the difference cannot wrap. At equality it is 0 and the trial
       passes without a draw. */
    if (!sampler_ber_exp(&w->sampler, (uint32_t)(p->M - norm_v))) {
        return ATTEMPT_REJECTED;
    }
    const int32_t sign = entropy_random_bit(entropy) ? -1 : 1;
    for (uint32_t i = 0; i < p->n; i++) {
        z1[i] = y1[i] + sign * v1[i];
        z2[i] = y2[i] + sign * v2[i];
    }
    /* Needs the full z2, so it must precede the loop that replaces z2 with its compressed form. */
    const int64_t dot = inner(z1, v1, p->n) + inner(z2, v2, p->n);
    if (dot > INT32_MAX || dot < -INT32_MAX || !sampler_ber_cosh(&w->sampler, (int32_t)dot)) {
        return ATTEMPT_REJECTED;
    }
    const int32_t half = (int32_t)p->mod_p / 2;
    /* Compresses z2 to the difference of two rounded values, centred modulo mod_p, so that adding
       it to the rounded wv gives du again. With d = 10 and mod_p = 24, u = 100 and z2 = 1000 give
       wv = 23678; the rounded values are 0 and 23, and -23 becomes 1. The verifier's 23 + 1 is 0
       modulo 24, which equals du. */
    for (uint32_t i = 0; i < p->n; i++) {
        const int32_t wv = xoq_bliss_smodq((int64_t)u[i] - z2[i], q2);
        int32_t d = drop_bits(p, u[i]) - drop_bits(p, wv);
        if (d < -half) {
            d += (int32_t)p->mod_p;
        } else if (d > half) {
            d -= (int32_t)p->mod_p;
        }
        z2[i] = d;
    }
    return within_bounds(p, z1, z2) ? ATTEMPT_DONE : ATTEMPT_REJECTED;
}

/* Repeats attempts without a limit until one is done or impossible. The signature is written only
   on success and then owns three fresh arrays; pointers it held before are overwritten, not freed. */
int32_t bliss_b_sign(bliss_signature_t *signature, const bliss_private_key_t *key,
                     const uint8_t *msg, size_t msg_sz, entropy_t *entropy)
{
    sign_work_t w;
    int32_t rc = open_work(&w, key, msg, msg_sz, entropy);
    attempt_result_t result = ATTEMPT_REJECTED;
    while (rc == BLISS_B_NO_ERROR && result == ATTEMPT_REJECTED) {
        result = attempt(&w, key, entropy);
    }
    if (result == ATTEMPT_IMPOSSIBLE) {
        rc = BLISS_B_BAD_BOUNDS;
    }
    if (rc == BLISS_B_NO_ERROR) {
        const size_t n = w.p.n;
        /* The workspace vectors are released below, so the result needs copies of its own. */
        int32_t *z1 = malloc(n * sizeof *z1), *z2 = malloc(n * sizeof *z2);
        uint32_t *c = malloc(w.p.kappa * sizeof *c);
        if (z1 && z2 && c) {
            memcpy(z1, w.vec[Z1], n * sizeof *z1);
            memcpy(z2, w.vec[Z2], n * sizeof *z2);
            memcpy(c, w.c, w.p.kappa * sizeof *c);
            signature->kind = key->kind;
            signature->z1 = z1;
            signature->z2 = z2;
            signature->c = c;
        } else {
            free(z1);
            free(z2);
            free(c);
            rc = BLISS_B_NO_MEM;
        }
    }
    release_work(&w);
    return rc;
}

/* Tests kinds, pointers and ranges before any arithmetic, because the later steps index and sum
   with these values unchecked. */
int32_t bliss_b_verify(const bliss_signature_t *signature, const bliss_public_key_t *pub,
                       const uint8_t *msg, size_t msg_sz)
{
    bliss_b_params_t p;
    if (signature->kind != pub->kind) {
        return BLISS_B_BAD_SIGNATURE;
    }
    if (!bliss_b_params_init(&p, (bliss_kind_t)pub->kind)) {
        return BLISS_B_BAD_KIND;
    }
    if (!signature->z1 || !signature->z2 || !signature->c || !pub->a) {
        return BLISS_B_BAD_SIGNATURE;
    }
    if (!within_bounds(&p, signature->z1, signature->z2)) {
        return BLISS_B_BAD_BOUNDS;
    }
    /* Each c[t] indexes v further down. Repeated indices need no test: bliss_b_generate_c yields
       distinct ones, so the final comparison fails on them. */
    for (uint32_t t = 0; t < p.kappa; t++) {
        if (signature->c[t] >= p.n) {
            return BLISS_B_BAD_SIGNATURE;
        }
    }
    if (msg_sz > UINT32_MAX || (!msg && msg_sz) || !good_arg(pub->a, p.n, p.q)) {
        return BLISS_B_BAD_SIGNATURE;
    }
    ntt_state_t *state = bliss_ntt_state_new(pub->kind);
    uint8_t *hash = new_hash_buffer(&p, msg, msg_sz);
    int32_t *v = state ? bliss_ntt_new(state) : NULL;
    uint32_t *c = calloc(p.kappa, sizeof *c);
    int32_t rc = BLISS_B_NO_MEM;
    if (state && hash && v && c) {
        const int64_t q2 = p.q2;
        bliss_ntt_multiply(state, v, signature->z1, pub->a);
        for (uint32_t i = 0; i < p.n; i++) {
            v[i] = xoq_bliss_smodq(2 * (int64_t)p.one_q2 * v[i], q2);
        }
        for (uint32_t t = 0; t < p.kappa; t++) {
            const uint32_t j = signature->c[t];
            /* Adds q times the challenge: one_q2 is odd, so q * one_q2 leaves q modulo 2q, as
               12289 * 6145 leaves 12289 modulo 24578. */
            v[j] = xoq_bliss_smodq((int64_t)v[j] + (int64_t)p.q * p.one_q2, q2);
        }
        for (uint32_t i = 0; i < p.n; i++) {
            v[i] = xoq_bliss_smodq((int64_t)drop_bits(&p, v[i]) + signature->z2[i], p.mod_p);
        }
        rc = BLISS_B_MISMATCH;
        /* The comparison depends on order, so c must keep the order in which bliss_b_generate_c
           produced it. */
        if (bliss_b_generate_c(c, p.kappa, v, p.n, hash, DIGEST + 2 * (size_t)p.n) &&
            memcmp(c, signature->c, p.kappa * sizeof *c) == 0) {
            rc = BLISS_B_NO_ERROR;
        }
    }
    if (state) {
        bliss_ntt_delete(state, v);
    }
    free(c);
    free(hash);
    bliss_ntt_state_delete(state);
    return rc;
}
