/* AES-256 (FIPS-197, 14 rounds) in the 32-bit lookup-table form. Encryption expands the key for
 * every block; decryption uses the equivalent inverse cipher's schedule, expanded once per call. */
#include "xoq_iaes_internal.h"

#include <string.h>

#include "xoq_bendian.h"

/* Provides the single-block AES-256 primitives and the key preparation they depend on. Key bytes
   first become eight big-endian words; encryption takes those words directly and builds its round
   keys in a local array, while decryption takes a 60-word schedule that iaes256_decrypt_key_expand
   has reordered and transformed beforehand. Both directions run 13 table rounds and one plain
   substitution round over four 32-bit state words. The two schedules are not interchangeable, and
   wiping the decryption schedule is left to the caller. */
#define ROUNDS 14
/* Four words for the initial key addition plus four per round: 4 * (14 + 1) = 60. */
#define SCHEDULE_WORDS 60

/* n must lie in 1 to 31, because n = 0 would shift by 32, which is undefined; the calls here pass
   8, 16 or 24. */
static inline uint32_t ror(uint32_t v, unsigned n)
{
    return v >> n | v << (32 - n);
}

static inline uint32_t sub_word(uint32_t w)
{
    /* The casts come before the shifts because a uint8_t promotes to signed int, where a byte of
       0x80 or more shifted by 24 would overflow. */
    return (uint32_t)xoq_iaes_sbox[w >> 24] << 24 | (uint32_t)xoq_iaes_sbox[(w >> 16) & 255] << 16 |
           (uint32_t)xoq_iaes_sbox[(w >> 8) & 255] << 8 | xoq_iaes_sbox[w & 255];
}

static void expand_key(const uint32_t key[8], uint32_t w[SCHEDULE_WORDS])
{
    uint32_t rcon = 0x01000000u;
    memcpy(w, key, 8 * sizeof(uint32_t));
    for (int i = 8; i < SCHEDULE_WORDS; i++) {
        uint32_t t = w[i - 1];
        if (i % 8 == 0) {
            /* Rotating right by 24 is a left rotation by one byte: 0x01020304 becomes 0x02030401. */
            t = sub_word(ror(t, 24)) ^ rcon;
            /* Doubles the constant in its top byte. It is used at i = 8, 16, ... 56, so the values
               run 0x01 to 0x40 and the 0x1b reduction is not reached within 60 words. */
            rcon = (rcon << 1) ^ ((rcon & 0x80000000u) ? 0x1b000000u : 0);
        } else if (i % 8 == 4) {
            t = sub_word(t);
        }
        w[i] = w[i - 8] ^ t;
    }
}

/* One T-table round; the rotations of te/td stand for the other three tables. */
#define TROUND(tab, a, b, c, d, k)                                                                 \
    (tab[(a) >> 24] ^ ror(tab[((b) >> 16) & 255], 8) ^ ror(tab[((c) >> 8) & 255], 16) ^            \
     ror(tab[(d)&255], 24) ^ (k))
/* The last round has no column mixing, so it places plain box bytes instead of table words. */
#define SROUND(box, a, b, c, d, k)                                                                 \
    (((uint32_t)box[(a) >> 24] << 24 | (uint32_t)box[((b) >> 16) & 255] << 16 |                    \
      (uint32_t)box[((c) >> 8) & 255] << 8 | box[(d)&255]) ^                                       \
     (k))

/* All of in is loaded before out is written, so both may be the same block, as the CBC encryption
   relies on. */
void iaes256_encrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t key[8])
{
    uint32_t rk[SCHEDULE_WORDS];
    expand_key(key, rk);
    uint32_t s0 = xoq_bendian_get32(in) ^ rk[0], s1 = xoq_bendian_get32(in + 4) ^ rk[1];
    uint32_t s2 = xoq_bendian_get32(in + 8) ^ rk[2], s3 = xoq_bendian_get32(in + 12) ^ rk[3];
    for (int r = 1; r < ROUNDS; r++) {
        const uint32_t *k = rk + 4 * r;
        uint32_t t0 = TROUND(xoq_iaes_te0, s0, s1, s2, s3, k[0]);
        uint32_t t1 = TROUND(xoq_iaes_te0, s1, s2, s3, s0, k[1]);
        uint32_t t2 = TROUND(xoq_iaes_te0, s2, s3, s0, s1, k[2]);
        uint32_t t3 = TROUND(xoq_iaes_te0, s3, s0, s1, s2, k[3]);
        /* The new words are committed together because each of t0 to t3 reads all four old ones. */
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    const uint32_t *k = rk + 4 * ROUNDS;
    xoq_bendian_put32(out, SROUND(xoq_iaes_sbox, s0, s1, s2, s3, k[0]));
    xoq_bendian_put32(out + 4, SROUND(xoq_iaes_sbox, s1, s2, s3, s0, k[1]));
    xoq_bendian_put32(out + 8, SROUND(xoq_iaes_sbox, s2, s3, s0, s1, k[2]));
    xoq_bendian_put32(out + 12, SROUND(xoq_iaes_sbox, s3, s0, s1, s2, k[3]));
    explicit_bzero(rk, sizeof(rk));
}

/* InvMixColumns of one word: td0 of sbox[b] is b times the inverse column. */
static uint32_t inv_mix_word(uint32_t w)
{
    return xoq_iaes_td0[xoq_iaes_sbox[w >> 24]] ^
           ror(xoq_iaes_td0[xoq_iaes_sbox[(w >> 16) & 255]], 8) ^
           ror(xoq_iaes_td0[xoq_iaes_sbox[(w >> 8) & 255]], 16) ^
           ror(xoq_iaes_td0[xoq_iaes_sbox[w & 255]], 24);
}

void iaes256_decrypt_key_expand(const uint32_t key[8], uint32_t schedule[60])
{
    uint32_t rk[SCHEDULE_WORDS];
    expand_key(key, rk);
    for (int r = 0; r <= ROUNDS; r++) {
        for (int j = 0; j < 4; j++) {
            /* Round keys are taken last first: r = 0 reads rk[56..59] and r = 14 reads rk[0..3]. */
            uint32_t w = rk[4 * (ROUNDS - r) + j];
            /* The 13 inner rounds add the key after the inverse column mixing, so their keys must
               go through it too; the outer two are added where no mixing takes place. */
            schedule[4 * r + j] = (r == 0 || r == ROUNDS) ? w : inv_mix_word(w);
        }
    }
    explicit_bzero(rk, sizeof(rk));
}

void iaes256_decrypt_block(const uint8_t in[16], uint8_t out[16], const uint32_t schedule[60])
{
    const uint32_t *dk = schedule;
    uint32_t s0 = xoq_bendian_get32(in) ^ dk[0], s1 = xoq_bendian_get32(in + 4) ^ dk[1];
    uint32_t s2 = xoq_bendian_get32(in + 8) ^ dk[2], s3 = xoq_bendian_get32(in + 12) ^ dk[3];
    for (int r = 1; r < ROUNDS; r++) {
        const uint32_t *k = dk + 4 * r;
        /* The state words run backwards (s0, s3, s2, s1) to undo the row shift that encryption
           makes with s0, s1, s2, s3. */
        uint32_t t0 = TROUND(xoq_iaes_td0, s0, s3, s2, s1, k[0]);
        uint32_t t1 = TROUND(xoq_iaes_td0, s1, s0, s3, s2, k[1]);
        uint32_t t2 = TROUND(xoq_iaes_td0, s2, s1, s0, s3, k[2]);
        uint32_t t3 = TROUND(xoq_iaes_td0, s3, s2, s1, s0, k[3]);
        s0 = t0, s1 = t1, s2 = t2, s3 = t3;
    }
    const uint32_t *k = dk + 4 * ROUNDS;
    xoq_bendian_put32(out, SROUND(xoq_iaes_inv_sbox, s0, s3, s2, s1, k[0]));
    xoq_bendian_put32(out + 4, SROUND(xoq_iaes_inv_sbox, s1, s0, s3, s2, k[1]));
    xoq_bendian_put32(out + 8, SROUND(xoq_iaes_inv_sbox, s2, s1, s0, s3, k[2]));
    xoq_bendian_put32(out + 12, SROUND(xoq_iaes_inv_sbox, s3, s2, s1, s0, k[3]));
}

size_t swap_words32(uint32_t *words, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        words[i] = __builtin_bswap32(words[i]);
    }
    return count;
}

void xoq_iaes256_key_words(uint32_t words[8], const uint8_t key[32])
{
    memcpy(words, key, 8 * sizeof(uint32_t));
    /* Bytes 01 02 03 04 load as 0x04030201 on a little-endian machine and swap to 0x01020304; on a
       big-endian one the swap would spoil the words, so the build stops. */
    _Static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "key words are byte-swapped");
    swap_words32(words, 8);
}
