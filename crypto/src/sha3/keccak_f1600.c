/* Keccak-f[1600] for the compact implementation: the 25 lanes live in locals and each loop pass
 * runs two rounds, the first from the a-lanes into the e-lanes and the second back, so no lane
 * is ever copied. Output row y of a round takes lanes ((3y + x) mod 5) + 5x of its input for
 * x = 0..4 (pi), each XORed with its column's theta term and rotated by its rho offset. */
#include "xoq_keccak_compact.h"

static const uint64_t round_constants[24] = {
    0x0000000000000001ULL, 0x0000000000008082ULL, 0x800000000000808aULL, 0x8000000080008000ULL,
    0x000000000000808bULL, 0x0000000080000001ULL, 0x8000000080008081ULL, 0x8000000000008009ULL,
    0x000000000000008aULL, 0x0000000000000088ULL, 0x0000000080008009ULL, 0x000000008000000aULL,
    0x000000008000808bULL, 0x800000000000008bULL, 0x8000000000008089ULL, 0x8000000000008003ULL,
    0x8000000000008002ULL, 0x8000000000000080ULL, 0x000000000000800aULL, 0x800000008000000aULL,
    0x8000000080008081ULL, 0x8000000000008080ULL, 0x0000000080000001ULL, 0x8000000080008008ULL,
};

/* Also right for n = 0, which row 0's first lane has. */
#define ROL(v, n) (((v) << (n)) | ((v) >> ((64 - (n)) & 63)))

/* theta's column parities of the lanes named s0..s24, and the terms d0..d4 they give. */
#define THETA(s)                                                                                   \
    c0 = s##0 ^ s##5 ^ s##10 ^ s##15 ^ s##20;                                                      \
    c1 = s##1 ^ s##6 ^ s##11 ^ s##16 ^ s##21;                                                      \
    c2 = s##2 ^ s##7 ^ s##12 ^ s##17 ^ s##22;                                                      \
    c3 = s##3 ^ s##8 ^ s##13 ^ s##18 ^ s##23;                                                      \
    c4 = s##4 ^ s##9 ^ s##14 ^ s##19 ^ s##24;                                                      \
    d0 = c4 ^ ROL(c1, 1);                                                                          \
    d1 = c0 ^ ROL(c2, 1);                                                                          \
    d2 = c1 ^ ROL(c3, 1);                                                                          \
    d3 = c2 ^ ROL(c4, 1);                                                                          \
    d4 = c3 ^ ROL(c0, 1)

/* One output row: rho and pi into b0..b4, then chi into lanes t##o0 .. t##o0+4. */
#define ROW(t, o0, s, i0, d_0, r0, i1, d_1, r1, i2, d_2, r2, i3, d_3, r3, i4, d_4, r4)             \
    b0 = ROL(s##i0 ^ d_0, r0);                                                                     \
    b1 = ROL(s##i1 ^ d_1, r1);                                                                     \
    b2 = ROL(s##i2 ^ d_2, r2);                                                                     \
    b3 = ROL(s##i3 ^ d_3, r3);                                                                     \
    b4 = ROL(s##i4 ^ d_4, r4);                                                                     \
    CHI(t, o0)

#define CHI_LANES(t, o0, o1, o2, o3, o4)                                                           \
    t##o0 = b0 ^ (~b1 & b2);                                                                       \
    t##o1 = b1 ^ (~b2 & b3);                                                                       \
    t##o2 = b2 ^ (~b3 & b4);                                                                       \
    t##o3 = b3 ^ (~b4 & b0);                                                                       \
    t##o4 = b4 ^ (~b0 & b1)
#define CHI_0(t) CHI_LANES(t, 0, 1, 2, 3, 4)
#define CHI_5(t) CHI_LANES(t, 5, 6, 7, 8, 9)
#define CHI_10(t) CHI_LANES(t, 10, 11, 12, 13, 14)
#define CHI_15(t) CHI_LANES(t, 15, 16, 17, 18, 19)
#define CHI_20(t) CHI_LANES(t, 20, 21, 22, 23, 24)
#define CHI(t, o0) CHI_##o0(t)

#define ROUND(s, t, rc)                                                                            \
    THETA(s);                                                                                      \
    ROW(t, 0, s, 0, d0, 0, 6, d1, 44, 12, d2, 43, 18, d3, 21, 24, d4, 14);                         \
    t##0 ^= (rc);                                                                                  \
    ROW(t, 5, s, 3, d3, 28, 9, d4, 20, 10, d0, 3, 16, d1, 45, 22, d2, 61);                         \
    ROW(t, 10, s, 1, d1, 1, 7, d2, 6, 13, d3, 25, 19, d4, 8, 20, d0, 18);                          \
    ROW(t, 15, s, 4, d4, 27, 5, d0, 36, 11, d1, 10, 17, d2, 15, 23, d3, 56);                       \
    ROW(t, 20, s, 2, d2, 62, 8, d3, 55, 14, d4, 39, 15, d0, 41, 21, d1, 2)

void keccak_f1600_permute(uint64_t lanes[25])
{
    uint64_t a0 = lanes[0], a1 = lanes[1], a2 = lanes[2], a3 = lanes[3], a4 = lanes[4];
    uint64_t a5 = lanes[5], a6 = lanes[6], a7 = lanes[7], a8 = lanes[8], a9 = lanes[9];
    uint64_t a10 = lanes[10], a11 = lanes[11], a12 = lanes[12], a13 = lanes[13], a14 = lanes[14];
    uint64_t a15 = lanes[15], a16 = lanes[16], a17 = lanes[17], a18 = lanes[18], a19 = lanes[19];
    uint64_t a20 = lanes[20], a21 = lanes[21], a22 = lanes[22], a23 = lanes[23], a24 = lanes[24];
    uint64_t e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12;
    uint64_t e13, e14, e15, e16, e17, e18, e19, e20, e21, e22, e23, e24;
    uint64_t b0, b1, b2, b3, b4, c0, c1, c2, c3, c4, d0, d1, d2, d3, d4;

    for (int i = 0; i < 24; i += 2) {
        ROUND(a, e, round_constants[i]);
        ROUND(e, a, round_constants[i + 1]);
    }

    lanes[0] = a0, lanes[1] = a1, lanes[2] = a2, lanes[3] = a3, lanes[4] = a4;
    lanes[5] = a5, lanes[6] = a6, lanes[7] = a7, lanes[8] = a8, lanes[9] = a9;
    lanes[10] = a10, lanes[11] = a11, lanes[12] = a12, lanes[13] = a13, lanes[14] = a14;
    lanes[15] = a15, lanes[16] = a16, lanes[17] = a17, lanes[18] = a18, lanes[19] = a19;
    lanes[20] = a20, lanes[21] = a21, lanes[22] = a22, lanes[23] = a23, lanes[24] = a24;
}
