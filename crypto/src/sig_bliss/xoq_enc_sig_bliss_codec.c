/* Byte layouts of SIG_BLISS keys and signatures. */
#include <stdlib.h>
#include <string.h>

#include "xoq_enc_sig_bliss.h"
#include "xoq_enc_sig_image.h"
#include "xoq_lendian.h"

/* Turns keys and signatures into flat byte images and back. Each write function takes the
   parameters from the object's kind, lists its arrays and hands them to write_image, which lays
   down the total size, the kind and then every array as 32-bit words. The read functions go the
   other way: read_head checks the head against the size the kind demands, and read_array copies
   each array out within given bounds. The image has no markers between arrays, so the part order
   of a writer and the offsets of its reader must change together. */
#define HEAD XOQ_SIG_IMAGE_KEY_HEAD

/* The image sizes of a kind, in 32-bit words after the head. */
static size_t public_words(const bliss_b_params_t *p)
{
    return p->n;
}

/* Room for s1, s2 and a, of n words each; with n = 512 the image is HEAD plus 6144 bytes. */
static size_t private_words(const bliss_b_params_t *p)
{
    return 3 * (size_t)p->n;
}

/* z1 and z2 take n words each, c takes kappa. */
static size_t signature_words(const bliss_b_params_t *p)
{
    return 2 * (size_t)p->n + p->kappa;
}

static bool params_of(int32_t kind, bliss_b_params_t *p)
{
    /* A negative kind is refused before the cast, so it never reaches the parameter lookup as an
       enum value. */
    return kind >= 0 && bliss_b_params_init(p, (bliss_kind_t)kind);
}

/* A new image of head and words 32-bit entries taken from the arrays in order; NULL when an
 * array is missing. */
static void *write_image(int32_t kind, size_t words, const uint32_t *const *parts,
                         const size_t *counts, size_t nparts, size_t *size)
{
    /* Checked before the allocation, so that this failure has nothing to release. */
    for (size_t i = 0; i < nparts; i++) {
        if (!parts[i]) {
            return NULL;
        }
    }
    /* The counts must add up to words: more would write past the buffer, fewer would leave its
       tail uninitialised. */
    const size_t total = HEAD + 4 * words;
    uint8_t *out = malloc(total);
    if (!out) {
        return NULL;
    }
    /* The stored total includes the head, as read_head compares it with the whole size. */
    xoq_lendian_put64(out + XOQ_SIG_IMAGE_OFF_TOTAL, total);
    xoq_lendian_put32(out + XOQ_SIG_IMAGE_OFF_KIND, (uint32_t)kind);
    uint8_t *at = out + HEAD;
    for (size_t i = 0; i < nparts; i++) {
        /* The write position runs on from one part to the next, so the arrays lie back to back. */
        for (size_t j = 0; j < counts[i]; j++, at += 4) {
            xoq_lendian_put32(at, parts[i][j]);
        }
    }
    if (size) {
        *size = total;
    }
    return out;
}

void *xoq_enc_sig_bliss_write_public_key(const void *pub, size_t *size)
{
    const bliss_public_key_t *k = pub;
    bliss_b_params_t p;
    /* Cleared before any check, so a failed call reports 0; write_image sets the real size only on
       success. */
    if (size) {
        *size = 0;
    }
    if (!k || !params_of(k->kind, &p)) {
        return NULL;
    }
    const uint32_t *parts[] = {(const uint32_t *)k->a};
    const size_t counts[] = {p.n};
    return write_image(k->kind, public_words(&p), parts, counts, 1, size);
}

void *xoq_enc_sig_bliss_write_private_key(const void *priv, size_t *size)
{
    const bliss_private_key_t *k = priv;
    bliss_b_params_t p;
    if (size) {
        *size = 0;
    }
    if (!k || !params_of(k->kind, &p)) {
        return NULL;
    }
    /* Signed entries are written as their 32-bit patterns, -2 as 0xFFFFFFFE, and the cast in
       read_array turns them back. This order fixes the offsets 0, 4n and 8n used when reading. */
    const uint32_t *parts[] = {(const uint32_t *)k->s1, (const uint32_t *)k->s2,
                               (const uint32_t *)k->a};
    const size_t counts[] = {p.n, p.n, p.n};
    return write_image(k->kind, private_words(&p), parts, counts, 3, size);
}

void *xoq_enc_sig_bliss_write_signature(const void *sig, size_t *size)
{
    const bliss_signature_t *s = sig;
    bliss_b_params_t p;
    if (size) {
        *size = 0;
    }
    if (!s || !params_of(s->kind, &p)) {
        return NULL;
    }
    const uint32_t *parts[] = {(const uint32_t *)s->z1, (const uint32_t *)s->z2, s->c};
    const size_t counts[] = {p.n, p.n, p.kappa};
    return write_image(s->kind, signature_words(&p), parts, counts, 3, size);
}

/* The kind's parameters when the image of size bytes has a matching total, a known kind and
 * exactly the size words_of gives for it. */
static bool read_head(const uint8_t *b, size_t size, size_t (*words_of)(const bliss_b_params_t *),
                      bliss_b_params_t *p)
{
    /* The length test must come first, since the two lookups after it read inside the head. */
    if (!b || size < HEAD || xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_TOTAL) != (uint64_t)size ||
        !params_of((int32_t)xoq_lendian_get32(b + XOQ_SIG_IMAGE_OFF_KIND), p)) {
        return false;
    }
    /* Exact equality also keeps the array offsets of the read functions inside the buffer. */
    return size == HEAD + 4 * words_of(p);
}

/* A new array of count entries read from at, each within [lo, hi]; NULL when one is not. */
static int32_t *read_array(const uint8_t *at, size_t count, int64_t lo, int64_t hi)
{
    int32_t *v = malloc(count * sizeof *v);
    /* Testing v in the condition covers a failed malloc and also ends the loop once an entry is
       refused. */
    for (size_t i = 0; v && i < count; i++) {
        v[i] = (int32_t)xoq_lendian_get32(at + 4 * i);
        /* The bounds are 64-bit, so the comparison with q - 1 or the int32_t limits involves no
           narrowing. */
        if (v[i] < lo || v[i] > hi) {
            /* The entries may belong to a private key, so they are wiped before the block goes
               back to the heap. */
            explicit_bzero(v, count * sizeof *v);
            free(v);
            v = NULL;
        }
    }
    return v;
}

void *xoq_enc_sig_bliss_read_public_key(const void *bytes, size_t size)
{
    const uint8_t *b = bytes;
    bliss_b_params_t p;
    if (!read_head(b, size, public_words, &p)) {
        return NULL;
    }
    bliss_public_key_t *k = calloc(1, sizeof *k);
    /* When read_array fails it has released its own block, so only the struct is left to free. */
    if (!k || !(k->a = read_array(b + HEAD, p.n, 0, (int64_t)p.q - 1))) {
        free(k);
        return NULL;
    }
    k->kind = (int32_t)p.kind;
    return k;
}

void *xoq_enc_sig_bliss_read_private_key(const void *bytes, size_t size)
{
    const uint8_t *b = bytes;
    bliss_b_params_t p;
    if (!read_head(b, size, private_words, &p)) {
        return NULL;
    }
    bliss_private_key_t *k = calloc(1, sizeof *k);
    if (!k) {
        return NULL;
    }
    k->kind = (int32_t)p.kind;
    const size_t n = p.n;
    /* Offsets are in bytes: with n = 512, s1 starts at HEAD, s2 at HEAD + 2048 and a at HEAD +
       4096. */
    k->s1 = read_array(b + HEAD, n, -2, 2);
    k->s2 = read_array(b + HEAD + 4 * n, n, -5, 4);
    k->a = read_array(b + HEAD + 8 * n, n, 0, (int64_t)p.q - 1);
    /* All three reads run before this one check; calloc and read_array leave NULL for whatever is
       absent. */
    if (!k->s1 || !k->s2 || !k->a) {
        xoq_enc_sig_bliss_free_private_key(k);
        return NULL;
    }
    return k;
}

void *xoq_enc_sig_bliss_read_signature(const void *bytes, size_t size)
{
    const uint8_t *b = bytes;
    bliss_b_params_t p;
    if (!read_head(b, size, signature_words, &p)) {
        return NULL;
    }
    bliss_signature_t *s = calloc(1, sizeof *s);
    if (!s) {
        return NULL;
    }
    s->kind = (int32_t)p.kind;
    const size_t n = p.n;
    /* The full int32_t range admits every 32-bit pattern, so a NULL from these three reads means
       that malloc failed. */
    s->z1 = read_array(b + HEAD, n, INT32_MIN, INT32_MAX);
    s->z2 = read_array(b + HEAD + 4 * n, n, INT32_MIN, INT32_MAX);
    s->c = (uint32_t *)read_array(b + HEAD + 8 * n, p.kappa, INT32_MIN, INT32_MAX);
    if (!s->z1 || !s->z2 || !s->c) {
        xoq_enc_sig_bliss_free_signature(s);
        return NULL;
    }
    return s;
}

void xoq_enc_sig_bliss_free_private_key(void *priv)
{
    bliss_private_key_t *k = priv;
    if (k) {
        /* The delete call needs the struct's pointers, so it has to run before the struct is
           wiped. */
        bliss_b_private_key_delete(k);
        explicit_bzero(k, sizeof *k);
        free(k);
    }
}

void xoq_enc_sig_bliss_free_public_key(void *pub)
{
    bliss_b_public_key_delete(pub);
    free(pub);
}

void xoq_enc_sig_bliss_free_signature(void *sig)
{
    bliss_b_signature_delete(sig);
    free(sig);
}
