/* Magma: the 32 rounds of GOST 28147-89 with the substitution of GOST R 34.12-2015. The key is
 * read on every round through a schedule of byte offsets; no round keys are stored. */
#include "gost_internal.h"
#include "xoq_bendian.h"

/* Each entry is the byte offset of a 32-bit key word, so 4 selects bytes 4..7. Encryption runs
   through the eight words forwards three times and then once backwards. */
static const uint8_t kEncryptSchedule[32] = {
    0, 4, 8, 12, 16, 20, 24, 28, 0,  4,  8,  12, 16, 20, 24, 28,
    0, 4, 8, 12, 16, 20, 24, 28, 28, 24, 20, 16, 12, 8,  4,  0,
};
/* The encryption schedule read from end to start: one forward pass, then three backward ones. A
   change to either table must be matched in the other, or decryption no longer undoes encryption. */
static const uint8_t kDecryptSchedule[32] = {
    0,  4,  8,  12, 16, 20, 24, 28, 28, 24, 20, 16, 12, 8, 4, 0,
    28, 24, 20, 16, 12, 8,  4,  0,  28, 24, 20, 16, 12, 8, 4, 0,
};

static void trace(WordTraceHook hook, const char *label, uint32_t word)
{
    if (hook) {
        hook(label, &word, 1);
    }
}

uint32_t funcT(uint32_t a, WordTraceHook hook)
{
    trace(hook, "funcT: a: ", a);
    uint32_t out = 0;
    for (int j = 0; j < 8; j++) {
        /* Nibble j, counted from the low end, goes through its own table j and returns to the same
           position. The pieces do not overlap, so OR is enough to join them. */
        out |= (uint32_t)xoq_gost_pi89[j][(a >> (4 * j)) & 0xF] << (4 * j);
    }
    trace(hook, "funcT: output: ", out);
    return out;
}

uint32_t funcG(uint32_t a, uint32_t k, WordTraceHook hook)
{
    trace(hook, "funcG: a: ", a);
    trace(hook, "funcG: k: ", k);
    /* The key is added modulo 2^32; the unsigned sum simply drops its carry. */
    uint32_t t = funcT(a + k, hook);
    /* Rotates left by 11. For t = 0x00200000 the set bit leaves at the top and comes back as bit
       0, giving 1. */
    uint32_t out = t << 11 | t >> 21;
    trace(hook, "funcG: output: ", out);
    return out;
}

static void trace_round(WordTraceHook hook, const char *a1_label, const char *a0_label, uint32_t a1,
                        uint32_t a0)
{
    trace(hook, a1_label, a1);
    trace(hook, a0_label, a0);
}

void Round(uint32_t *a1, uint32_t *a0, uint32_t k, WordTraceHook hook)
{
    trace_round(hook, "Round: input a1: ", "Round: input a0: ", *a1, *a0);
    trace(hook, "Round: k: ", k);
    /* Computed before either half is overwritten, since both old values are needed. */
    uint32_t next = funcG(*a0, k, hook) ^ *a1;
    *a1 = *a0;
    *a0 = next;
    trace_round(hook, "Round: output a1: ", "Round: output a0: ", *a1, *a0);
}

/* The last round changes a1 but does not swap the halves. That keeps them in the order in which
   the same routine can undo the rounds with the reversed schedule. */
void RoundShtrih(uint32_t *a1, uint32_t *a0, uint32_t k, WordTraceHook hook)
{
    trace_round(hook, "RoundShtrih: input a1: ", "RoundShtrih: input a0: ", *a1, *a0);
    trace(hook, "RoundShtrih: k: ", k);
    *a1 = funcG(*a0, k, hook) ^ *a1;
    trace_round(hook, "RoundShtrih: output a1: ", "RoundShtrih: output a0: ", *a1, *a0);
}

/* Runs 31 swapping rounds and one without a swap. Both input words are loaded before anything is
   stored, so in and out may coincide. The pointers are not checked here; magma_block does that. */
int CryptBlock(const uint8_t *in, uint8_t *out, const uint8_t *key, const uint8_t *schedule,
               WordTraceHook word_hook)
{
    uint32_t a1 = xoq_bendian_get32(in), a0 = xoq_bendian_get32(in + 4);
    trace_round(word_hook, "CryptBlock: input a1:", "CryptBlock: input a0:", a1, a0);
    for (int i = 0; i < 31; i++) {
        Round(&a1, &a0, xoq_bendian_get32(key + schedule[i]), word_hook);
    }
    RoundShtrih(&a1, &a0, xoq_bendian_get32(key + schedule[31]), word_hook);
    trace_round(word_hook, "CryptBlock: output a1:", "CryptBlock: output a0:", a1, a0);
    xoq_bendian_put32(out, a1);
    xoq_bendian_put32(out + 4, a0);
    return 0;
}

int CryptBlockEncrypt(const uint8_t *in, uint8_t *out, const uint8_t *key, WordTraceHook word_hook)
{
    return CryptBlock(in, out, key, kEncryptSchedule, word_hook);
}

int CryptBlockDecrypt(const uint8_t *in, uint8_t *out, const uint8_t *key, WordTraceHook word_hook)
{
    return CryptBlock(in, out, key, kDecryptSchedule, word_hook);
}

static int magma_block(const uint8_t *in, uint8_t *out, const uint8_t *key, ByteTraceHook hook,
                       WordTraceHook word_hook, int encrypt)
{
    if (!in || !out || !key) {
        if (hook) {
            /* The failure is reported with a null pointer and length 0, so a byte hook has to cope
               with both. */
            hook(encrypt ? "Encrypt_89: internal error!" : "Decrypt_89: internal error!", NULL, 0);
        }
        return -1;
    }
    if (hook) {
        hook(encrypt ? "Encrypt_89: plain text: " : "Decrypt_89: chipher text: ", in, kBlockLen89);
    }
    uint8_t block[kBlockLen89];
    (encrypt ? CryptBlockEncrypt : CryptBlockDecrypt)(in, block, key, word_hook);
    /* The test fault touches encryption results only, as in Encrypt_14. */
    if (encrypt) {
        xoq_gost_apply_test_fault(89, block, kBlockLen89);
    }
    /* out is written only now, after the rounds have finished in the local block. */
    for (int i = 0; i < kBlockLen89; i++) {
        out[i] = block[i];
    }
    if (hook) {
        hook(encrypt ? "Encrypt_89: chipher text: " : "Decrypt_89: plain text: ", out, kBlockLen89);
    }
    return 0;
}

int Encrypt_89(const uint8_t *in, uint8_t *out, const uint8_t *key, ByteTraceHook hook,
               WordTraceHook word_hook)
{
    return magma_block(in, out, key, hook, word_hook, 1);
}

int Decrypt_89(const uint8_t *in, uint8_t *out, const uint8_t *key, ByteTraceHook hook,
               WordTraceHook word_hook)
{
    return magma_block(in, out, key, hook, word_hook, 0);
}
