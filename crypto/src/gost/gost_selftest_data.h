/*
 * Declares the known keys, IVs, plaintexts and expected mode outputs for two block ciphers. The
 * kTest14 texts hold four 16-byte blocks and the kTest89 texts four 8-byte blocks, both under
 * 32-byte keys.
 */
#ifndef GOST_SELFTEST_DATA_H
#define GOST_SELFTEST_DATA_H

/* The examples of GOST R 34.13-2015, appendix A, in the standard's byte order. */

#include <stdint.h>

extern const uint8_t kTest14_key[32];
extern const uint8_t kTest14_plain[64];
extern const uint8_t kTest14_ecb[64];
/* Half a block, the amount ctr_setup copies from its IV. */
extern const uint8_t kTest14_ctr_iv[8];
extern const uint8_t kTest14_ctr[64];
extern const uint8_t kTest14_iv[32];
extern const uint8_t kTest14_ofb[64];
extern const uint8_t kTest14_cbc[64];
extern const uint8_t kTest14_cfb[64];
extern const uint8_t kTest14_mac[8];
extern const uint8_t kTest89_key[32];
extern const uint8_t kTest89_plain[32];
extern const uint8_t kTest89_ecb[32];
extern const uint8_t kTest89_ctr_iv[4];
extern const uint8_t kTest89_ctr[32];
extern const uint8_t kTest89_ofb_iv[16];
extern const uint8_t kTest89_ofb[32];
extern const uint8_t kTest89_cbc_iv[24];
extern const uint8_t kTest89_cbc[32];
extern const uint8_t kTest89_cfb[32];
extern const uint8_t kTest89_mac[4];

#endif
