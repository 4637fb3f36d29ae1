#ifndef XOQ_GOST_MODES_H
#define XOQ_GOST_MODES_H

/* The modes of operation and the MAC of GOST R 34.13-2015 over the block ciphers of xoq_gost.h:
 * ECB, CBC, CFB, OFB, CTR and the MAC, each for Kuznyechik (_14, n = 16) and Magma (_89,
 * n = 8). Notation of the standard: n the block length, s the segment length (1 <= s <= n), m
 * the register (IV) length, a nonzero multiple of n. All lengths are bytes.
 *
 * A context belongs to its caller (usually on the stack). Setup checks its arguments (-1 and
 * the context untouched when they are wrong), then fills the whole context; when an allocation
 * fails it releases what it allocated and returns -1 with the context zeroed. The free call
 * releases every buffer and may be called on any context that setup filled or zeroed. The
 * *Init_* calls run the known-answer test of their mode and cipher first and return -1 when it
 * fails. Processing calls return 0, or -1 with no output written (a NULL pointer, a length of
 * 0, a length that is not a multiple of n for ECB and CBC, a finished context). Every call
 * works in place (output = input). Nothing is logged. */

#include <stddef.h>
#include <stdint.h>

#include "xoq_attrs.h"
#include "xoq_gost.h"

XOQ_BEGIN_DECLS

#define GOST_CIPHER_KUZNYECHIK 1
#define GOST_CIPHER_MAGMA 2

/* A block function of either cipher: in, out, key material (Kuznyechik: the round keys; Magma:
 * the key), byte hook, word hook. */
typedef int (*GostBlockFunc)(const uint8_t *in, uint8_t *out, const uint8_t *keys,
                             ByteTraceHook hook, WordTraceHook word_hook);

typedef struct EcbContext {
    uint8_t alg;
    uint8_t *keys;
    uint32_t block_len;
    ByteTraceHook hook;
    WordTraceHook word_hook;
    GostBlockFunc encrypt;
    GostBlockFunc decrypt;
} EcbContext;

typedef struct CbcContext {
    uint8_t alg;
    uint8_t *iv; /* m bytes */
    uint8_t *keys;
    uint64_t block_len;
    uint64_t m;
    ByteTraceHook hook;
    WordTraceHook word_hook;
    GostBlockFunc encrypt;
    GostBlockFunc decrypt;
    uint8_t *shift; /* m bytes */
    uint8_t *reg;   /* the register R, m bytes */
    uint8_t *block; /* n bytes */
} CbcContext;

/* CFB and OFB share the record; after a partial final segment s is 0 (finished). */
typedef struct CfbContext {
    uint8_t alg;
    uint8_t *reg; /* the register R, m bytes, the IV after setup */
    uint8_t *keys;
    uint64_t m;
    uint64_t s;
    uint64_t block_len;
    ByteTraceHook hook;
    WordTraceHook word_hook;
    GostBlockFunc encrypt;
    GostBlockFunc decrypt; /* stored, not used */
    uint8_t *y;            /* the output block Y, n bytes */
    uint8_t *shift;        /* m bytes */
} CfbContext;

typedef CfbContext OfbContext;

typedef struct CtrContext {
    uint8_t alg;
    uint8_t *counter; /* n bytes: the IV (n / 2 bytes), then n / 2 bytes counting from 0 */
    uint8_t *keys;
    uint64_t s; /* 0: finished */
    uint64_t block_len;
    ByteTraceHook hook;
    WordTraceHook word_hook;
    GostBlockFunc encrypt;
    uint8_t *y;
} CtrContext;

/* The MAC keeps the last block of the message back until more data or the final call arrives,
 * so a message may be given in any number of MacUpdate calls. */
typedef struct MacContext {
    uint8_t alg;
    uint8_t *keys;
    uint8_t *k1;
    uint8_t *k2;
    uint8_t *b;          /* the constant: 0x87 (n = 16) or 0x1B (n = 8) in the last byte */
    uint8_t *r;          /* E(0^n) */
    uint8_t *c;          /* the accumulator */
    uint8_t *last_block; /* the bytes held back */
    uint64_t s;          /* MAC length */
    uint64_t block_len;
    uint64_t last_block_size; /* bytes held in last_block */
    uint32_t is_first_block;  /* 1 until data arrived */
    ByteTraceHook hook;
    WordTraceHook word_hook;
    GostBlockFunc encrypt;
    uint8_t *scratch;
    uint8_t *result;
} MacContext;

/* Setup calls: key is 32 bytes, iv m bytes (CTR: n / 2 bytes). */
int EcbSetup_14(const uint8_t *key, EcbContext *ctx, ByteTraceHook hook,
                WordTraceHook word_hook) XOQ_WUR;
int EcbSetup_89(const uint8_t *key, EcbContext *ctx, ByteTraceHook hook,
                WordTraceHook word_hook) XOQ_WUR;
int CbcSetup_14(const uint8_t *key, CbcContext *ctx, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int CbcSetup_89(const uint8_t *key, CbcContext *ctx, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int CfbSetup_14(const uint8_t *key, CfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int CfbSetup_89(const uint8_t *key, CfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int OfbSetup_14(const uint8_t *key, OfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int OfbSetup_89(const uint8_t *key, OfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
                ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
/* CTR accepts s = 0, which makes every later call fail. */
int CtrSetup_14(const uint8_t *key, const uint8_t *iv, size_t s, CtrContext *ctx,
                ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int CtrSetup_89(const uint8_t *key, const uint8_t *iv, size_t s, CtrContext *ctx,
                ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int MacSetup_14(const uint8_t *key, size_t s, MacContext *ctx, ByteTraceHook hook,
                WordTraceHook word_hook) XOQ_WUR;
int MacSetup_89(const uint8_t *key, size_t s, MacContext *ctx, ByteTraceHook hook,
                WordTraceHook word_hook) XOQ_WUR;

/* Initialisers: the known-answer test of the mode and cipher, then the setup call. */
int EcbInit_14(const uint8_t *key, EcbContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;
int EcbInit_89(const uint8_t *key, EcbContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;
int CbcInit_14(const uint8_t *key, CbcContext *ctx, const uint8_t *iv, size_t m, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;
int CbcInit_89(const uint8_t *key, CbcContext *ctx, const uint8_t *iv, size_t m, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;
int CfbInit_14(const uint8_t *key, CfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
               ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int CfbInit_89(const uint8_t *key, CfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
               ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int OfbInit_14(const uint8_t *key, OfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
               ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int OfbInit_89(const uint8_t *key, OfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
               ByteTraceHook hook, WordTraceHook word_hook) XOQ_WUR;
int CtrInit_14(const uint8_t *key, const uint8_t *iv, size_t s, CtrContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;
int CtrInit_89(const uint8_t *key, const uint8_t *iv, size_t s, CtrContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;
int MacInit_14(const uint8_t *key, size_t s, MacContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;
int MacInit_89(const uint8_t *key, size_t s, MacContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook) XOQ_WUR;

/* Processing calls. CBC restarts from the IV on every call (each call is a message); CFB, OFB
 * and CTR carry their register over, and only their last call may end in a partial segment. */
int EcbEncrypt(EcbContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int EcbDecrypt(EcbContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int CbcEncrypt(CbcContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int CbcDecrypt(CbcContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int CfbEncrypt(CfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int CfbDecrypt(CfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int OfbCrypt(OfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int OfbEncrypt(OfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int OfbDecrypt(OfbContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;
int CtrCrypt(CtrContext *ctx, const uint8_t *in, uint8_t *out, size_t len) XOQ_WUR;

/* MacUpdate adds len >= 1 message bytes; MacFinal writes the s-byte MAC (the MAC of the empty
 * message when no data came). */
int MacUpdate(MacContext *ctx, const uint8_t *data, size_t len) XOQ_WUR;
int MacFinal(MacContext *ctx, uint8_t *out) XOQ_WUR;

/* Free calls: release every buffer that is set and null its pointer; NULL is ignored. */
void EcbFree(EcbContext *ctx);
void CbcFree(CbcContext *ctx);
void CfbFree(CfbContext *ctx);
void OfbFree(OfbContext *ctx);
void CtrFree(CtrContext *ctx);
void MacFree(MacContext *ctx);

/* CounterIncrement adds 1 to the big-endian number in count bytes, modulo 2^(8 count). */
void CounterIncrement(uint8_t *bytes, size_t count);
/* ConcatShift writes the first k bytes of src and then the first total - k bytes of src2 to
 * dst (dst may be src or src2 only where they do not overlap what is still to be read). */
void ConcatShift(const uint8_t *src, size_t k, const uint8_t *src2, uint8_t *dst, size_t total);
/* ShiftLeftOneBit shifts the big-endian bit string of count >= 1 bytes left by one bit. */
void ShiftLeftOneBit(uint8_t *bytes, size_t count);
/* PadBlock writes 0x80 at position p and zeros up to the next multiple of b (a whole block when
 * p is one) and returns the padded length; -1 (nothing written) for NULL or p = 0. */
int PadBlock(uint8_t *buffer, size_t p, size_t b);
/* UnpadLength returns the position of the last 0x80 byte that only zeros follow; -1 for NULL, an
 * empty buffer or no such byte. */
int UnpadLength(const uint8_t *buffer, size_t len);
/* PaddedSize16 returns the smallest multiple of 16 greater than k + 1. */
size_t PaddedSize16(size_t k);

/* The known-answer tests against the examples of GOST R 34.13-2015: 0 when the mode and cipher
 * reproduce them, nonzero otherwise. They call the setup functions directly. */
int EcbSelfTest_14(void);
int EcbSelfTest_89(void);
int CtrSelfTest_14(void);
int CtrSelfTest_89(void);
int OfbSelfTest_14(void);
int OfbSelfTest_89(void);
int CbcSelfTest_14(void);
int CbcSelfTest_89(void);
int CfbSelfTest_14(void);
int CfbSelfTest_89(void);
int MacSelfTest_14(void);
int MacSelfTest_89(void);

XOQ_END_DECLS

#endif
