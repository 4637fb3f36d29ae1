/* Building and parsing certificate images. Every size read from an image is checked against
 * the bytes that are really there before anything behind it is touched. */
#include <stdlib.h>
#include <string.h>

#include "xoq_cert_file.h"
#include "xoq_cert_internal.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_wipe.h"
#include "xoq_lendian.h"
#include "xoq_log.h"

/* Turns a certificate into one flat byte image and back: a fixed-size header, then the public key,
   the private key and the metadata, with no gaps between the sections. Saving serializes the three
   parts first, because the header records their sizes, and then copies them in behind it. Loading
   checks the header and the section sizes before it builds the key, makes the certificate around
   that key and adds the metadata last. Both directions share the header offsets below, so a change
   to one of them breaks the reading of images already written. */
#define FILE_TAG "xoq_cert_file"

/* The sign type starts at the odd offset 13, so an ordinary aligned struct laid over the image
   would not match this layout. */
enum {
    OFF_SIGNATURE = 0,
    OFF_VERSION = 8,
    OFF_CONTENT = XOQ_CERT_FILE_CONTENT_OFFSET,
    OFF_SIGN_TYPE = 13,
    OFF_PUB_SIZE = 24,
    OFF_PRIV_SIZE = 32,
    OFF_META_SIZE = 40,
    OFF_LAST_USED = 48,
    OFF_NAME = 56
};

/* The serialized parts on their way into an image. The buffers belong to this struct until
   release_parts; an absent part is NULL with size 0. */
typedef struct image_parts {
    void *pub, *priv;
    uint8_t *meta;
    size_t pub_size, priv_size, meta_size;
} image_parts;

/* The private part goes through the wiping free, which needs its length, so priv_size must not be
   changed while the buffer is alive. */
static void release_parts(image_parts *p)
{
    free(p->pub);
    xoq_enc_wipe_free(p->priv, p->priv_size);
    free(p->meta);
}

static void write_header(uint8_t *img, const xoq_cert_t *cert, const image_parts *p)
{
    /* The image comes straight from malloc. Without this, the bytes no field covers and the tail
       of the name would carry old heap contents into the saved image. */
    memset(img, 0, XOQ_CERT_FILE_HEADER_SIZE);
    xoq_lendian_put64(img + OFF_SIGNATURE, XOQ_CERT_FILE_SIGNATURE);
    xoq_lendian_put32(img + OFF_VERSION, XOQ_CERT_FILE_VERSION);
    /* Follows the part that was really serialized, not the key, so that it agrees with the private
       size stored below. */
    img[OFF_CONTENT] = p->priv ? XOQ_CERT_CONTENT_PRIVATE : XOQ_CERT_CONTENT_PUBLIC;
    /* enc_key can't be NULL here: the caller stops without a public part, and that part exists
       only when there is a key. */
    xoq_lendian_put32(img + OFF_SIGN_TYPE, xoq_sign_type_from_key_type(cert->enc_key->type));
    xoq_lendian_put64(img + OFF_PUB_SIZE, p->pub_size);
    xoq_lendian_put64(img + OFF_PRIV_SIZE, p->priv_size);
    xoq_lendian_put64(img + OFF_META_SIZE, p->meta_size);
    xoq_lendian_put64(img + OFF_LAST_USED, (uint64_t)cert->enc_key->last_used);
    /* the name field is NUL-padded and holds at most 39 characters */
    memcpy(img + OFF_NAME, cert->name, strnlen(cert->name, XOQ_CERT_NAME_SIZE - 1));
}

/* Returns a new buffer the caller frees, or NULL with *size left at 0. A public part is required;
   a private key alone is refused. The certificate is not const because serializing its metadata
   may add an "Inheritor" item to it. */
uint8_t *xoq_cert_mem_save(xoq_cert_t *cert, uint32_t *size)
{
    if (size) {
        *size = 0;
    }
    if (!cert) {
        return NULL;
    }
    const xoq_enc_key_t *key = cert->enc_key;
    image_parts p = {0};
    if (key && key->pub && key->pub_size) {
        p.pub = xoq_enc_key_serialize_pub_key(key, &p.pub_size);
    }
    if (key && key->priv && key->priv_size) {
        p.priv = xoq_enc_key_serialize_priv_key(key, &p.priv_size);
    }
    /* The size must be 0 without a buffer, or the header and the total would count bytes that are
       never copied. */
    if (!p.priv) {
        p.priv_size = 0;
    }
    p.meta = xoq_cert_serialize_meta(cert, &p.meta_size);
    if (!p.pub) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR,
                      "No public or private key in certificate, nothing to save");
        release_parts(&p);
        return NULL;
    }
    /* Added up in 64 bits so that a total too large for the caller's uint32_t is noticed; it then
       takes the same exit as a failed malloc. */
    uint64_t total = (uint64_t)XOQ_CERT_FILE_HEADER_SIZE + p.pub_size + p.priv_size + p.meta_size;
    uint8_t *img = total <= UINT32_MAX ? malloc((size_t)total) : NULL;
    if (!img) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR, "Certificate \"%s\" was not serialized", cert->name);
        release_parts(&p);
        return NULL;
    }
    write_header(img, cert, &p);
    uint8_t *at = img + XOQ_CERT_FILE_HEADER_SIZE;
    memcpy(at, p.pub, p.pub_size);
    at += p.pub_size;
    /* memcpy must not be given a NULL source even for 0 bytes, so absent parts are skipped. */
    if (p.priv_size) {
        memcpy(at, p.priv, p.priv_size);
    }
    at += p.priv_size;
    if (p.meta_size) {
        memcpy(at, p.meta, p.meta_size);
    }
    release_parts(&p);
    if (size) {
        *size = (uint32_t)total;
    }
    return img;
}

/* Section sizes as stored; each fits in the image once check_sections passed. */
typedef struct sections {
    /* As wide as the header fields. The later casts to size_t lose nothing, since each value is by
       then bounded by the image size. */
    uint64_t pub, priv, meta;
} sections;

/* The caller must have made sure that the image holds a whole header; otherwise these reads and
   the subtraction for room would go wrong. */
static int check_sections(const uint8_t *img, size_t size, sections *s)
{
    s->pub = xoq_lendian_get64(img + OFF_PUB_SIZE);
    s->priv = xoq_lendian_get64(img + OFF_PRIV_SIZE);
    s->meta = xoq_lendian_get64(img + OFF_META_SIZE);
    /* compared one by one against what is left, so no sum can wrap around */
    uint64_t room = size - XOQ_CERT_FILE_HEADER_SIZE;
    /* With 100 bytes of room and sizes 60, 30 and 20, the first two tests pass and the last fails,
       as 20 is more than 100 - 60 - 30 = 10. Each subtraction runs only after the tests before it
       held, so none drops below zero. Extra bytes behind the sections are accepted. */
    if (s->pub <= room && s->priv <= room - s->pub && s->meta <= room - s->pub - s->priv) {
        return 0;
    }
    uint64_t expected = XOQ_CERT_FILE_HEADER_SIZE;
    const uint64_t parts[] = {s->pub, s->priv, s->meta};
    for (size_t i = 0; i < 3; ++i) {
        /* This sum serves only the log message. It stops at UINT64_MAX, because the stored sizes
           can be any 64-bit values. */
        expected = parts[i] > UINT64_MAX - expected ? UINT64_MAX : expected + parts[i];
    }
    xoq_log_write(FILE_TAG, XOQ_LOG_ERROR,
                  "Corrupted cert data, data sections size is smaller than exists on the disk! "
                  "(%llu expected, %llu on disk)",
                  (unsigned long long)expected, (unsigned long long)size);
    return -1;
}

/* The length test has to come first, since every later step reads header fields. The outputs may
   be used only after a return of 0. */
static int check_header(const uint8_t *img, size_t size, sections *s, int32_t *key_type)
{
    if (size < XOQ_CERT_FILE_HEADER_SIZE) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR,
                      "Certificate image of %zu bytes is shorter than its %u-byte header", size,
                      XOQ_CERT_FILE_HEADER_SIZE);
        return -1;
    }
    if (xoq_lendian_get64(img + OFF_SIGNATURE) != XOQ_CERT_FILE_SIGNATURE) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR, "Wrong cert signature, corrupted header!");
        return -1;
    }
    /* Read as signed, so 0 and anything from 0x80000000 up is refused. Every positive version
       passes, not just the one written by write_header. */
    if ((int32_t)xoq_lendian_get32(img + OFF_VERSION) <= 0) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR,
                      "Unrecognizable certificate version, corrupted file or you have too old "
                      "software");
        return -1;
    }
    if (check_sections(img, size, s) != 0) {
        return -1;
    }
    uint32_t sign_type = xoq_lendian_get32(img + OFF_SIGN_TYPE);
    *key_type = xoq_sign_type_to_key_type(sign_type);
    /* key type 0 is no signature type: an unknown sign type must not become a cipher key */
    if (*key_type == 0) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR,
                      "Unrecognizable certificate sign type 0x%04X, corrupted file or you have "
                      "too old software",
                      (unsigned)sign_type);
        return -1;
    }
    return 0;
}

/* A section of size 0 is skipped and leaves that half of the key unset. On failure the key may be
   partly filled, and the caller has to delete it. */
static int load_key(xoq_enc_key_t *key, const uint8_t *at, const sections *s)
{
    if (s->pub && xoq_enc_key_deserialize_pub_key(key, at, (size_t)s->pub) != 0) {
        return -1;
    }
    at += s->pub;
    if (s->priv && xoq_enc_key_deserialize_priv_key(key, at, (size_t)s->priv) != 0) {
        return -1;
    }
    return 0;
}

xoq_cert_t *xoq_cert_mem_load(const void *image, size_t size)
{
    const uint8_t *img = image;
    sections s;
    int32_t key_type;
    if (!img || check_header(img, size, &s, &key_type) != 0) {
        return NULL;
    }
    /* One byte longer than the stored field, so the name is terminated even when the image fills
       the field without a NUL. */
    char name[XOQ_CERT_NAME_SIZE + 1] = {0};
    memcpy(name, img + OFF_NAME, XOQ_CERT_NAME_SIZE);
    xoq_enc_key_t *key = xoq_enc_key_new(key_type);
    if (!key) {
        return NULL;
    }
    key->last_used = (int64_t)xoq_lendian_get64(img + OFF_LAST_USED);
    const uint8_t *body = img + XOQ_CERT_FILE_HEADER_SIZE;
    if (load_key(key, body, &s) != 0) {
        xoq_log_write(FILE_TAG, XOQ_LOG_ERROR,
                      "Corrupted cert data, the key sections of \"%.40s\" can't be read", name);
        xoq_enc_key_delete(key);
        return NULL;
    }
    xoq_cert_t *cert = xoq_cert_new_with_key(name, key);
    /* The key already belongs to xoq_cert_new_with_key, which deletes it on failure; deleting it
       here as well would free it twice. */
    if (!cert) {
        return NULL;
    }
    /* Metadata can't fail the load: reading stops at the first item that does not fit, and the
       items before it are kept. */
    if (s.meta) {
        (void)xoq_cert_deserialize_meta(cert, body + s.pub + s.priv, (size_t)s.meta);
    }
    xoq_enc_key_update(key);
    return cert;
}
