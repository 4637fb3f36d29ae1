/* Byte forms of keys and signatures: little-endian bit streams of fixed-width fields. */
#include <string.h>

#include "tesla_internal.h"

/* Writes count values of width bits each, lowest bits first, into out (zeroed here). */
static void pack_bits(uint8_t *out, const int64_t *v, uint32_t count, uint32_t width)
{
    const uint64_t mask = ((uint64_t)1 << width) - 1;
    /* The loop below only sets bits, so the bytes have to start at zero. Rounding up takes in a
       last byte that is only partly used. */
    memset(out, 0, ((size_t)count * width + 7) / 8);
    uint64_t bit = 0;
    for (uint32_t i = 0; i < count; i++, bit += width) {
        /* A negative value keeps the low bits of its two's complement form: -3 at a width of 4
           becomes 13. */
        const uint64_t val = (uint64_t)v[i] & mask;
        for (uint32_t b = 0; b < width; b++) {
            if (val >> b & 1u) {
                /* Stream bit 13 lands in byte 1 (13 >> 3) as bit 5 (13 & 7). */
                out[(bit + b) >> 3] |= (uint8_t)(1u << ((bit + b) & 7));
            }
        }
    }
}

/* Collects one field bit by bit in the order pack_bits wrote it. The result is not sign-extended;
   tesla_decode_sig does that itself. */
static uint64_t unpack_field(const uint8_t *in, uint64_t bit, uint32_t width)
{
    uint64_t val = 0;
    for (uint32_t b = 0; b < width; b++) {
        val |= (uint64_t)(in[(bit + b) >> 3] >> ((bit + b) & 7) & 1u) << b;
    }
    return val;
}

void tesla_encode_sk(const tesla_param_t *p, uint8_t *sk, const int64_t *s, const int64_t *e,
                     const uint8_t seed_a[32], const uint8_t seed_y[32])
{
    const uint32_t n = p->n;
    uint8_t *o = sk;
    /* One row stores two bytes per coefficient, more rows store one, so in the second form s and e
       must fit in -128..127. secret_times_c picks its reader by the same test. */
    if (p->k == 1) {
        for (uint32_t i = 0; i < n; i++, o += 2) {
            o[0] = (uint8_t)s[i];
            o[1] = (uint8_t)((uint64_t)s[i] >> 8);
        }
        for (uint32_t i = 0; i < n; i++, o += 2) {
            o[0] = (uint8_t)e[i];
            o[1] = (uint8_t)((uint64_t)e[i] >> 8);
        }
    } else {
        for (uint32_t i = 0; i < n; i++) {
            *o++ = (uint8_t)s[i];
        }
        for (uint32_t i = 0; i < p->k * n; i++) {
            *o++ = (uint8_t)e[i];
        }
    }
    memcpy(o, seed_a, 32);
    memcpy(o + 32, seed_y, 32);
}

void tesla_encode_pk(const tesla_param_t *p, uint8_t *pk, const int64_t *t,
                     const uint8_t seed_a[32])
{
    const uint32_t count = p->k * p->n;
    pack_bits(pk, t, count, p->q_log);
    /* The offset is not rounded up: count * q_log must be a multiple of 8, or the seed would
       overwrite the last packed bits. */
    memcpy(pk + (size_t)count * p->q_log / 8, seed_a, 32);
}

void tesla_decode_pk(const tesla_param_t *p, int64_t *t, uint8_t seed_a[32], const uint8_t *pk)
{
    const uint32_t count = p->k * p->n;
    for (uint32_t i = 0; i < count; i++) {
        t[i] = (int64_t)unpack_field(pk, (uint64_t)i * p->q_log, p->q_log);
    }
    memcpy(seed_a, pk + (size_t)count * p->q_log / 8, 32);
}

void tesla_encode_sig(const tesla_param_t *p, uint8_t *sig, const int64_t *z, const uint8_t c[32])
{
    pack_bits(sig, z, p->n, p->d);
    memcpy(sig + (size_t)p->n * p->d / 8, c, 32);
}

void tesla_decode_sig(const tesla_param_t *p, uint8_t c[32], int64_t *z, const uint8_t *sig)
{
    const uint64_t sign_bit = (uint64_t)1 << (p->d - 1);
    for (uint32_t i = 0; i < p->n; i++) {
        const uint64_t raw = unpack_field(sig, (uint64_t)i * p->d, p->d);
        /* Turns the top bit of the field into a sign. With d = 4, raw 13 gives 13 ^ 8 = 5, and 5 -
           8 = -3. */
        z[i] = (int64_t)(raw ^ sign_bit) - (int64_t)sign_bit;
    }
    memcpy(c, sig + (size_t)p->n * p->d / 8, 32);
}
