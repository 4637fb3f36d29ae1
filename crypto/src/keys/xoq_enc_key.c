/* Generic key calls: every one dispatches through the row of the key's type. */
#include "xoq_enc_key.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "xoq_enc_key_codec.h"
#include "xoq_enc_wipe.h"
#include "xoq_log.h"

/* Creates, copies, sizes, runs and frees keys of any type by looking up the type's row in
   xoq_enc_key_type_table. A key starts zeroed, gets its type and is then filled in by the row's
   init; optional slots are tested before use, and a missing one leads to a fallback, a no-op or a
   failure value. Copying and refreshing also consult the codec entry of the type. A key owns its
   pub, priv and inheritor buffers, which are released together with it. */
#define LOG_TAG "xoq_enc_key"

/* The codec entries hold sizes as uint64_t while the calls here use size_t, so the two must have
   the same width. */
_Static_assert(sizeof(size_t) == sizeof(uint64_t), "key sizes are 64-bit");

int xoq_enc_init(void)
{
    srand((unsigned)time(NULL));
    return 0;
}

void xoq_enc_deinit(void) {}

int xoq_enc_key_init(void)
{
    return 0;
}

static const xoq_enc_key_type_row_t *row_of(int32_t type)
{
    /* Types can come from outside callers, so both ends are checked before indexing; -1, the
       result of a failed name search, is rejected here as well. */
    if (type < 0 || type >= XOQ_ENC_KEY_TYPE_COUNT) {
        return NULL;
    }
    return &xoq_enc_key_type_table[type];
}

/* Frees what the key owns through the type's delete and the generic buffers, not the block. A
 * record gives any type an inheritor buffer its delete may not know of, so whatever is left of
 * it goes with the others. */
static void release_material(xoq_enc_key_t *key)
{
    const xoq_enc_key_type_row_t *row = row_of(key->type);
    if (row && row->delete_key) {
        /* This runs before the generic frees, so a delete_key that frees pub, priv or inheritor
           itself must also clear that pointer, or it would be freed again below. */
        row->delete_key(key);
    } else {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "delete callback is null. Can be leak memory!");
    }
    xoq_enc_wipe_free(key->pub, key->pub_size);
    xoq_enc_wipe_free(key->priv, key->priv_size);
    xoq_enc_wipe_free(key->inheritor, key->inheritor_size);
    /* The key block outlives this function, so its pointers and sizes are cleared to leave nothing
       dangling. */
    key->pub = key->priv = NULL;
    key->inheritor = NULL;
    key->pub_size = key->priv_size = key->inheritor_size = 0;
}

xoq_enc_key_t *xoq_enc_key_new(int32_t type)
{
    const xoq_enc_key_type_row_t *row = row_of(type);
    if (!row) {
        return NULL;
    }
    xoq_enc_key_t *key = calloc(1, sizeof(*key));
    if (!key) {
        return NULL;
    }
    /* Set before init so that both init and the cleanup after a failed init see the right row; the
       zero from calloc would select type 0. */
    key->type = type;
    /* A zero return means failure. Whatever init had already allocated is released, and fields it
       did not reach are still NULL from calloc. */
    if (row->init && !row->init(key)) {
        release_material(key);
        free(key);
        return NULL;
    }
    key->type = type; /* the row number wins over whatever init wrote */
    return key;
}

xoq_enc_key_t *xoq_enc_key_new_generate(int32_t type, const void *kex_buf, size_t kex_size,
                                        const void *seed, size_t seed_size, size_t key_size)
{
    xoq_enc_key_t *key = xoq_enc_key_new(type);
    if (!key) {
        return NULL;
    }
    const xoq_enc_key_type_row_t *row = row_of(type);
    /* row cannot be NULL here, since xoq_enc_key_new has accepted the same type. A type without
       generate returns the key as init left it. */
    if (row->generate) {
        row->generate(key, kex_buf, kex_size, seed, seed_size, key_size);
    }
    return key;
}

void xoq_enc_key_delete(xoq_enc_key_t *key)
{
    if (!key) {
        return;
    }
    release_material(key);
    free(key);
}

xoq_enc_key_t *xoq_enc_key_dup(const xoq_enc_key_t *key)
{
    if (!key || key->type == -1) {
        return NULL;
    }
    const xoq_enc_key_codec_t *codec = xoq_enc_key_codec_get(key->type);
    if (codec && codec->holds_pointers) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "dup not supported for key type %d", key->type);
        return NULL;
    }
    /* The copy goes through init, which sets up the fields that are not buffers; only priv, pub
       and inheritor are then taken from the source. */
    xoq_enc_key_t *copy = xoq_enc_key_new(key->type);
    if (!copy) {
        return NULL;
    }
    int rc = 0;
    /* An empty source buffer is skipped, so the copy keeps whatever init placed in that field. */
    if (key->priv_size) {
        rc |= xoq_enc_replace_bytes(&copy->priv, &copy->priv_size, key->priv, key->priv_size);
    }
    if (key->pub_size) {
        rc |= xoq_enc_replace_bytes(&copy->pub, &copy->pub_size, key->pub, key->pub_size);
    }
    if (key->inheritor_size) {
        rc |= xoq_enc_replace_bytes(&copy->inheritor, &copy->inheritor_size, key->inheritor,
                                    key->inheritor_size);
    }
    /* Failures are collected across the three buffers, and one is enough to drop the whole copy,
       including the parts already made. */
    if (rc) {
        xoq_enc_key_delete(copy);
        return NULL;
    }
    return copy;
}

size_t xoq_enc_key_get_enc_size(const xoq_enc_key_t *key, size_t n)
{
    const xoq_enc_key_type_row_t *row = key ? row_of(key->type) : NULL;
    if (!row || !row->enc_out_size) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "enc_out_size not realize for current key type");
        return 0;
    }
    return row->enc_out_size(n);
}

size_t xoq_enc_key_get_dec_size(const xoq_enc_key_t *key, size_t n)
{
    const xoq_enc_key_type_row_t *row = key ? row_of(key->type) : NULL;
    if (!row || !row->dec_out_size) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "dec_out_size not realize for current key type");
        return 0;
    }
    return row->dec_out_size(n);
}

/* The batched slot when the type has one, else the key's single operation job by job. */
static int run_batch(xoq_enc_key_t *key, xoq_enc_job_t *jobs, size_t count, int encrypting)
{
    const xoq_enc_key_type_row_t *row = key ? row_of(key->type) : NULL;
    const xoq_enc_crypt_batch_fn batch =
        row ? (encrypting ? row->enc_na_batch : row->dec_na_batch) : NULL;
    /* A type's batch function takes over completely: its result is returned unchanged, and the
       per-job checks below do not apply to it. */
    if (batch) {
        return batch(key, jobs, count);
    }
    /* The fallback uses the key's own function pointers, not the row. With no key or no function,
       each job gets written = 0. */
    const xoq_enc_crypt_na_fn single = key ? (encrypting ? key->enc_na : key->dec_na) : NULL;
    int refused = 0;
    for (size_t i = 0; i < count; i++) {
        xoq_enc_job_t *job = &jobs[i];
        job->written = single ? single(key, job->in, job->in_size, job->out, job->out_size) : 0;
        /* A type that claims more than the room it was given wrote nothing usable. */
        if (job->written > job->out_size) {
            job->written = 0;
        }
        /* A refused job does not stop the rest. Results of 16, 0 and 32 bytes return -1, yet the
           first and third jobs keep their output, so callers must look at each written. A count of
           0 returns 0. */
        refused |= job->written == 0;
    }
    return refused ? -1 : 0;
}

int xoq_enc_key_encrypt_batch(xoq_enc_key_t *key, xoq_enc_job_t *jobs, size_t count)
{
    return run_batch(key, jobs, count, 1);
}

int xoq_enc_key_decrypt_batch(xoq_enc_key_t *key, xoq_enc_job_t *jobs, size_t count)
{
    return run_batch(key, jobs, count, 0);
}

int xoq_enc_key_make_public_key(xoq_enc_key_t *key, void *out)
{
    const xoq_enc_key_type_row_t *row = key ? row_of(key->type) : NULL;
    if (!row || !row->make_public_key) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "No callback for key public generate action");
        return -1;
    }
    return row->make_public_key(key, out);
}

size_t xoq_enc_key_public_key_size(xoq_enc_key_t *key)
{
    const xoq_enc_key_type_row_t *row = key ? row_of(key->type) : NULL;
    if (!row || !row->public_key_size) {
        xoq_log_write(LOG_TAG, XOQ_LOG_ERROR, "No callback for key public size calculate");
        return 0;
    }
    return row->public_key_size(key);
}

const char *xoq_enc_key_type_name(int32_t type)
{
    const xoq_enc_key_type_row_t *row = row_of(type);
    if (!row || !row->name) {
        xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "name was not set for key type %d", type);
        return NULL;
    }
    /* The string belongs to the type table and must not be freed by the caller. */
    return row->name;
}

int32_t xoq_enc_key_type_find(const char *name)
{
    if (name) {
        for (int32_t type = 0; type < XOQ_ENC_KEY_TYPE_COUNT; type++) {
            /* Rows without a name log a warning on each search and are passed over; if two rows
               share a name, the lower number wins. */
            const char *candidate = xoq_enc_key_type_name(type);
            if (candidate && strcmp(candidate, name) == 0) {
                return type;
            }
        }
    }
    xoq_log_write(LOG_TAG, XOQ_LOG_WARNING, "no key type with name %s", name ? name : "(null)");
    return -1;
}

void xoq_enc_key_update(xoq_enc_key_t *key)
{
    const xoq_enc_key_codec_t *codec = key ? xoq_enc_key_codec_get(key->type) : NULL;
    /* Types without a refresh function need no recomputation, so the call does nothing for them or
       for a NULL key. */
    if (codec && codec->refresh) {
        codec->refresh(key);
    }
}
