#ifndef XOQ_GOST_INTERNAL_H
#define XOQ_GOST_INTERNAL_H

/* The named steps of the two ciphers, in the notation of GOST R 34.12-2015. The Kuznyechik steps
 * work on 16-byte strings and return 0 or -1 (NULL pointers); the Magma steps cannot fail. */

#include "xoq_gost.h"

extern const uint8_t xoq_gost_pi[256];
extern const uint8_t xoq_gost_pi_reverse[256];
extern const uint8_t xoq_gost_linear_coefficients[16];
extern const uint8_t xoq_gost_pi89[8][16];

/* The 64 KiB table of products in GF(2^8) modulo x^8 + x^7 + x^6 + x + 1, filled before main. */
extern uint8_t xoq_gost_products[256][256];

/* The product a * b from the table. */
static inline uint8_t gost_gf_mul(uint8_t a, uint8_t b)
{
    return xoq_gost_products[a][b];
}

int funcX(const uint8_t *a, const uint8_t *b, uint8_t *out, ByteTraceHook hook);
int funcS(const uint8_t *in, uint8_t *out, ByteTraceHook hook);
int funcReverseS(const uint8_t *in, uint8_t *out, ByteTraceHook hook);
int funcR(const uint8_t *in, uint8_t *out, ByteTraceHook hook);
int funcReverseR(const uint8_t *in, uint8_t *out, ByteTraceHook hook);
int funcL(const uint8_t *in, uint8_t *out, ByteTraceHook hook);
int funcReverseL(const uint8_t *in, uint8_t *out, ByteTraceHook hook);
int funcLSX(const uint8_t *a, const uint8_t *k, uint8_t *out, ByteTraceHook hook);
int funcReverseLSX(const uint8_t *a, const uint8_t *k, uint8_t *out, ByteTraceHook hook);
int funcC(uint8_t number, uint8_t *out, ByteTraceHook hook);
int funcF(const uint8_t *in_key1, const uint8_t *in_key2, uint8_t *out_key1, uint8_t *out_key2,
          const uint8_t *constant, ByteTraceHook hook);

uint32_t funcT(uint32_t a, WordTraceHook hook);
uint32_t funcG(uint32_t a, uint32_t k, WordTraceHook hook);
void Round(uint32_t *a1, uint32_t *a0, uint32_t k, WordTraceHook hook);
void RoundShtrih(uint32_t *a1, uint32_t *a0, uint32_t k, WordTraceHook hook);

/* gost_fail reports message through the byte hook (when there is one) and returns -1. */
static inline int gost_fail(ByteTraceHook hook, const char *message)
{
    if (hook) {
        hook(message, NULL, 0);
    }
    return -1;
}

/* The test seam of xoq_gost_set_test_fault, applied by the two encryptions; nothing at all in
 * builds without the seams. */
#ifdef XOQ_TEST_SEAMS
void xoq_gost_apply_test_fault(int cipher, uint8_t *block, size_t len);
#else
static inline void xoq_gost_apply_test_fault(int cipher, uint8_t *block, size_t len)
{
    (void)cipher;
    (void)block;
    (void)len;
}
#endif

#endif
