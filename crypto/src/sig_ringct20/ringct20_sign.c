/* Key pairs, signing with a given or a random ring, and verification of the signature bytes:
 *   0 u32 kind | 4 u32 ring size w | w packed ring keys | w * m packed responses, member by
 *   member | packed tag h | packed c0. */
#include <stdlib.h>
#include <string.h>

#include "ringct20_internal.h"
#include "xoq_lendian.h"
#include "xoq_log.h"
#include "xoq_random.h"

/* Turns keys and messages into signature bytes and checks such bytes again. Both signing forms
   start with sign_begin, put the signer's public vector in slot pi, fill the other slots and leave
   the masks, the chain and the packing to sign_ring; sign_end then releases everything, whether or
   not a step failed. Verification unpacks the same layout, may swap in the caller's ring keys, and
   checks the chain. A verifier returns 0 for a good signature, 1 for one that fails, and -1 for
   refused input. */
#define PB RINGCT20_POLY_BYTES
#define OFF_RING 8u
/* ringct20_pick_pbk_list wants a pool of at least twice the ring size. Four entries per member
   meet that and keep repeated draws rare. */
#define POOL_PER_MEMBER 4

/* The vectors of one signature: the ring, then the responses, the tag and c0. */
struct sig_vectors {
    /* The only allocation; the pointers below lead into it and must not be freed on their own. */
    ringct20_poly_t *all;
    ringct20_poly_t *ring, *t, *h, *c0;
    size_t count;
};

static int vectors_alloc(struct sig_vectors *v, const ringct20_params_t *p)
{
    /* w ring keys, w * m responses, the tag and c0: for m = 6 that is 7w + 2 vectors. sig_bytes is
       8 plus this count times PB, so the two formulas must change together. */
    v->count = (size_t)p->w * (size_t)(p->m + 1) + 2;
    v->all = calloc(v->count, sizeof *v->all);
    if (!v->all) {
        return -1;
    }
    v->ring = v->all;
    v->t = v->ring + p->w;
    v->h = v->t + (size_t)p->w * (size_t)p->m;
    v->c0 = v->h + 1;
    return 0;
}

/* Also accepts a zeroed struct, which is what a failed set-up leaves behind. */
static void vectors_free(struct sig_vectors *v)
{
    xoq_ringct20_polys_free(v->all, v->count);
    v->all = NULL;
}

/* Everything after the ring size, vector by vector, matches the order in struct sig_vectors. */
static void vectors_unpack(struct sig_vectors *v, const uint8_t *bytes)
{
    /* Reads count * PB bytes after the header, so the caller must first have checked the length
       against sig_bytes. */
    for (size_t i = 0; i < v->count; i++) {
        xoq_ringct20_poly_unpack(&v->all[i], bytes + OFF_RING + i * PB);
    }
}

/* The caller owns the returned buffer of sig_bytes bytes; NULL on no memory. Packing reduces the
   coefficients, so the stored bytes are canonical. */
static uint8_t *vectors_pack(const struct sig_vectors *v, const ringct20_params_t *p)
{
    uint8_t *out = malloc(p->sig_bytes);
    if (!out) {
        return NULL;
    }
    xoq_lendian_put32(out, p->kind);
    xoq_lendian_put32(out + 4, (uint32_t)p->w);
    for (size_t i = 0; i < v->count; i++) {
        xoq_ringct20_poly_pack(out + OFF_RING + i * PB, &v->all[i]);
    }
    return out;
}

/* The key carries no length: bytes must hold secret_count packed vectors, as its kind implies.
   NULL on no memory; the caller wipes and frees the result. */
static ringct20_poly_t *unpack_secret(const ringct20_params_t *p, const uint8_t *bytes)
{
    ringct20_poly_t *s = calloc((size_t)p->secret_count, sizeof *s);
    for (int32_t j = 0; s && j < p->secret_count; j++) {
        xoq_ringct20_poly_unpack(&s[j], bytes + (size_t)j * PB);
    }
    return s;
}

/* Either argument may be NULL. The structs themselves stay with the caller, and the cleared data
   pointers make a repeated call harmless. */
void xoq_ringct20_keys_delete(ringct20_key_t *priv, ringct20_key_t *pub)
{
    if (priv && priv->data) {
        /* The length follows the kind; an unknown kind never got bytes from this module. */
        explicit_bzero(priv->data, (size_t)xoq_ringct20_sk_bytes(priv->kind));
        free(priv->data);
        priv->data = NULL;
    }
    if (pub) {
        free(pub->data);
        pub->data = NULL;
    }
}

/* Frees the struct as well, so it must come from the heap; use xoq_ringct20_keys_delete for one
   held by value. */
void xoq_ringct20_private_key_free(ringct20_key_t *priv)
{
    xoq_ringct20_keys_delete(priv, NULL);
    free(priv);
}

void xoq_ringct20_public_key_free(ringct20_key_t *pub)
{
    xoq_ringct20_keys_delete(NULL, pub);
    free(pub);
}

/* Releases the bytes only. The struct stays with the caller and can be signed into again. */
void xoq_ringct20_signature_delete(ringct20_signature_t *sig)
{
    if (sig) {
        free(sig->sig_data);
        sig->sig_data = NULL;
        sig->sig_len = 0;
    }
}

/* A fresh secret of k binary vectors and its public vector <A, s>. */
static int fresh_secret(const ringct20_params_t *p, ringct20_poly_t *s, ringct20_poly_t *a)
{
    for (int32_t j = 0; j < p->secret_count; j++) {
        if (xoq_ringct20_poly_random_binary(&s[j]) != 0) {
            return -1;
        }
    }
    xoq_ringct20_poly_inner(a, p->A, s, (size_t)p->secret_count);
    return 0;
}

int ringct20_keypair(ringct20_key_t *pub, ringct20_key_t *priv, uint32_t kind)
{
    ringct20_params_t p;
    if (!pub || !priv) {
        return -1;
    }
    /* Old keys are released first, so both structs must be zeroed or hold valid keys on entry.
       This has to come before the kind is overwritten, because the old kind gives the length to
       wipe. After a later failure both data pointers are NULL. */
    xoq_ringct20_keys_delete(priv, pub);
    if (!ringct20_params_init(&p, kind)) {
        return -1;
    }
    ringct20_poly_t a;
    ringct20_poly_t *s = calloc((size_t)p.secret_count, sizeof *s);
    uint8_t *pk = malloc(p.pk_bytes);
    uint8_t *sk = malloc(p.sk_bytes);
    /* A missing buffer and a failing random source end in the same clean-up below. */
    int rc = s && pk && sk ? fresh_secret(&p, s, &a) : -1;
    if (rc == 0) {
        xoq_ringct20_poly_pack(pk, &a);
        for (int32_t j = 0; j < p.secret_count; j++) {
            xoq_ringct20_poly_pack(sk + (size_t)j * PB, &s[j]);
        }
        /* The buffers pass to the key structs only here, once nothing can fail any more. */
        pub->kind = priv->kind = kind;
        pub->data = pk;
        priv->data = sk;
    } else {
        free(pk);
        if (sk) {
            explicit_bzero(sk, p.sk_bytes);
        }
        free(sk);
    }
    /* s is wiped on success too, as the packed copy in priv is the one that stays. */
    xoq_ringct20_polys_free(s, (size_t)p.secret_count);
    ringct20_params_free(&p);
    return rc;
}

/* Signs with the ring in v (the signer's slot pi filled here) and stores the bytes in sig. */
static int sign_ring(ringct20_signature_t *sig, const uint8_t *msg, size_t msg_len,
                     const ringct20_params_t *p, const ringct20_poly_t *s, struct sig_vectors *v,
                     int pi)
{
    const size_t m = (size_t)p->m;
    /* One random mask vector for each of the m responses of a member, drawn anew on each call and
       wiped whatever the outcome. */
    ringct20_poly_t *u = calloc(m, sizeof *u);
    int rc = u ? 0 : -1;
    for (size_t j = 0; j < m && rc == 0; j++) {
        rc = xoq_ringct20_poly_random(&u[j]);
    }
    if (rc == 0) {
        rc = ringct20_lrct_sign(p, v->c0, v->t, v->h, s, v->ring, p->w, pi, u, msg, msg_len);
    }
    xoq_ringct20_polys_free(u, m);
    uint8_t *bytes = rc == 0 ? vectors_pack(v, p) : NULL;
    if (!bytes) {
        return -1;
    }
    /* The old bytes are dropped only after the new ones exist, so a failed call leaves sig as it
       was. */
    xoq_ringct20_signature_delete(sig);
    sig->kind = p->kind;
    sig->sig_data = bytes;
    sig->sig_len = p->sig_bytes;
    return 0;
}

/* Shared set-up of both signing forms: parameters, vectors, the secret and the signer's own ring
 * vector at pi. */
static int sign_begin(const ringct20_signature_t *sig, const ringct20_key_t *priv,
                      ringct20_params_t *p, struct sig_vectors *v, ringct20_poly_t **s)
{
    /* Both structs and s are cleared before any check, because callers run sign_end even after a
       failure and ringct20_params_init is not reached when priv is NULL. */
    memset(p, 0, sizeof *p);
    memset(v, 0, sizeof *v);
    *s = NULL;
    /* sig is not used here, but sign_ring writes to it later, so NULL is refused before any work
       is done. */
    if (!sig || !priv || !priv->data || !ringct20_params_init(p, priv->kind)) {
        return -1;
    }
    /* Nothing is released on failure; what was allocated stays in v for sign_end. */
    if (vectors_alloc(v, p) != 0 || !(*s = unpack_secret(p, priv->data))) {
        return -1;
    }
    return 0;
}

static void sign_end(ringct20_params_t *p, struct sig_vectors *v, ringct20_poly_t *s)
{
    /* The secret goes first, because its length comes from p, which ringct20_params_free clears. */
    xoq_ringct20_polys_free(s, (size_t)p->secret_count);
    vectors_free(v);
    ringct20_params_free(p);
}

/* The ring slots other than pi from the list's entries in order, each of the key's kind. Only
 * those slots take an entry, so w - 1 entries always suffice. */
static int ring_from_list(ringct20_poly_t *ring, const ringct20_params_t *p, int pi,
                          const uint8_t *list, size_t list_size)
{
    size_t off = 0;
    /* Entries keep their order and close up around the signer: with pi = 1, entry 0 goes to slot 0
       and entry 1 to slot 2. */
    for (int i = 0; i < p->w; i++) {
        if (i == pi) {
            continue;
        }
        /* off grows only after a full entry was found, so the subtraction cannot wrap. An entry
           starts with its u32 kind, and the packed key follows at offset 4. */
        if (!list || list_size - off < RINGCT20_LIST_ENTRY_BYTES ||
            xoq_lendian_get32(list + off) != p->kind) {
            return -1;
        }
        xoq_ringct20_poly_unpack(&ring[i], list + off + 4);
        off += RINGCT20_LIST_ENTRY_BYTES;
    }
    return 0;
}

int ringct20_sign_with_pbk_list(ringct20_signature_t *sig, const uint8_t *msg, size_t msg_len,
                                const ringct20_key_t *priv, const uint8_t *list_bytes,
                                size_t list_size)
{
    ringct20_params_t p;
    struct sig_vectors v;
    ringct20_poly_t *s;
    int rc = sign_begin(sig, priv, &p, &v, &s);
    if (rc == 0) {
        /* The position is drawn anew for each signature, so the signer has no fixed place in the
           ring. */
        const int pi = (int)xoq_random_uint32((uint32_t)p.w);
        /* The signer's own key is computed from the secret, so no public key has to be passed in. */
        xoq_ringct20_poly_inner(&v.ring[pi], p.A, s, (size_t)p.secret_count);
        rc = ring_from_list(v.ring, &p, pi, list_bytes, list_size);
        if (rc != 0) {
            xoq_log_write(RINGCT20_LOG_TAG, XOQ_LOG_ERROR,
                          "RINGCT20: not enough pbkeys use CRUTCH_gen_pbk_list and "
                          "key->getallpbkList");
        } else {
            rc = sign_ring(sig, msg, msg_len, &p, s, &v, pi);
        }
    }
    sign_end(&p, &v, s);
    return rc;
}

/* Fills the slots of ring other than pi with randomly drawn pool keys of p's kind, no pool index
   used twice. Returns -1 for bad arguments, a pool that is too small, no memory or too many
   rejected draws; some slots may be filled by then. */
int ringct20_pick_pbk_list(ringct20_poly_t *ring, const ringct20_params_t *p, int pi, int wlen,
                           const ringct20_pool_entry_t *pool, uint32_t n)
{
    if (!ring || !p || !pool || n == 0 || wlen < 0) {
        return -1;
    }
    /* At least half of the pool stays unused, so a draw rarely hits an index already taken. */
    if ((uint32_t)wlen > n / 2) {
        xoq_log_write(RINGCT20_LOG_TAG, XOQ_LOG_ERROR, "Too big wLen chosen");
        return -1;
    }
    /* The extra element keeps the size above zero when wlen is 0. */
    uint32_t *taken = calloc((size_t)wlen + 1, sizeof *taken);
    if (!taken) {
        return -1;
    }
    /* One budget shared by the whole ring, which bounds the inner loop: wlen = 4 allows 12 draws
       in total. Entries of another kind, without a key or already taken each use up a draw. */
    int draws_left = 3 * wlen;
    int filled = 0;
    int rc = 0;
    for (int i = 0; i < wlen && rc == 0; i++) {
        if (i == pi) {
            continue;
        }
        for (;;) {
            if (draws_left == 0) {
                xoq_log_write(RINGCT20_LOG_TAG, XOQ_LOG_ERROR, "tired to choise so many pbk");
                rc = -1;
                break;
            }
            draws_left--;
            const uint32_t idx = xoq_random_uint32(n);
            bool fresh = pool[idx].kind == p->kind && pool[idx].key;
            for (int j = 0; j < filled && fresh; j++) {
                /* Entries are told apart by index, not by content: a key stored twice in the pool
                   can be picked twice. */
                fresh = taken[j] != idx;
            }
            if (fresh) {
                taken[filled++] = idx;
                xoq_ringct20_poly_unpack(&ring[i], pool[idx].key);
                break;
            }
        }
    }
    free(taken);
    return rc;
}

/* Signs without outside keys: makes 4w throwaway public keys, picks the other ring members from
   them and then follows the same path as the list form. */
int ringct20_sign(ringct20_signature_t *sig, const uint8_t *msg, size_t msg_len,
                  const ringct20_key_t *priv)
{
    ringct20_params_t p;
    struct sig_vectors v;
    ringct20_poly_t *s;
    int rc = sign_begin(sig, priv, &p, &v, &s);
    uint32_t draw = 0;
    if (rc == 0 && xoq_random_bytes(&draw, sizeof draw) != 0) {
        rc = -1;
    }
    /* After a failure pi and n are 0 and the pointers NULL, so the steps below are skipped and the
       clean-up still works. */
    const int pi = rc == 0 ? (int)(draw % (uint32_t)p.w) : 0;
    const uint32_t n = rc == 0 ? (uint32_t)(POOL_PER_MEMBER * p.w) : 0;
    uint8_t *keys = rc == 0 ? calloc(n, PB) : NULL;
    ringct20_pool_entry_t *pool = rc == 0 ? calloc(n, sizeof *pool) : NULL;
    ringct20_poly_t *fresh = rc == 0 ? calloc((size_t)p.secret_count, sizeof *fresh) : NULL;
    if (rc == 0 && (!keys || !pool || !fresh)) {
        rc = -1;
    }
    for (uint32_t i = 0; i < n && rc == 0; i++) {
        ringct20_poly_t a;
        /* The same buffer takes each throwaway secret in turn. Only the public vectors are kept,
           and the last secret is wiped at the end. */
        rc = fresh_secret(&p, fresh, &a);
        if (rc == 0) {
            xoq_ringct20_poly_pack(keys + (size_t)i * PB, &a);
        }
        pool[i].kind = p.kind;
        /* Pool entries point into keys, so keys must outlive the pick. */
        pool[i].key = keys + (size_t)i * PB;
    }
    if (rc == 0) {
        xoq_ringct20_poly_inner(&v.ring[pi], p.A, s, (size_t)p.secret_count);
        rc = ringct20_pick_pbk_list(v.ring, &p, pi, p.w, pool, n);
    }
    if (rc == 0) {
        rc = sign_ring(sig, msg, msg_len, &p, s, &v, pi);
    }
    xoq_ringct20_polys_free(fresh, fresh ? (size_t)p.secret_count : 0);
    free(pool);
    free(keys);
    /* Must come last, since the wipe of fresh above still reads p. */
    sign_end(&p, &v, s);
    return rc;
}

/* The checks both verifications share; fills p and the unpacked vectors. -1 when refused. */
static int verify_begin(const ringct20_signature_t *sig, ringct20_params_t *p,
                        struct sig_vectors *v)
{
    /* Cleared first so that verify_end can run after any refusal; p is cleared by
       ringct20_params_init even for an unknown kind. */
    memset(v, 0, sizeof *v);
    /* The callers have already made sure that these four bytes exist. */
    const uint32_t kind = xoq_lendian_get32(sig->sig_data);
    if (!ringct20_params_init(p, kind)) {
        return -1;
    }
    /* The length is tested before offset 4 is read, and it also covers the reads in
       vectors_unpack. A ring size other than w is refused, so the layout is fixed by the kind
       alone. */
    if (sig->sig_len < p->sig_bytes || xoq_lendian_get32(sig->sig_data + 4) != (uint32_t)p->w ||
        vectors_alloc(v, p) != 0) {
        return -1;
    }
    vectors_unpack(v, sig->sig_data);
    return 0;
}

/* Hands rc through so that callers can clean up and return in one statement. The core_result call
   in its argument is finished before the vectors are freed. */
static int verify_end(int rc, ringct20_params_t *p, struct sig_vectors *v)
{
    vectors_free(v);
    ringct20_params_free(p);
    return rc;
}

static int core_result(const ringct20_params_t *p, const struct sig_vectors *v, const uint8_t *msg,
                       size_t msg_len)
{
    /* A NULL message is accepted only with length 0. */
    if (!msg && msg_len) {
        return -1;
    }
    /* Turns the boolean into this module's codes: true becomes 0, false becomes 1. */
    return ringct20_lrct_verify(p, v->c0, v->t, v->h, v->ring, p->w, msg, msg_len) ? 0 : 1;
}

int ringct20_verify(const uint8_t *msg, size_t msg_len, const ringct20_signature_t *sig,
                    const ringct20_key_t *pub)
{
    ringct20_params_t p;
    struct sig_vectors v;
    /* More than 3 bytes are needed before the kind can be read and compared with the key's. */
    if (!sig || !pub || !sig->sig_data || !pub->data || sig->sig_len <= 3 ||
        pub->kind != xoq_lendian_get32(sig->sig_data)) {
        return -1;
    }
    if (verify_begin(sig, &p, &v) != 0) {
        return verify_end(-1, &p, &v);
    }
    bool member = false;
    for (int i = 0; i < p.w && !member; i++) {
        /* Compares packed bytes, so the key must appear in the ring in exactly the same encoding.
           If it does not, the result is 1 and the chain is not run. */
        member = memcmp(sig->sig_data + OFF_RING + (size_t)i * PB, pub->data, PB) == 0;
    }
    return verify_end(member ? core_result(&p, &v, msg, msg_len) : 1, &p, &v);
}

int ringct20_verify_with_pbk_list(const uint8_t *msg, size_t msg_len,
                                  const ringct20_signature_t *sig, const uint8_t *list_bytes,
                                  int count)
{
    ringct20_params_t p;
    struct sig_vectors v;
    /* The ring size ends at byte 8, hence the minimum length. A positive count must equal that
       field, which verify_begin then compares with w, so the loop below stays inside the ring.
       With count 0 the list may be NULL and the ring carried in the signature is used. */
    if (!sig || !sig->sig_data || sig->sig_len <= 7 || count < 0 ||
        (count > 0 && ((uint32_t)count != xoq_lendian_get32(sig->sig_data + 4) || !list_bytes))) {
        return -1;
    }
    if (verify_begin(sig, &p, &v) != 0) {
        return verify_end(-1, &p, &v);
    }
    for (int i = 0; i < count; i++) {
        /* The list has no size argument: the caller must supply count full entries. */
        const uint8_t *entry = list_bytes + (size_t)i * RINGCT20_LIST_ENTRY_BYTES;
        if (xoq_lendian_get32(entry) != p.kind) {
            return verify_end(-1, &p, &v);
        }
        /* Overwrites the unpacked ring key, so the chain is checked against the caller's keys
           instead of those in the signature. */
        xoq_ringct20_poly_unpack(&v.ring[i], entry + 4);
    }
    return verify_end(core_result(&p, &v, msg, msg_len), &p, &v);
}
