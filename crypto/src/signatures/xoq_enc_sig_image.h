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

#endif
