/* The public initialisers: each runs the known-answer test of its mode and cipher before the
 * setup, on every call, and refuses when the test fails. */
#include "xoq_gost_modes.h"

/* Puts a self-test in front of each mode's setup function, one initialiser per mode and cipher. A
   nonzero test result, whatever its value, becomes -1; otherwise the setup's own result is
   returned. The tests use contexts of their own, so after a failed test the caller's context has
   not been written and must not be freed unless it was zeroed beforehand. */
int EcbInit_14(const uint8_t *key, EcbContext *ctx, ByteTraceHook hook, WordTraceHook word_hook)
{
    return EcbSelfTest_14() ? -1 : EcbSetup_14(key, ctx, hook, word_hook);
}

int EcbInit_89(const uint8_t *key, EcbContext *ctx, ByteTraceHook hook, WordTraceHook word_hook)
{
    return EcbSelfTest_89() ? -1 : EcbSetup_89(key, ctx, hook, word_hook);
}

/* m is the IV length in bytes and must be a nonzero multiple of 16 here, or the setup returns -1. */
int CbcInit_14(const uint8_t *key, CbcContext *ctx, const uint8_t *iv, size_t m, ByteTraceHook hook,
               WordTraceHook word_hook)
{
    return CbcSelfTest_14() ? -1 : CbcSetup_14(key, ctx, iv, m, hook, word_hook);
}

/* The multiple is 8 for this cipher: m = 24 is accepted and m = 20 refused. */
int CbcInit_89(const uint8_t *key, CbcContext *ctx, const uint8_t *iv, size_t m, ByteTraceHook hook,
               WordTraceHook word_hook)
{
    return CbcSelfTest_89() ? -1 : CbcSetup_89(key, ctx, iv, m, hook, word_hook);
}

/* The self-test covers both directions, but only with s equal to the block length, not with the
   caller's s. */
int CfbInit_14(const uint8_t *key, CfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
               ByteTraceHook hook, WordTraceHook word_hook)
{
    return CfbSelfTest_14() ? -1 : CfbSetup_14(key, ctx, s, iv, m, hook, word_hook);
}

int CfbInit_89(const uint8_t *key, CfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
               ByteTraceHook hook, WordTraceHook word_hook)
{
    return CfbSelfTest_89() ? -1 : CfbSetup_89(key, ctx, s, iv, m, hook, word_hook);
}

int OfbInit_14(const uint8_t *key, OfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
               ByteTraceHook hook, WordTraceHook word_hook)
{
    return OfbSelfTest_14() ? -1 : OfbSetup_14(key, ctx, s, iv, m, hook, word_hook);
}

int OfbInit_89(const uint8_t *key, OfbContext *ctx, size_t s, const uint8_t *iv, size_t m,
               ByteTraceHook hook, WordTraceHook word_hook)
{
    return OfbSelfTest_89() ? -1 : OfbSetup_89(key, ctx, s, iv, m, hook, word_hook);
}

/* Unlike in the CBC, CFB and OFB initialisers, iv and s come before ctx, and no IV length is
   passed. */
int CtrInit_14(const uint8_t *key, const uint8_t *iv, size_t s, CtrContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook)
{
    return CtrSelfTest_14() ? -1 : CtrSetup_14(key, iv, s, ctx, hook, word_hook);
}

int CtrInit_89(const uint8_t *key, const uint8_t *iv, size_t s, CtrContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook)
{
    return CtrSelfTest_89() ? -1 : CtrSetup_89(key, iv, s, ctx, hook, word_hook);
}

/* s is the number of MAC bytes that MacFinal writes, from 1 to 16. */
int MacInit_14(const uint8_t *key, size_t s, MacContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook)
{
    return MacSelfTest_14() ? -1 : MacSetup_14(key, s, ctx, hook, word_hook);
}

/* The upper limit follows the block, so s may be at most 8 here. */
int MacInit_89(const uint8_t *key, size_t s, MacContext *ctx, ByteTraceHook hook,
               WordTraceHook word_hook)
{
    return MacSelfTest_89() ? -1 : MacSetup_89(key, s, ctx, hook, word_hook);
}
