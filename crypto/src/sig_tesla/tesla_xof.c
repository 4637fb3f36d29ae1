/* The kind's SHAKE, the challenge hash and the challenge's sparse encoding. */
#include "tesla_internal.h"
#include "xoq_sp800_185.h"

/* Supplies the hashing around a signature: a SHAKE sponge chosen by kind, used through init,
   absorb and final in that order, and the two steps that make a challenge. tesla_hash_vm hashes
   the rounded coefficients of v and then the message into 32 bytes, and tesla_encode_c expands
   these into h signed positions. Signing and verifying must share both steps, since the verifier
   recomputes the 32 bytes and compares. */
static bool xof_is_128(uint32_t kind)
{
    return kind == 0 || kind == 3;
}

int xoq_tesla_xof_init(keccak_sponge *s, uint32_t kind)
{
    /* Rate and capacity are in bits and add up to 1600: 1344 is 168 bytes, 1088 is 136. */
    return xof_is_128(kind) ? keccak_sponge_init(s, 1344, 256) : keccak_sponge_init(s, 1088, 512);
}

void xoq_tesla_xof_absorb(keccak_sponge *s, const uint8_t *data, size_t len)
{
    /* Refused only once squeezing began, which the callers never do before absorbing. */
    (void)!keccak_sponge_absorb(s, data, len);
}

void xoq_tesla_xof_final(keccak_sponge *s, uint8_t *out, size_t len)
{
    (void)!keccak_sponge_absorb_last_bits(s, KECCAK_SUFFIX_SHAKE);
    keccak_sponge_squeeze(s, out, len);
}

/* The top bits of a coefficient once its low d bits are rounded away, as one byte. */
static uint8_t rounded_high(const tesla_param_t *p, int64_t v)
{
    const int64_t q = p->q;
    /* Moves v from 0..q-1 to the range centred on zero. */
    const int64_t a = v <= q / 2 ? v : v - q;
    const int64_t full = (int64_t)1 << p->d, half = full >> 1;
    int64_t m = a & (full - 1);
    /* Makes the remainder signed so that rounding goes to the nearest multiple. With d = 4, a = 25
       leaves 9, which becomes -7, and (25 + 7) >> 4 = 2; a = 24 leaves 8 and gives 1. */
    if (m > half) {
        m -= full;
    }
    return (uint8_t)((a - m) >> p->d);
}

void tesla_hash_vm(const tesla_param_t *p, uint8_t c[32], const int64_t *v, const uint8_t *msg,
                   size_t msg_len)
{
    keccak_sponge s;
    uint8_t chunk[256];
    size_t fill = 0;
    (void)!xoq_tesla_xof_init(&s, p->kind);
    for (uint32_t j = 0; j < p->k * p->n; j++) {
        chunk[fill++] = rounded_high(p, v[j]);
        if (fill == sizeof chunk) {
            xoq_tesla_xof_absorb(&s, chunk, fill);
            fill = 0;
        }
    }
    /* Absorbs what the last full chunk left over, possibly nothing. */
    xoq_tesla_xof_absorb(&s, chunk, fill);
    xoq_tesla_xof_absorb(&s, msg, msg_len);
    xoq_tesla_xof_final(&s, c, 32);
}

#define ENCODE_C_BLOCK 168u

void tesla_encode_c(const tesla_param_t *p, tesla_challenge_t *out, const uint8_t c[32])
{
    uint8_t buf[ENCODE_C_BLOCK];
    /* The table limits n to 2048. */
    uint8_t taken[2048] = {0};
    uint16_t custom = 0;
    uint32_t pos = 0, count = 0;
    cshake128_custom16(buf, sizeof buf, custom++, c, 32);
    while (count < p->h) {
        /* 168 bytes hold exactly 56 triples, so none is split between blocks. */
        if (pos > ENCODE_C_BLOCK - 3) {
            cshake128_custom16(buf, sizeof buf, custom++, c, 32);
            pos = 0;
        }
        /* Masking with n - 1 covers all positions only when n is a power of two. */
        const uint32_t at = (((uint32_t)buf[pos] << 8) | buf[pos + 1]) & (p->n - 1);
        /* A repeated position is skipped together with its sign byte, so the h positions are
           distinct. h must not exceed n, or the loop could not end. */
        if (!taken[at]) {
            taken[at] = 1;
            out->pos[count] = at;
            out->sign[count] = (buf[pos + 2] & 1) ? -1 : 1;
            count++;
        }
        pos += 3;
    }
}
