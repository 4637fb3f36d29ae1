/* The steps of Kuznyechik: X, S, R, L, their inverses, LSX, the round constants C and the
 * Feistel step F of the key schedule. Each reports what it computed through the hook. */
#include <string.h>

#include "gost_internal.h"

#define N kBlockLen14

static void trace(ByteTraceHook hook, const char *label, const uint8_t *data)
{
    if (hook) {
        hook(label, data, N);
    }
}

/* Works byte by byte, so out may be a or b. */
int funcX(const uint8_t *a, const uint8_t *b, uint8_t *out, ByteTraceHook hook)
{
    if (!a || !b || !out) {
        return gost_fail(hook, "funcX: internal error!");
    }
    trace(hook, "funcX: a: ", a);
    trace(hook, "funcX: b: ", b);
    for (int i = 0; i < N; i++) {
        out[i] = a[i] ^ b[i];
    }
    trace(hook, "funcX: result: ", out);
    return 0;
}

/* Common body of S and its inverse, which differ in table and trace labels. Each output byte
   depends on the input byte at the same position, so in-place use is fine. */
static int substitute(const uint8_t *in, uint8_t *out, const uint8_t table[256], ByteTraceHook hook,
                      const char *in_label, const char *out_label, const char *error)
{
    if (!in || !out) {
        return gost_fail(hook, error);
    }
    trace(hook, in_label, in);
    for (int i = 0; i < N; i++) {
        out[i] = table[in[i]];
    }
    trace(hook, out_label, out);
    return 0;
}

int funcS(const uint8_t *in, uint8_t *out, ByteTraceHook hook)
{
    return substitute(in, out, xoq_gost_pi, hook,
                      "funcS: input: ", "funcS: output: ", "funcS: internal error!");
}

int funcReverseS(const uint8_t *in, uint8_t *out, ByteTraceHook hook)
{
    return substitute(in, out, xoq_gost_pi_reverse, hook, "funcReverseS: input: ",
                      "funcReverseS: output: ", "funcReverseS: internal error!");
}

/* l of a 16-byte string, byte 0 being the most significant element a15. */
static uint8_t linear(const uint8_t *a)
{
    uint8_t sum = 0;
    for (int i = 0; i < N; i++) {
        /* gost_gf_mul multiplies field elements and XOR is their addition, so the sum never
           carries beyond a byte. */
        sum ^= gost_gf_mul(a[i], xoq_gost_linear_coefficients[i]);
    }
    return sum;
}

/* Moves the block one byte towards the end, drops the last byte and puts l of the old block in
   front. */
int funcR(const uint8_t *in, uint8_t *out, ByteTraceHook hook)
{
    if (!in || !out) {
        return gost_fail(hook, "funcR: internal error!");
    }
    trace(hook, "funcR: input: ", in);
    /* The new block is assembled in tmp because repeat16 passes the same buffer as in and out. */
    uint8_t tmp[N];
    tmp[0] = linear(in);
    memcpy(tmp + 1, in, N - 1);
    memcpy(out, tmp, N);
    trace(hook, "funcR: output: ", out);
    return 0;
}

int funcReverseR(const uint8_t *in, uint8_t *out, ByteTraceHook hook)
{
    if (!in || !out) {
        return gost_fail(hook, "funcReverseR: internal error!");
    }
    trace(hook, "funcReverseR: input: ", in);
    uint8_t tmp[N];
    memcpy(tmp, in + 1, N - 1);
    /* The byte that R dropped has coefficient 1 in l, so it can be solved for: put the byte R
       produced in its place and apply l again. The other fifteen terms cancel and leave the
       dropped byte. */
    tmp[N - 1] = in[0];
    tmp[N - 1] = linear(tmp);
    memcpy(out, tmp, N);
    trace(hook, "funcReverseR: output: ", out);
    return 0;
}

/* The traced route for L and its inverse. Running the single steps one at a time lets the hook see
   each intermediate block, at the cost of copying it every time. */
static int repeat16(int (*step)(const uint8_t *, uint8_t *, ByteTraceHook), const uint8_t *in,
                    uint8_t *out, ByteTraceHook hook, const char *in_label, const char *out_label)
{
    trace(hook, in_label, in);
    uint8_t tmp[N];
    memcpy(tmp, in, N);
    for (int i = 0; i < 16; i++) {
        if (step(tmp, tmp, hook) != 0) {
            return -1;
        }
    }
    memcpy(out, tmp, N);
    trace(hook, out_label, out);
    return 0;
}

/* L without a hook: the sixteen R steps slide a window down a 32-byte buffer, so no step
 * copies the block. */
static void linear_fast(const uint8_t *in, uint8_t *out)
{
    uint8_t b[2 * N];
    memcpy(b + N, in, N);
    /* The window starts at byte 16 and moves down one byte per step. Each new byte lands just in
       front of it and is read by the next step, so the order cannot be changed. After sixteen
       steps the result is in bytes 0..15. */
    for (int pos = N; pos > 0; pos--) {
        b[pos - 1] = linear(b + pos);
    }
    memcpy(out, b, N);
}

/* L^-1 without a hook: each step appends l of the rotated block behind the window. */
static void reverse_linear_fast(const uint8_t *in, uint8_t *out)
{
    uint8_t b[2 * N];
    memcpy(b, in, N);
    /* Here the window moves up instead. Step i reads bytes i..i+15 and writes byte i+16, so the
       finished block is the upper half of the buffer. */
    for (int i = 0; i < N; i++) {
        uint8_t sum = b[i]; /* the rotated-in byte, coefficient 1 */
        for (int j = 0; j < N - 1; j++) {
            sum ^= gost_gf_mul(b[i + 1 + j], xoq_gost_linear_coefficients[j]);
        }
        b[i + N] = sum;
    }
    memcpy(out, b + N, N);
}

/* The hook alone picks the route; both give the same block. A change to one route has to be
   mirrored in the other, or traced and untraced runs would differ. */
int funcL(const uint8_t *in, uint8_t *out, ByteTraceHook hook)
{
    if (!in || !out) {
        return gost_fail(hook, "funcL: internal error!");
    }
    if (!hook) {
        linear_fast(in, out);
        return 0;
    }
    return repeat16(funcR, in, out, hook, "funcL: input: ", "funcL: output: ");
}

int funcReverseL(const uint8_t *in, uint8_t *out, ByteTraceHook hook)
{
    if (!in || !out) {
        return gost_fail(hook, "funcReverseL: internal error!");
    }
    if (!hook) {
        reverse_linear_fast(in, out);
        return 0;
    }
    return repeat16(funcReverseR, in, out, hook, "funcReverseL: input: ", "funcReverseL: output: ");
}

int funcLSX(const uint8_t *a, const uint8_t *k, uint8_t *out, ByteTraceHook hook)
{
    if (!a || !k || !out) {
        return gost_fail(hook, "funcLSX: internal error!");
    }
    trace(hook, "funcLSX: a: ", a);
    trace(hook, "funcLSX: b: ", k);
    uint8_t tmp[N];
    /* Intermediate values stay in tmp and only the last step writes to out, so a and out may be
       the same block, as they are in the cipher rounds. */
    if (funcX(a, k, tmp, hook) || funcS(tmp, tmp, hook) || funcL(tmp, out, hook)) {
        return -1;
    }
    trace(hook, "funcLSX: output: ", out);
    return 0;
}

int funcReverseLSX(const uint8_t *a, const uint8_t *k, uint8_t *out, ByteTraceHook hook)
{
    if (!a || !k || !out) {
        return gost_fail(hook, "funcReverseLSX: internal error!");
    }
    trace(hook, "funcReverseLSX: a: ", a);
    trace(hook, "funcReverseLSX: b: ", k);
    uint8_t tmp[N];
    /* Inverse L has to come before inverse S, since encryption applies S first and L last. The key
       is XORed in first because the caller starts from the key added after L. */
    if (funcX(a, k, tmp, hook) || funcReverseL(tmp, tmp, hook) || funcReverseS(tmp, out, hook)) {
        return -1;
    }
    trace(hook, "funcReverseLSX: output: ", out);
    return 0;
}

/* The round constant is L applied to a block that is zero except for the number in its last byte. */
int funcC(uint8_t number, uint8_t *out, ByteTraceHook hook)
{
    if (!out) {
        return gost_fail(hook, "funcC: internal error!");
    }
    uint8_t vec[N] = {0};
    vec[N - 1] = number;
    return funcL(vec, out, hook);
}

/* Maps the pair (k1, k2) to (LSX(k1) ^ k2, k1), with the constant taking the place of the round
   key. */
int funcF(const uint8_t *in_key1, const uint8_t *in_key2, uint8_t *out_key1, uint8_t *out_key2,
          const uint8_t *constant, ByteTraceHook hook)
{
    if (!in_key1 || !in_key2 || !out_key1 || !out_key2 || !constant) {
        return gost_fail(hook, "funcF: internal error!");
    }
    trace(hook, "funcF: input key: ", in_key1);
    trace(hook, "funcF: input key: ", in_key2);
    trace(hook, "funcF: iterration const: ", constant);
    uint8_t first[N], second[N];
    if (funcLSX(in_key1, constant, first, hook) || funcX(first, in_key2, first, hook)) {
        return -1;
    }
    /* Both halves are held in locals before either output is written. ExpandKey passes the same
       buffers in and out, and storing first directly would destroy the in_key1 still needed for
       the second half. */
    memcpy(second, in_key1, N);
    memcpy(out_key1, first, N);
    memcpy(out_key2, second, N);
    trace(hook, "funcF: output key: ", out_key1);
    trace(hook, "funcF: output key: ", out_key2);
    return 0;
}
