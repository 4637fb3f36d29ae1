/* The twelve known-answer tests: one per mode and cipher against the examples of
 * GOST R 34.13-2015. They call the setup functions, never the initialisers, and pass no hooks. */
#include <string.h>

#include "gost_selftest_data.inc"
#include "xoq_gost_modes.h"

/* Checks each mode with each cipher against fixed vectors. The public functions choose a kat, an
   IV and the expected bytes; a helper per mode then picks the setup function by the cipher flag,
   runs the mode on a local context, frees it and compares. Zero means a match, while a failure may
   be -1, 1 or a memcmp difference of either sign, so callers should test only for nonzero. */
#define MAX_TEXT 64

/* The key, plaintext and block length shared by the tests of one cipher. n also serves as s, so
   CTR, CFB, OFB and the MAC are tested at full block width. */
typedef struct kat {
    const uint8_t *key;
    const uint8_t *plain;
    size_t len;
    size_t n;
    int kuznyechik;
} kat;

/* The length comes from sizeof, so the plaintext must be an array in the included data, not a
   pointer. */
static const kat kKat14 = {kTest14_key, kTest14_plain, sizeof(kTest14_plain), 16, 1};
static const kat kKat89 = {kTest89_key, kTest89_plain, sizeof(kTest89_plain), 8, 0};

static int ecb_test(const kat *t, const uint8_t *expected)
{
    EcbContext ctx;
    /* A longer plaintext in a kat would need a larger MAX_TEXT, as len is used unchecked. */
    uint8_t out[MAX_TEXT];
    /* Both setups share one signature, so the flag can choose between them in place. A failed
       setup has released its own allocations, so there is nothing to free. */
    if ((t->kuznyechik ? EcbSetup_14 : EcbSetup_89)(t->key, &ctx, NULL, NULL) != 0) {
        return -1;
    }
    int rc = EcbEncrypt(&ctx, t->plain, out, t->len);
    EcbFree(&ctx);
    /* rc is looked at first because out is uninitialised when the encryption was refused. */
    return rc ? -1 : memcmp(out, expected, t->len);
}

static int ctr_test(const kat *t, const uint8_t *iv, const uint8_t *expected)
{
    CtrContext ctx;
    uint8_t out[MAX_TEXT];
    if ((t->kuznyechik ? CtrSetup_14 : CtrSetup_89)(t->key, iv, t->n, &ctx, NULL, NULL) != 0) {
        return -1;
    }
    int rc = CtrCrypt(&ctx, t->plain, out, t->len);
    CtrFree(&ctx);
    return rc ? -1 : memcmp(out, expected, t->len);
}

static int ofb_test(const kat *t, const uint8_t *iv, size_t m, const uint8_t *expected)
{
    OfbContext ctx;
    uint8_t out[MAX_TEXT];
    if ((t->kuznyechik ? OfbSetup_14 : OfbSetup_89)(t->key, &ctx, t->n, iv, m, NULL, NULL) != 0) {
        return -1;
    }
    int rc = OfbCrypt(&ctx, t->plain, out, t->len);
    OfbFree(&ctx);
    return rc ? -1 : memcmp(out, expected, t->len);
}

/* Each direction gets a context of its own, so decryption cannot lean on state left by encryption. */
static int cbc_run(const kat *t, const uint8_t *iv, size_t m, const uint8_t *in, uint8_t *out,
                   int encrypt)
{
    CbcContext ctx;
    if ((t->kuznyechik ? CbcSetup_14 : CbcSetup_89)(t->key, &ctx, iv, m, NULL, NULL) != 0) {
        return -1;
    }
    int rc = (encrypt ? CbcEncrypt : CbcDecrypt)(&ctx, in, out, t->len);
    CbcFree(&ctx);
    return rc;
}

static int cbc_test(const kat *t, const uint8_t *iv, size_t m, const uint8_t *expected)
{
    uint8_t cipher[MAX_TEXT], plain[MAX_TEXT];
    /* The short circuit keeps decryption from reading cipher when encryption failed. */
    if (cbc_run(t, iv, m, t->plain, cipher, 1) || cbc_run(t, iv, m, cipher, plain, 0)) {
        return -1;
    }
    /* The round trip is judged before the known ciphertext, so a 1 here means that decryption did
       not restore the plaintext. */
    if (memcmp(plain, t->plain, t->len) != 0) {
        return 1;
    }
    return memcmp(cipher, expected, t->len);
}

static int cfb_run(const kat *t, const uint8_t *iv, size_t m, const uint8_t *in, uint8_t *out,
                   int encrypt)
{
    CfbContext ctx;
    if ((t->kuznyechik ? CfbSetup_14 : CfbSetup_89)(t->key, &ctx, t->n, iv, m, NULL, NULL) != 0) {
        return -1;
    }
    int rc = (encrypt ? CfbEncrypt : CfbDecrypt)(&ctx, in, out, t->len);
    CfbFree(&ctx);
    return rc;
}

static int cfb_test(const kat *t, const uint8_t *iv, size_t m, const uint8_t *expected)
{
    uint8_t cipher[MAX_TEXT], plain[MAX_TEXT];
    if (cfb_run(t, iv, m, t->plain, cipher, 1)) {
        return -1;
    }
    /* Here the known ciphertext comes first, in contrast to cbc_test, so decryption only runs on a
       correct ciphertext. */
    if (memcmp(cipher, expected, t->len) != 0) {
        return 1;
    }
    if (cfb_run(t, iv, m, cipher, plain, 0)) {
        return -1;
    }
    return memcmp(plain, t->plain, t->len);
}

/* The whole MAC is computed (s = n) and its first bytes compared with the standard's value. */
static int mac_test(const kat *t, const uint8_t *expected, size_t expected_len)
{
    MacContext ctx;
    /* Room for the longer of the two MACs; Magma fills only 8 bytes. */
    uint8_t mac[16];
    if ((t->kuznyechik ? MacSetup_14 : MacSetup_89)(t->key, t->n, &ctx, NULL, NULL) != 0) {
        return -1;
    }
    /* MacFinal is skipped when the update fails, and rc becomes 0 or 1. */
    int rc = MacUpdate(&ctx, t->plain, t->len) || MacFinal(&ctx, mac);
    MacFree(&ctx);
    return rc ? -1 : memcmp(mac, expected, expected_len);
}

int EcbSelfTest_14(void)
{
    return ecb_test(&kKat14, kTest14_ecb);
}
int EcbSelfTest_89(void)
{
    return ecb_test(&kKat89, kTest89_ecb);
}
int CtrSelfTest_14(void)
{
    return ctr_test(&kKat14, kTest14_ctr_iv, kTest14_ctr);
}
int CtrSelfTest_89(void)
{
    return ctr_test(&kKat89, kTest89_ctr_iv, kTest89_ctr);
}
int OfbSelfTest_14(void)
{
    /* 32 bytes of IV make a register of two 16-byte blocks. */
    return ofb_test(&kKat14, kTest14_iv, 32, kTest14_ofb);
}
int OfbSelfTest_89(void)
{
    return ofb_test(&kKat89, kTest89_ofb_iv, 16, kTest89_ofb);
}
int CbcSelfTest_14(void)
{
    return cbc_test(&kKat14, kTest14_iv, 32, kTest14_cbc);
}
int CbcSelfTest_89(void)
{
    /* 24 bytes make a register of three 8-byte blocks, so the shifting of a long register is
       tested as well. */
    return cbc_test(&kKat89, kTest89_cbc_iv, 24, kTest89_cbc);
}
int CfbSelfTest_14(void)
{
    return cfb_test(&kKat14, kTest14_iv, 32, kTest14_cfb);
}
int CfbSelfTest_89(void)
{
    /* CFB shares the IV of the OFB test, 16 bytes or two blocks. */
    return cfb_test(&kKat89, kTest89_ofb_iv, 16, kTest89_cfb);
}
int MacSelfTest_14(void)
{
    return mac_test(&kKat14, kTest14_mac, sizeof(kTest14_mac));
}
int MacSelfTest_89(void)
{
    /* The expected length is that of the stored value, which may be shorter than the 8 bytes
       computed. */
    return mac_test(&kKat89, kTest89_mac, sizeof(kTest89_mac));
}
