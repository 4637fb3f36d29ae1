#ifndef XOQ_ENC_SIG_IMAGE_H
#define XOQ_ENC_SIG_IMAGE_H

/* The head that every serialised key and signature of the lattice signature types (SIG_TESLA,
 * SIG_DILITHIUM) starts with, little-endian:
 *   0  u64 total size of the image | 8  u32 parameter kind | signatures only: 12  u64 length L
 * then the key bytes (after 12 bytes) or the L signature bytes (after 20). */

#define XOQ_SIG_IMAGE_OFF_TOTAL 0u
#define XOQ_SIG_IMAGE_OFF_KIND 8u
#define XOQ_SIG_IMAGE_OFF_SIG_LEN 12u
#define XOQ_SIG_IMAGE_KEY_HEAD 12u
#define XOQ_SIG_IMAGE_SIG_HEAD 20u

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

/* The body length a kind's key or signature image carries, 0 for a kind the type does not know. */
typedef uint64_t (*xoq_enc_sig_body_len_fn)(uint32_t kind);

/* xoq_enc_sig_image_write returns a new image (caller frees) of the kind around len body bytes,
 * a signature image when signature is true; *size gets its length (0 on failure) when size is
 * not NULL. NULL without body bytes or memory. */
void *xoq_enc_sig_image_write(uint32_t kind, const void *body, uint64_t len, bool signature,
                              size_t *size);

/* xoq_enc_sig_image_write_key returns a new key image of the kind around its body_len(kind)
 * bytes at data, as xoq_enc_sig_image_write does; NULL as well for a kind body_len does not
 * know. */
void *xoq_enc_sig_image_write_key(uint32_t kind, const void *data, xoq_enc_sig_body_len_fn body_len,
                                  size_t *size);

/* xoq_enc_sig_image_read returns a copy of the body of an image of exactly size bytes (caller
 * frees) and stores its kind, or NULL when the bytes are missing, the stored total differs from
 * size, body_len does not know the kind, or the body (and a signature's stored length) is not
 * exactly the kind's length. */
uint8_t *xoq_enc_sig_image_read(const void *bytes, size_t size, bool signature,
                                xoq_enc_sig_body_len_fn body_len, uint32_t *kind);

#endif
