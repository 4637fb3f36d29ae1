/* Kuznyechik: key schedule, block encryption and decryption. */
#include <stdatomic.h>
#include <string.h>

#include "gost_internal.h"

#define N kBlockLen14

#ifdef XOQ_TEST_SEAMS
static _Atomic(xoq_gost_fault_fn) test_fault;

void xoq_gost_set_test_fault(xoq_gost_fault_fn fault)
{
    atomic_store(&test_fault, fault);
}

void xoq_gost_apply_test_fault(int cipher, uint8_t *block, size_t len)
{
    /* Loaded once into a local, so the pointer tested is the pointer called even if another thread
       changes the hook in between. */
    xoq_gost_fault_fn fault = atomic_load(&test_fault);
    if (fault) {
        fault(cipher, block, len);
    }
}
#endif

static void trace_keys(ByteTraceHook hook, const char *label, const uint8_t *round_keys)
{
    if (!hook) {
        return;
    }
    for (int i = 0; i < 10; i++) {
        hook(label, round_keys + N * i, N);
    }
}

/* Fills round_keys with ten 16-byte keys, 160 bytes in all. The first two are the halves of the
   32-byte master key; each following pair comes out of eight more Feistel steps on the previous
   pair. */
int ExpandKey(const uint8_t *key, uint8_t *round_keys, ByteTraceHook hook)
{
    if (!key || !round_keys) {
        return gost_fail(hook, "ExpandKey: internal error!");
    }
    if (hook) {
        hook("ExpandKey: master key: ", key, N);
    }
    uint8_t pair[2][N], constant[N];
    memcpy(round_keys, key, 2 * N);
    memcpy(pair[0], key, N);
    memcpy(pair[1], key + N, N);
    if (hook) {
        hook("ExpandKey: output key: ", round_keys, N);
        hook("ExpandKey: output key: ", round_keys + N, N);
    }
    for (int i = 0; i < 4; i++) {
        for (int j = 1; j <= 8; j++) {
            /* The constants are numbered 1 to 32 across the outer loop: i = 0 uses 1..8 and i = 3
               uses 25..32. funcF gets pair as both input and output, which works because it
               finishes both results before storing either. */
            if (funcC((uint8_t)(8 * i + j), constant, hook) ||
                funcF(pair[0], pair[1], pair[0], pair[1], constant, hook)) {
                return -1;
            }
        }
        /* i = 0 stores keys 2 and 3, and i = 3 stores keys 8 and 9. */
        memcpy(round_keys + N * (2 * i + 2), pair[0], N);
        memcpy(round_keys + N * (2 * i + 3), pair[1], N);
        if (hook) {
            hook("ExpandKey: output key: ", pair[0], N);
            hook("ExpandKey: output key: ", pair[1], N);
        }
    }
    return 0;
}

int Encrypt_14(const uint8_t *in, uint8_t *out, const uint8_t *round_keys, ByteTraceHook hook)
{
    if (!in || !out || !round_keys) {
        return gost_fail(hook, "Encrypt_14: internal error!");
    }
    trace_keys(hook, "Encrypt_14: key: ", round_keys);
    if (hook) {
        hook("Encrypt_14: plain text: ", in, N);
    }
    /* Working on a local copy lets in and out be the same block, and out stays untouched if a step
       fails. */
    uint8_t state[N];
    memcpy(state, in, N);
    for (int j = 0; j < 9; j++) {
        if (funcLSX(state, round_keys + N * j, state, hook)) {
            return -1;
        }
    }
    /* The tenth key is only XORed in, without S and L, so nine full rounds precede it. */
    if (funcX(state, round_keys + N * 9, state, hook)) {
        return -1;
    }
    xoq_gost_apply_test_fault(14, state, N);
    memcpy(out, state, N);
    if (hook) {
        hook("Encrypt_14: chipher text: ", out, N);
    }
    return 0;
}

int Decrypt_14(const uint8_t *in, uint8_t *out, const uint8_t *round_keys, ByteTraceHook hook)
{
    if (!in || !out || !round_keys) {
        return gost_fail(hook, "Decrypt_14: internal error!");
    }
    trace_keys(hook, "Decrypt_14: key: ", round_keys);
    if (hook) {
        hook("Decrypt_14: chipher text : ", in, N);
    }
    uint8_t state[N];
    memcpy(state, in, N);
    /* Undoes encryption from its end: keys 9 down to 1 each go through X, inverse L and inverse S,
       and key 0 is left for the closing XOR. */
    for (int j = 9; j >= 1; j--) {
        if (funcReverseLSX(state, round_keys + N * j, state, hook)) {
            return -1;
        }
    }
    if (funcX(state, round_keys, state, hook)) {
        return -1;
    }
    memcpy(out, state, N);
    if (hook) {
        hook("Decrypt_14: plain text: ", out, N);
    }
    return 0;
}
