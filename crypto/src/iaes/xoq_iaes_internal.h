#ifndef XOQ_IAES_INTERNAL_H
#define XOQ_IAES_INTERNAL_H

#include <stdint.h>

#include "xoq_enc_iaes.h"

extern const uint8_t xoq_iaes_sbox[256];
extern const uint8_t xoq_iaes_inv_sbox[256];
extern const uint32_t xoq_iaes_te0[256];
extern const uint32_t xoq_iaes_td0[256];

/* xoq_iaes256_key_words turns the 32 key bytes into the block functions' big-endian words. */
void xoq_iaes256_key_words(uint32_t words[8], const uint8_t key[32]);

#endif
