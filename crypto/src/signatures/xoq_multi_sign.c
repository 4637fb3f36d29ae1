/* Multi-signature parameters, creation and the digests every step signs. */
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_key_serialize.h"
#include "xoq_hash.h"
#include "xoq_lendian.h"
#include "xoq_log.h"
#include "xoq_multi_sign_internal.h"
#include "xoq_sign.h"

/* The count before the variable arguments is declared unsigned: va_start on a parameter that
 * undergoes promotion (uint8_t) is undefined. It is taken modulo 256 as a uint8_t would be. */
xoq_multi_sign_params_t *xoq_multi_sign_params_new(uint32_t type, uint8_t key_count,
                                                   unsigned step_count_arg, ...)
{
    const uint8_t step_count = (uint8_t)step_count_arg;
    if (key_count == 0) {
        return NULL;
    }
    xoq_multi_sign_params_t *p = calloc(1, sizeof *p);
    if (!p) {
        return NULL;
    }
    p->keys = calloc(key_count, sizeof *p->keys);
    /* At least one byte is requested, because calloc of zero bytes may return NULL and would then
       look like a failure. */
    p->key_seq = calloc(step_count ? step_count : 1, 1);
    if (!p->keys || !p->key_seq) {
        /* calloc zeroed the record, so a missing array is a NULL that free ignores. */
        xoq_multi_sign_params_free(p);
        return NULL;
    }
    p->type = type;
    p->key_count = key_count;
    p->step_count = step_count;
    va_list ap;
    va_start(ap, step_count_arg);
    for (unsigned i = 0; i < key_count; ++i) {
        p->keys[i] = va_arg(ap, xoq_enc_key_t *);
    }
    /* 1-based on the way in; 0 wraps to 255, which no key count reaches */
    for (unsigned i = 0; i < step_count; ++i) {
        /* Read as int because smaller integer types are promoted to it in variable arguments. Key
           1 becomes index 0. */
        p->key_seq[i] = (uint8_t)(va_arg(ap, int) - 1);
    }
    va_end(ap);
    return p;
}

/* Frees the arrays but not the keys in them, which stay with the caller. */
void xoq_multi_sign_params_free(xoq_multi_sign_params_t *params)
{
    if (!params) {
        return;
    }
    free(params->keys);
    free(params->key_seq);
    free(params);
}

/* Copes with a partly built record, since create_fail passes one whenever a later step fails. */
void xoq_multi_sign_free(xoq_multi_sign_t *sign)
{
    if (!sign) {
        return;
    }
    free(sign->meta);
    free(sign->sizes);
    free(sign->key_hashes);
    free(sign->pub_keys);
    free(sign->sign_data);
    free(sign);
}

/* Tells whether the arrays that the counts call for are present, so that others may index them. */
bool xoq_multi_sign_is_complete(const xoq_multi_sign_t *sign)
{
    if (sign->total_count && !sign->key_hashes) {
        return false;
    }
    if (sign->sign_count == 0) {
        return true;
    }
    /* sizes is tested before the offset functions read it. A data array may be missing while its
       sizes sum to 0; that is the state during creation before the first step is signed, and the
       first digest depends on it being accepted. */
    return sign->meta && sign->sizes &&
           (sign->pub_keys || xoq_multi_sign_pkey_offset(sign, sign->sign_count) == 0) &&
           (sign->sign_data || xoq_multi_sign_sign_offset(sign, sign->sign_count) == 0);
}

/* Adds the sizes of the steps before k, so k = sign_count gives the total. Sizes 32, 48 and 40
   give 80 for k = 2 and 120 for k = 3. */
uint64_t xoq_multi_sign_pkey_offset(const xoq_multi_sign_t *sign, unsigned k)
{
    uint64_t at = 0;
    for (unsigned i = 0; i < k; ++i) {
        at += sign->sizes[i].pkey_size;
    }
    return at;
}

uint64_t xoq_multi_sign_sign_offset(const xoq_multi_sign_t *sign, unsigned k)
{
    uint64_t at = 0;
    for (unsigned i = 0; i < k; ++i) {
        at += sign->sizes[i].sign_size;
    }
    return at;
}

/* Hashes three hashes joined together: that of the data, of the signing plan and of all key
   hashes. The first signature thereby fixes the order of steps and the full set of keys. Empty
   data fails, because xoq_hash_fast refuses a size of 0. */
int xoq_multi_sign_first_step_hash(const xoq_multi_sign_t *sign, const void *data, size_t data_size,
                                   uint8_t out[XOQ_MULTI_SIGN_HASH_SIZE])
{
    if (!sign || !data || !out || !xoq_multi_sign_is_complete(sign)) {
        return -1;
    }
    /* The plan is 4 bytes of type, two count bytes and one entry per step. */
    size_t plan_size = 6 + XOQ_MULTI_SIGN_META_SIZE * (size_t)sign->sign_count;
    uint8_t *plan = malloc(plan_size);
    if (!plan) {
        return -1;
    }
    xoq_lendian_put32(plan, sign->type);
    plan[4] = sign->total_count;
    plan[5] = sign->sign_count;
    for (unsigned k = 0; k < sign->sign_count; ++k) {
        /* plan comes from malloc, so the two fields must cover each byte of an entry, or stray
           memory would enter the hash. */
        uint8_t *at = plan + 6 + XOQ_MULTI_SIGN_META_SIZE * k;
        at[XOQ_MULTI_SIGN_META_OFF_KEY] = sign->meta[k].key_num;
        xoq_lendian_put32(at + XOQ_MULTI_SIGN_META_OFF_SIGN_TYPE, sign->meta[k].sign_type);
    }
    uint8_t parts[3 * XOQ_MULTI_SIGN_HASH_SIZE];
    bool ok = xoq_hash_fast(data, data_size, parts) &&
              xoq_hash_fast(plan, plan_size, parts + XOQ_MULTI_SIGN_HASH_SIZE) &&
              xoq_hash_fast(sign->key_hashes, (size_t)sign->total_count * XOQ_MULTI_SIGN_HASH_SIZE,
                            parts + 2 * XOQ_MULTI_SIGN_HASH_SIZE) &&
              xoq_hash_fast(parts, sizeof parts, out);
    free(plan);
    return ok ? 0 : -1;
}

int xoq_multi_sign_step_hash(const xoq_multi_sign_t *sign, unsigned k, const void *data,
                             size_t data_size, uint8_t out[XOQ_MULTI_SIGN_HASH_SIZE])
{
    /* Only the first step signs the data directly. Each later one signs the hash of the signature
       before it, which chains the steps in order. */
    if (k == 0) {
        return xoq_multi_sign_first_step_hash(sign, data, data_size, out);
    }
    /* The size and bytes of step k - 1 must already be stored, so steps can only be signed in
       sequence. */
    const uint8_t *prev = sign->sign_data + xoq_multi_sign_sign_offset(sign, k - 1);
    return xoq_hash_fast(prev, sign->sizes[k - 1].sign_size, out) ? 0 : -1;
}

/* Hashes the serialised form of every key, including those no step uses, so one NULL key fails the
   whole creation even though params_fit lets it pass. */
static int hash_keys(xoq_multi_sign_t *ms, const xoq_multi_sign_params_t *params)
{
    ms->key_hashes = malloc((size_t)ms->total_count * XOQ_MULTI_SIGN_HASH_SIZE);
    if (!ms->key_hashes) {
        return -1;
    }
    for (unsigned i = 0; i < ms->total_count; ++i) {
        size_t n = 0;
        void *pub = params->keys[i] ? xoq_enc_key_serialize_pub_key(params->keys[i], &n) : NULL;
        bool ok = pub && xoq_hash_fast(pub, n, ms->key_hashes + XOQ_MULTI_SIGN_HASH_SIZE * i);
        free(pub);
        if (!ok) {
            /* The partly filled array stays in ms and is freed by create_fail. */
            return -1;
        }
    }
    return 0;
}

/* Appends size bytes to *buf of *used bytes. 0, or -1 without memory. */
static int append(uint8_t **buf, uint64_t *used, const uint8_t *bytes, size_t size)
{
    /* The extra byte keeps the request above zero, as realloc to size 0 may free the block and
       return NULL. If it fails, the old block is still valid and still belongs to ms. */
    uint8_t *grown = realloc(*buf, (size_t)*used + size + 1);
    if (!grown) {
        return -1;
    }
    memcpy(grown + *used, bytes, size);
    *buf = grown;
    *used += size;
    return 0;
}

/* Signs step k and appends its public key and signature. 0, -1 hashing failed, -2 signing. */
static int sign_step(xoq_multi_sign_t *ms, unsigned k, xoq_enc_key_t *key, const void *data,
                     size_t data_size, uint64_t *pub_used, uint64_t *sign_used)
{
    uint8_t digest[XOQ_MULTI_SIGN_HASH_SIZE];
    if (xoq_multi_sign_step_hash(ms, k, data, data_size, digest) != 0) {
        return -1;
    }
    xoq_sign_t *step = xoq_sign_create(key, digest, sizeof digest, 0);
    if (!step) {
        return -2;
    }
    size_t p = 0, s = 0;
    const uint8_t *pub = xoq_sign_get_pkey(step, &p);
    const uint8_t *sig = xoq_sign_get_sign(step, &s);
    /* The signature is appended only if the public key was. */
    int rc = append(&ms->pub_keys, pub_used, pub, p) || append(&ms->sign_data, sign_used, sig, s)
                 ? -2
                 : 0;
    /* These sizes must be in place before the next step, whose digest finds this signature through
       them. */
    ms->sizes[k].pkey_size = (uint32_t)p;
    ms->sizes[k].sign_size = (uint32_t)s;
    /* Freed only now, after both parts have been copied into ms. */
    free(step);
    return rc;
}

/* Checks that each step names a key that exists. A step number given as 0 has become 255 and is
   turned away here, since key_count is at most 255. */
static bool params_fit(const xoq_multi_sign_params_t *params)
{
    if (!params->keys || !params->key_count || (params->step_count && !params->key_seq)) {
        return false;
    }
    for (unsigned k = 0; k < params->step_count; ++k) {
        if (params->key_seq[k] >= params->key_count || !params->keys[params->key_seq[k]]) {
            return false;
        }
    }
    return true;
}

/* Logs, frees what has been built (ms may be NULL) and returns NULL, so callers can fail in one
   statement. */
static xoq_multi_sign_t *create_fail(xoq_multi_sign_t *ms, const char *message)
{
    xoq_log_write(XOQ_MULTI_SIGN_LOG_TAG, XOQ_LOG_ERROR, "%s", message);
    xoq_multi_sign_free(ms);
    return NULL;
}

xoq_multi_sign_t *xoq_multi_sign_create(const xoq_multi_sign_params_t *params, const void *data,
                                        size_t data_size)
{
    /* A NULL params skips this test and is reported as wrong parameters below. */
    if (params && params->type != XOQ_SIGN_TYPE_MULTI) {
        return create_fail(NULL, "Unsupported multi-signature type");
    }
    if (!params || !params_fit(params)) {
        return create_fail(NULL, "Wrong parameters of multi-signature");
    }
    xoq_multi_sign_t *ms = calloc(1, sizeof *ms);
    if (!ms) {
        return NULL;
    }
    ms->type = params->type;
    ms->total_count = params->key_count;
    /* total_count has to be set first, because hash_keys sizes its array by it. */
    if (hash_keys(ms, params) != 0) {
        return create_fail(ms, "Can't create multi-signature hash");
    }
    ms->sign_count = params->step_count;
    size_t steps = ms->sign_count ? ms->sign_count : 1;
    ms->meta = calloc(steps, sizeof *ms->meta);
    /* Zeroed sizes matter: they make the offsets 0 until steps are signed, which
       xoq_multi_sign_is_complete needs. */
    ms->sizes = calloc(steps, sizeof *ms->sizes);
    if (!ms->meta || !ms->sizes) {
        return create_fail(ms, "Can't create multi-signature step signature");
    }
    /* All entries are filled before anything is signed, because the first digest covers the plan
       of every step. */
    for (unsigned k = 0; k < ms->sign_count; ++k) {
        ms->meta[k].key_num = params->key_seq[k];
        ms->meta[k].sign_type = xoq_sign_type_from_key_type(params->keys[params->key_seq[k]]->type);
    }
    uint64_t pub_used = 0, sign_used = 0;
    for (unsigned k = 0; k < ms->sign_count; ++k) {
        int rc = sign_step(ms, k, params->keys[params->key_seq[k]], data, data_size, &pub_used,
                           &sign_used);
        /* The two failure codes only choose the message logged. */
        if (rc == -1) {
            return create_fail(ms, "Can't create multi-signature hash");
        }
        if (rc != 0) {
            return create_fail(ms, "Can't create multi-signature step signature");
        }
    }
    return ms;
}
