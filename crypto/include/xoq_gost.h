#ifndef XOQ_GOST_H
#define XOQ_GOST_H

/* The two block ciphers of GOST R 34.12-2015 with a 256-bit key: Kuznyechik (128-bit blocks,
 * suffix _14) and Magma (64-bit blocks, suffix _89; the GOST 28147-89 cipher with the
 * substitution fixed by GOST R 34.12-2015). Keys, blocks and round keys are byte strings in the
 * order of the standard's examples, the first byte the most significant.
 *
 * Results are 0 on success and -1 for a NULL pointer (reported through the byte hook when one is
 * given). The output block may be the input block. Every function can trace its inputs,
 * intermediate values and outputs through optional hooks; NULL hooks trace nothing. Nothing
 * here keeps state: any number of threads may run these functions at once. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"

XOQ_BEGIN_DECLS

#define kBlockLen14 16
#define kBlockLen89 8
#define kKeyLen14 32
#define kKeyLen89 32
#define kRoundKeysLen14 160 /* ten 16-byte round keys K1..K10 */

/* A trace of count bytes under label; an error report passes a NULL pointer and count 0. */
typedef void (*ByteTraceHook)(const char *label, const uint8_t *data, size_t count);
/* A trace of count 32-bit words under label. */
typedef void (*WordTraceHook)(const char *label, const uint32_t *words, size_t count);

/* ExpandKey writes the Kuznyechik round keys K1..K10 of the 32-byte key to round_keys. */
int ExpandKey(const uint8_t *key, uint8_t *round_keys, ByteTraceHook hook) XOQ_WUR;

/* Encrypt_14 and Decrypt_14 run Kuznyechik on one 16-byte block with the round keys of
 * ExpandKey. */
int Encrypt_14(const uint8_t *in, uint8_t *out, const uint8_t *round_keys,
               ByteTraceHook hook) XOQ_WUR;
int Decrypt_14(const uint8_t *in, uint8_t *out, const uint8_t *round_keys,
               ByteTraceHook hook) XOQ_WUR;

/* Encrypt_89 and Decrypt_89 run Magma on one 8-byte block with the 32-byte key. */
int Encrypt_89(const uint8_t *in, uint8_t *out, const uint8_t *key, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;
int Decrypt_89(const uint8_t *in, uint8_t *out, const uint8_t *key, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;

/* CryptBlock runs the 32 Magma rounds with schedule[i] the byte offset in key of round i's key
 * word; CryptBlockEncrypt and CryptBlockDecrypt use the standard's two schedules. No checks;
 * always 0. */
int CryptBlock(const uint8_t *in, uint8_t *out, const uint8_t *key, const uint8_t *schedule,
               WordTraceHook word_hook);
int CryptBlockEncrypt(const uint8_t *in, uint8_t *out, const uint8_t *key, WordTraceHook word_hook);
int CryptBlockDecrypt(const uint8_t *in, uint8_t *out, const uint8_t *key, WordTraceHook word_hook);

#ifdef XOQ_TEST_SEAMS
/* Test-only seam, absent from builds without XOQ_TEST_SEAMS: while set, fault is applied to every
 * output block of Encrypt_14 (cipher 14) and Encrypt_89 (cipher 89) before it is returned, so
 * tests can show that the known-answer tests catch a broken cipher. NULL removes it. */
typedef void (*xoq_gost_fault_fn)(int cipher, uint8_t *block, size_t len);
void xoq_gost_set_test_fault(xoq_gost_fault_fn fault);
#endif

XOQ_END_DECLS

#endif
