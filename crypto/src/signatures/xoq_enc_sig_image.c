/* Writing and checking the common head of the lattice signature types' images. */
#include "xoq_enc_sig_image.h"

#include <stdlib.h>
#include <string.h>

#include "xoq_lendian.h"

/* Builds and checks images made of a small little-endian head and a body. Writing a key goes
   through xoq_enc_sig_image_write_key, which gets the length from the type's callback, while a
   signature's writer passes its length directly. Reading accepts an image only if the stored
   total, the real size and the length the callback gives for the kind all agree. */
void *xoq_enc_sig_image_write(uint32_t kind, const void *body, uint64_t len, bool signature,
                              size_t *size)
{
    const size_t head = signature ? XOQ_SIG_IMAGE_SIG_HEAD : XOQ_SIG_IMAGE_KEY_HEAD;
    if (size) {
        *size = 0;
    }
    /* Without this test head + len could wrap where size_t is 32 bits, and the buffer would be too
       small. */
    if (!body || len > SIZE_MAX - head) {
        return NULL;
    }
    uint8_t *out = malloc(head + (size_t)len);
    if (!out) {
        return NULL;
    }
    /* The total includes the head: a 100-byte body gives 112 for a key and 120 for a signature. */
    xoq_lendian_put64(out + XOQ_SIG_IMAGE_OFF_TOTAL, head + len);
    xoq_lendian_put32(out + XOQ_SIG_IMAGE_OFF_KIND, kind);
    /* A key has no such field; its body starts at this offset. */
    if (signature) {
        xoq_lendian_put64(out + XOQ_SIG_IMAGE_OFF_SIG_LEN, len);
    }
    memcpy(out + head, body, (size_t)len);
    if (size) {
        *size = head + (size_t)len;
    }
    return out;
}

void *xoq_enc_sig_image_write_key(uint32_t kind, const void *data, xoq_enc_sig_body_len_fn body_len,
                                  size_t *size)
{
    const uint64_t len = body_len(kind);
    /* Cleared here too, since an unknown kind never reaches the writer. */
    if (size) {
        *size = 0;
    }
    return len ? xoq_enc_sig_image_write(kind, data, len, false, size) : NULL;
}

uint8_t *xoq_enc_sig_image_read(const void *bytes, size_t size, bool signature,
                                xoq_enc_sig_body_len_fn body_len, uint32_t *kind)
{
    const uint8_t *b = bytes;
    const size_t head = signature ? XOQ_SIG_IMAGE_SIG_HEAD : XOQ_SIG_IMAGE_KEY_HEAD;
    /* The size is compared with the head first, so the reads of the head stay inside the bytes
       given. */
    if (!b || size < head || xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_TOTAL) != (uint64_t)size) {
        return NULL;
    }
    const uint32_t k = xoq_lendian_get32(b + XOQ_SIG_IMAGE_OFF_KIND);
    const uint64_t len = body_len(k);
    /* Lengths are compared, never added, so a huge stored value cannot wrap. */
    if (len == 0 || size - head != len ||
        (signature && xoq_lendian_get64(b + XOQ_SIG_IMAGE_OFF_SIG_LEN) != len)) {
        return NULL;
    }
    uint8_t *body = malloc((size_t)len);
    /* kind is set only together with a body, so a failed read leaves the caller's value alone. */
    if (body) {
        memcpy(body, b + head, (size_t)len);
        *kind = k;
    }
    return body;
}
