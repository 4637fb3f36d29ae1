// The lattice signature scheme of the SIG_BLISS key type: its constant tables against an exact
// recomputation in Python, the entropy pool against OpenSSL's SHA3-512, the sampler against the
// probabilities it must have, the NTT against a schoolbook product, and sign/verify/tamper for
// every kind.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hex_util.h"
#include "sig_reader_cases.h"
#include "xoq_bliss.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Poly = std::vector<int32_t>;

Bytes sha3Digest(const Bytes &in)
{
    Bytes out(64);
    unsigned n = 0;
    EVP_Digest(in.data(), in.size(), out.data(), &n, EVP_sha3_512(), nullptr);
    return out;
}

bliss_b_params_t params(int kind)
{
    bliss_b_params_t p{};
    EXPECT_TRUE(bliss_b_params_init(&p, static_cast<bliss_kind_t>(kind)));
    return p;
}

// A pool seeded with 64 bytes made from one small number.
struct Pool {
    explicit Pool(uint8_t salt)
    {
        uint8_t seed[64];
        for (int i = 0; i < 64; ++i) {
            // The value is cut to one byte: salt 1 gives 31, 32 and so on up to 94. As 31 is odd,
            // two different salts give different first bytes and so different seeds.
            seed[i] = static_cast<uint8_t>(salt * 31 + i);
        }
        bliss_b_entropy_init(&e, seed);
    }
    entropy_t e{};
};

struct StateDeleter {
    void operator()(ntt_state_t *s) const { bliss_ntt_state_delete(s); }
};
using StatePtr = std::unique_ptr<ntt_state_t, StateDeleter>;

// Square and multiply, for b >= 0 and a q small enough that q * q fits in 64 bits. For 3^5 mod 7,
// r becomes 3, b goes 3, 2, 4 as e goes 5, 2, 1, and the last step gives 3 * 4 mod 7 = 5.
int64_t powMod(int64_t b, int64_t e, int64_t q)
{
    int64_t r = 1;
    b %= q;
    for (; e; e >>= 1, b = b * b % q) {
        if (e & 1) {
            r = r * b % q;
        }
    }
    return r;
}

// x * y mod (x^n + 1, q), coefficient by coefficient.
Poly schoolbook(const Poly &x, const Poly &y, int64_t q)
{
    const size_t n = x.size();
    // The sums need 64 bits: with n = 512 and q = 12289 one coefficient can gather 512 * 12288^2,
    // about 7.7e10, before it is reduced.
    std::vector<int64_t> acc(n, 0);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            const int64_t prod = static_cast<int64_t>(x[i]) * y[j];
            if (i + j < n) {
                acc[i + j] += prod;
            } else {
                // x^n equals -1 in this ring, so a product that runs past the top comes back at
                // the bottom with its sign turned. With n = 8, x^1 * x^7 lands in acc[0] as -1.
                acc[i + j - n] -= prod;
            }
        }
    }
    Poly out(n);
    for (size_t i = 0; i < n; ++i) {
        // In C++ the remainder keeps the sign of the dividend, so q is added and the remainder
        // taken again. For q = 7681, -1 becomes 7680.
        out[i] = static_cast<int32_t>(((acc[i] % q) + q) % q);
    }
    return out;
}

Poly randomPoly(std::mt19937 &rng, uint32_t n, int32_t q)
{
    Poly v(n);
    for (auto &x : v) {
        // Entries lie in [0, q). The engine's raw output is fixed by the C++ standard, so a given
        // seed yields the same polynomial with every standard library.
        x = static_cast<int32_t>(rng() % static_cast<uint32_t>(q));
    }
    return v;
}

// ---------------------------------------------------------------------------------------------
// Constant tables

std::string runConstantsScript()
{
    const std::string cmd = std::string(XOQ_PYTHON) + " '" + XOQ_SOURCE_DIR +
                            "/tests/crypto/bliss_constants.py' 2>/dev/null";
    FILE *f = popen(cmd.c_str(), "r");
    if (!f) {
        return {};
    }
    std::string out;
    char buf[4096];
    // fread returns 0 at the end of the stream or on an error, and either ends the loop. Only the
    // n bytes actually read are appended, as buf has no terminator.
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) {
        out.append(buf, n);
    }
    // A nonzero exit status throws away whatever was printed, so the caller sees an empty string
    // instead of comparing against half a table.
    return pclose(f) == 0 ? out : std::string();
}

std::vector<int64_t> numbers(const std::string &commaList)
{
    std::vector<int64_t> v;
    std::stringstream s(commaList);
    for (std::string item; std::getline(s, item, ',');) {
        // std::stoll throws on an item that is not a number, which fails the running test. An
        // empty list gives an empty vector.
        v.push_back(std::stoll(item));
    }
    return v;
}

TEST(BlissConstants, MatchAnExactRecomputation)
{
    const std::string out = runConstantsScript();
    // A missing interpreter and a script that exits with an error both arrive here as an empty
    // string, and both skip the test instead of failing it.
    if (out.empty()) {
        GTEST_SKIP() << "python3 could not run tests/crypto/bliss_constants.py";
    }
    std::istringstream lines(out);
    // Counts the lines handled of each sort. Without the checks after the loop, a script that
    // printed too few lines, or lines with an unknown first word, would pass with nothing
    // compared.
    int seen[4] = {0, 0, 0, 0};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream f(line);
        std::string what;
        f >> what;
        // Table lines can be very long, so only the first 60 characters go into a failure message.
        SCOPED_TRACE(line.substr(0, 60));
        if (what == "param") {
            int kind;
            uint32_t mod_p, q2, q_inv, q2_inv, one_q2, b_l2, m_bound;
            f >> kind >> mod_p >> q2 >> q_inv >> q2_inv >> one_q2 >> b_l2 >> m_bound;
            const bliss_b_params_t p = params(kind);
            EXPECT_EQ(p.mod_p, mod_p);
            EXPECT_EQ(p.q2, q2);
            EXPECT_EQ(p.q_inv, q_inv);
            EXPECT_EQ(p.q2_inv, q2_inv);
            EXPECT_EQ(p.one_q2, one_q2);
            EXPECT_EQ(p.b_l2, b_l2);
            EXPECT_EQ(p.M, m_bound);
            ++seen[0];
        } else if (what == "ksigma") {
            uint32_t sigma, k, bits;
            f >> sigma >> k >> bits;
            EXPECT_EQ(sampler_k_sigma(sigma, 64), k);
            EXPECT_EQ(sampler_k_sigma_bits(sigma, 128), bits);
            ++seen[1];
        } else if (what == "bernoulli") {
            uint32_t sigma, precision, rows;
            std::string hex;
            f >> sigma >> precision >> rows >> hex;
            const uint8_t *table = sampler_table(sigma, rows, precision);
            ASSERT_NE(table, nullptr);
            const Bytes want = xoq_test::fromHex(hex);
            // Rows are stored back to back at precision / 8 bytes each, so 21 rows of 64 bits make
            // 168 bytes.
            ASSERT_EQ(want.size(), rows * precision / 8);
            EXPECT_EQ(Bytes(table, table + want.size()), want);
            EXPECT_EQ(sampler_table(sigma, rows + 1, precision), nullptr) << "no row past the end";
            ++seen[2];
        } else if (what == "ntt") {
            uint32_t q, n, psi;
            std::string w, r;
            f >> q >> n >> psi >> w >> r;
            // The script prints one line per ring, while the kinds share rings: q = 7681 matches
            // kind 0 only and q = 12289 matches kinds 1 to 4. The loop therefore checks the tables
            // of each kind that uses the ring.
            for (int kind = 0; kind < 5; ++kind) {
                const bliss_b_params_t p = params(kind);
                if (p.q != q) {
                    continue;
                }
                ASSERT_EQ(p.n, n);
                EXPECT_EQ(p.w[1], static_cast<int32_t>(psi));
                EXPECT_EQ(std::vector<int64_t>(p.w, p.w + n), numbers(w));
                EXPECT_EQ(std::vector<int64_t>(p.r, p.r + n), numbers(r));
            }
            ++seen[3];
        }
    }
    EXPECT_EQ(seen[0], 5);
    EXPECT_EQ(seen[1], 5);
    EXPECT_EQ(seen[2], 10);
    // Five kinds but only two rings.
    EXPECT_EQ(seen[3], 2);
}

// The published parameter sets, one row per kind.
struct PublishedRow {
    // b2 is the plain L2 norm, not its square. The library's b_l2 holds the square, so for kind 0
    // the 2492 here is compared as 2492 * 2492 = 6210064.
    uint32_t n, q, d, kappa, b_inf, b2, nz1, nz2, sigma, ell;
};
// The tests index this table by kind, so the order of the rows must follow the kind numbers 0 to
// 4.
const PublishedRow kPublished[] = {
    {256, 7681, 5, 12, 530, 2492, 141, 39, 100, 19},
    {512, 12289, 10, 23, 2100, 12872, 154, 0, 215, 21},
    {512, 12289, 10, 23, 1563, 11074, 154, 0, 107, 19},
    {512, 12289, 9, 30, 1760, 10206, 216, 16, 250, 21},
    {512, 12289, 8, 39, 1613, 9901, 231, 31, 271, 22},
};

TEST(BlissConstants, ParameterRowsAndUnknownKinds)
{
    for (int kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        const bliss_b_params_t p = params(kind);
        const PublishedRow &r = kPublished[kind];
        EXPECT_EQ(p.kind, kind);
        EXPECT_EQ(p.n, r.n);
        EXPECT_EQ(p.q, r.q);
        EXPECT_EQ(p.d, r.d);
        EXPECT_EQ(p.kappa, r.kappa);
        EXPECT_EQ(p.b_inf, r.b_inf);
        EXPECT_EQ(p.b_l2, r.b2 * r.b2);
        EXPECT_EQ(p.nz1, r.nz1);
        EXPECT_EQ(p.nz2, r.nz2);
        EXPECT_EQ(p.sigma, r.sigma);
        EXPECT_EQ(p.ell, r.ell);
        EXPECT_EQ(p.precision, 64u);
    }
    bliss_b_params_t p;
    // Filling the struct with a nonzero pattern first proves that the zero n and the null w seen
    // below were written by the refused call. Kind 5 is the first number past the last row.
    memset(&p, 0xAB, sizeof p);
    EXPECT_FALSE(bliss_b_params_init(&p, static_cast<bliss_kind_t>(5)));
    EXPECT_EQ(p.n, 0u);
    EXPECT_EQ(p.w, nullptr);
    EXPECT_EQ(bliss_ntt_state_new(static_cast<bliss_kind_t>(5)), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Entropy pool

// The 64-byte little-endian counter seed + k.
Bytes counter(const Bytes &seed, unsigned k)
{
    Bytes c = seed;
    unsigned carry = k;
    for (size_t i = 0; i < c.size() && carry; ++i) {
        // Each step adds the low byte of what is still to be added, and the rest moves on with the
        // overflow. For bytes F8 FF 42 and k = 10, F8 + 0A gives 02 carry 1, FF + 1 gives 00 carry
        // 1, and 42 becomes 43. A carry out of the last byte is dropped, so the counter wraps.
        const unsigned sum = c[i] + (carry & 0xFF);
        c[i] = static_cast<uint8_t>(sum);
        carry = (carry >> 8) + (sum >> 8);
    }
    return c;
}

uint64_t le64(const uint8_t *p)
{
    return sig_test::getLe(p, 8);
}

TEST(BlissEntropy, PoolsAreSha3BlocksOfTheCounter)
{
    // a seed whose first bytes carry into the third within the first blocks
    Bytes seed(64);
    for (int i = 0; i < 64; ++i) {
        seed[i] = static_cast<uint8_t>(0x40 + i);
    }
    // From k = 8 on, F8 overflows into the FF after it, which overflows into the third byte.
    seed[0] = 0xF8;
    seed[1] = 0xFF;
    entropy_t e;
    bliss_b_entropy_init(&e, seed.data());
    auto block = [&](unsigned k) { return sha3Digest(counter(seed, k)); };

    // 16-bit values: blocks 10 to 19 read little-endian
    for (unsigned i = 0; i < 320; ++i) {
        const Bytes b = block(10 + i / 32);
        const unsigned at = (i % 32) * 2;
        ASSERT_EQ(entropy_random_uint16(&e), b[at] | b[at + 1] << 8) << i;
    }
    // the bit pool took the first 64-bit value (block 20): its bits come lowest first
    const uint64_t first = le64(block(20).data());
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(entropy_random_bit(&e), (first >> i) & 1u) << i;
    }
    const uint64_t second = le64(block(20).data() + 8);
    EXPECT_EQ(entropy_random_bit(&e), second & 1u) << "the 65th bit opens the second value";
    // The bit pool has used up two 64-bit values by now, bytes 0 to 15 of block 20, so a direct
    // draw starts at byte 16.
    EXPECT_EQ(entropy_random_uint64(&e), le64(block(20).data() + 16));
    // bytes: blocks 0 to 9, then the refill continues the counter at block 30
    for (unsigned i = 0; i < 640; ++i) {
        ASSERT_EQ(entropy_random_uint8(&e), block(i / 64)[i % 64]) << i;
    }
    EXPECT_EQ(entropy_random_uint8(&e), block(30)[0]);
    EXPECT_EQ(entropy_random_uint8(&e), block(30)[1]);

    uint8_t filled[128];
    // The byte refill took blocks 30 to 39, so the next free counter value is 40. The last
    // argument counts 64-byte blocks, here 2 for 128 bytes.
    entropy_fill(&e, filled, 2);
    EXPECT_EQ(Bytes(filled, filled + 64), block(40));
    EXPECT_EQ(Bytes(filled + 64, filled + 128), block(41));
}

TEST(BlissEntropy, ZeroSeedCountsFromZeroAndBitsComposeMostSignificantFirst)
{
    const Bytes zero(64, 0);
    entropy_t e;
    bliss_b_entropy_init(&e, zero.data());
    Bytes one = zero;
    one[0] = 1;
    EXPECT_EQ(entropy_random_uint8(&e), sha3Digest(zero)[0]);
    // Discards the other 63 bytes of the first block, one having been drawn already, so that the
    // next draw is the first byte of the block for counter 1.
    for (int i = 1; i < 64; ++i) {
        (void)entropy_random_uint8(&e);
    }
    EXPECT_EQ(entropy_random_uint8(&e), sha3Digest(one)[0]) << "byte 0 of the counter moves first";

    e.bit_pool = 0x5; // bits 1, 0, 1 lowest first
    e.bit_count = 0;
    EXPECT_EQ(entropy_random_bits(&e, 3), 5u);

    Bytes all(64, 0xFF);
    entropy_t wrap;
    memcpy(wrap.seed, all.data(), 64);
    entropy_increment_seed(&wrap);
    EXPECT_EQ(Bytes(wrap.seed, wrap.seed + 64), zero) << "the counter wraps as a 512-bit number";
}

// ---------------------------------------------------------------------------------------------
// Sampler

TEST(BlissSampler, TablesThatDoNotFitAreRefused)
{
    Pool pool(1);
    sampler_t s;
    // Each refused row differs from an accepted one in a single argument, for example 101 against
    // 100 for sigma or 32 against 64 for precision, so a refusal can be put down to that argument.
    struct Row {
        uint32_t sigma, ell, precision;
        bool fits;
    } rows[] = {
        {215, 21, 64, true},  {215, 21, 128, true}, {271, 22, 64, true},
        {100, 19, 64, true},  {215, 19, 64, true}, // fewer bits examined than the table has rows
        {215, 23, 64, false}, {215, 21, 32, false}, {101, 19, 64, false},
        {100, 21, 64, false}, // past the 19 rows of that table
        {215, 18, 64, false},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(sampler_init(&s, r.sigma, r.ell, r.precision, &pool.e), r.fits)
            << r.sigma << " " << r.ell << " " << r.precision;
    }
    // An unknown sigma is answered with 0, and a precision without a table, here 96, with null,
    // where 64 and 128 exist.
    EXPECT_EQ(sampler_k_sigma(99, 64), 0);
    EXPECT_EQ(sampler_table(215, 21, 96), nullptr);
}

TEST(BlissSampler, BernoulliTrialsReadTheTableMostSignificantByteFirst)
{
    Pool pool(2);
    sampler_t s;
    ASSERT_TRUE(sampler_init(&s, 215, 21, 64, &pool.e));
    // a row equal to the next eight pool bytes: every byte ties, which counts as true
    const uint8_t *next = pool.e.char_pool + pool.e.char_index;
    // The bytes are copied before the draw, because the sampler takes them from this same pool. It
    // works on pool.e itself, not on a copy, which is why char_index can be watched from here.
    const Bytes same(next, next + 8);
    EXPECT_TRUE(sampler_ber(&s, same.data()));
    // A tie can only be known after the last byte, so all eight must have been consumed. The next
    // case relies on the index standing at 8.
    EXPECT_EQ(pool.e.char_index, 8u);
    // a row one below the drawn bytes at its last byte: false after eight draws
    Bytes below(pool.e.char_pool + 8, pool.e.char_pool + 16);
    // A zero byte would wrap to 255 when decremented, and the drawn 0 would then lie below the row
    // and give true. The row byte is set to 1 and the pool byte to 2, so the comparison becomes 2
    // against 0.
    if (below[7] == 0) {
        below[7] = 1; // keep the case meaningful: the drawn byte must exceed the row's
        pool.e.char_pool[15] = 2;
    }
    --below[7];
    EXPECT_FALSE(sampler_ber(&s, below.data()));

    const uint32_t before = pool.e.char_index;
    EXPECT_TRUE(sampler_ber_exp(&s, 0));
    EXPECT_EQ(pool.e.char_index, before) << "x = 0 draws nothing";
}

TEST(BlissSampler, ProbabilitiesAndTheGaussianHaveTheirLaws)
{
    Pool pool(3);
    sampler_t s;
    ASSERT_TRUE(sampler_init(&s, 215, 21, 64, &pool.e));
    // 254 is k_sigma for sigma 215, which makes this about 215.73. Then 2 * sp^2 equals 254^2 / ln
    // 2, so the probability checked below is the same as 2^(-x / 254^2).
    const double sp = 254 / std::sqrt(2 * std::log(2.0)); // sigma'
    const int trials = 20000;
    for (uint32_t x : {1000u, 60000u, 150000u}) {
        int yes = 0;
        for (int i = 0; i < trials; ++i) {
            yes += sampler_ber_exp(&s, x);
        }
        const double want = std::exp(-double(x) / (2 * sp * sp));
        // The tolerance is four standard deviations of a measured fraction, plus a small margin.
        // For x = 60000 the expected value is about 0.525 and the tolerance about 0.015. The
        // pool's seed is fixed, so the outcome repeats from run to run.
        EXPECT_NEAR(double(yes) / trials, want, 4 * std::sqrt(want * (1 - want) / trials) + 1e-3)
            << "ber_exp " << x;
    }
    // cosh is even, so the negative input must follow the law of its absolute value: about 0.914
    // is expected for 20000 and about 0.664 for -45000.
    for (int32_t x : {20000, -45000}) {
        int yes = 0;
        for (int i = 0; i < trials; ++i) {
            yes += sampler_ber_cosh(&s, x);
        }
        const double want = 1 / std::cosh(double(x) / (sp * sp));
        EXPECT_NEAR(double(yes) / trials, want, 4 * std::sqrt(want * (1 - want) / trials))
            << "ber_cosh " << x;
    }
    double sum = 0, sq = 0;
    int32_t largest = 0;
    for (int i = 0; i < trials; ++i) {
        const int32_t z = sampler_gauss(&s);
        sum += z;
        sq += double(z) * z;
        largest = std::max(largest, std::abs(z));
    }
    const double mean = sum / trials, sd = std::sqrt(sq / trials - mean * mean);
    // Four standard errors of the mean: 4 * 215.73 / sqrt(20000) is about 6.1. The 2 percent
    // allowed for the deviation below is about 4.3, also close to four of its own standard errors.
    EXPECT_NEAR(mean, 0, 4 * sp / std::sqrt(trials));
    EXPECT_NEAR(sd, sp, 0.02 * sp);
    // The limit is 4318, which is 16 * 254 plus room for a remainder of up to 253. The 16 is the
    // ceiling that the loop below checks for the binary part.
    EXPECT_LT(largest, 17 * 254) << "support of the binary part times k_sigma";
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LE(sampler_pos_binary(&s), 16u);
    }
}

// ---------------------------------------------------------------------------------------------
// NTT

class BlissNtt : public ::testing::TestWithParam<int> {};

TEST_P(BlissNtt, IdentitiesAndTheNegacyclicProduct)
{
    const bliss_b_params_t p = params(GetParam());
    StatePtr st(bliss_ntt_state_new(static_cast<bliss_kind_t>(GetParam())));
    ASSERT_NE(st, nullptr);
    const int32_t q = static_cast<int32_t>(p.q);
    const uint32_t n = p.n;
    std::mt19937 rng(7);
    Poly out(n), back(n);

    Poly one(n, 0);
    one[0] = 1;
    bliss_ntt_forward(st.get(), out.data(), one.data());
    // The constant 1 has the value 1 at each evaluation point, so its transform is all ones.
    EXPECT_EQ(out, Poly(n, 1));
    Poly x(n, 0);
    x[1] = 1;
    bliss_ntt_forward(st.get(), out.data(), x.data());
    const int64_t psi = p.w[1];
    for (uint32_t k = 0; k < n; ++k) {
        // Transforming x itself reveals the evaluation points and their order: slot k holds the
        // value at psi^(2k + 1). These odd powers are the roots of x^n + 1, because psi^n = -1.
        ASSERT_EQ(out[k], powMod(psi, 2 * k + 1, q)) << k;
    }
    EXPECT_EQ(powMod(psi, n, q), q - 1) << "psi^n = -1";

    for (int round = 0; round < 3; ++round) {
        const Poly v = randomPoly(rng, n, q), a = randomPoly(rng, n, q);
        bliss_ntt_forward(st.get(), out.data(), v.data());
        bliss_ntt_inverse(st.get(), back.data(), out.data());
        EXPECT_EQ(back, v) << "inverse undoes forward";

        Poly aHat(n), prod(n);
        bliss_ntt_forward(st.get(), aHat.data(), a.data());
        // The operands come in different forms: v as plain coefficients, a already transformed.
        // The product comes back as coefficients, so it can be compared with the schoolbook result
        // directly.
        bliss_ntt_multiply(st.get(), prod.data(), v.data(), aHat.data());
        EXPECT_EQ(prod, schoolbook(v, a, q));
    }
    // signed small inputs, as the secrets and the Gaussian samples are
    Poly small(n), smallMod(n), prod(n), aHat(n);
    const Poly a = randomPoly(rng, n, q);
    for (uint32_t i = 0; i < n; ++i) {
        // The cast must come before the subtraction, since the engine's result is unsigned and
        // would wrap below zero. Entries run from -5 to 5. The NTT gets them signed while the
        // schoolbook gets the same residues in [0, q), so both products must agree.
        small[i] = static_cast<int32_t>(rng() % 11) - 5;
        smallMod[i] = (small[i] + q) % q;
    }
    bliss_ntt_forward(st.get(), aHat.data(), a.data());
    bliss_ntt_multiply(st.get(), prod.data(), small.data(), aHat.data());
    EXPECT_EQ(prod, schoolbook(smallMod, a, q));

    // The zero polynomial is 0 in each slot of its transform and so has no inverse, which the call
    // reports by returning false.
    EXPECT_FALSE(bliss_ntt_invert(st.get(), out.data(), Poly(n, 0).data()));
    ASSERT_TRUE(bliss_ntt_invert(st.get(), out.data(), one.data()));
    EXPECT_EQ(out, Poly(n, 1));
    Poly f = small;
    f[0] = 1 + 2 * f[0]; // odd constant term: invertible for this seed
    Poly fHat(n), inv(n);
    if (bliss_ntt_invert(st.get(), inv.data(), f.data())) {
        bliss_ntt_forward(st.get(), fHat.data(), f.data());
        // The inverse is delivered in transformed form, so a slot by slot product with fHat must
        // give 1 everywhere, the transform of the constant 1.
        bliss_ntt_product(st.get(), out.data(), fHat.data(), inv.data());
        EXPECT_EQ(out, Poly(n, 1));
    }
    Poly neg = a;
    bliss_ntt_negate(st.get(), neg.data());
    for (uint32_t i = 0; i < n; ++i) {
        ASSERT_EQ((neg[i] + a[i]) % q, 0);
        ASSERT_GE(neg[i], 0);
    }
}

// Kinds 0 and 4 stand for the two rings, n = 256 with q = 7681 and n = 512 with q = 12289. Kinds 1
// to 3 have the same n and q as kind 4.
INSTANTIATE_TEST_SUITE_P(BothRings, BlissNtt, ::testing::Values(0, 4));

// ---------------------------------------------------------------------------------------------
// Scheme

TEST(BlissScheme, UniformPolynomialHasExactlyItsWeights)
{
    Pool pool(4);
    // The prefill of 99 is not a legal entry, so a position the call leaves unwritten would show
    // up as a sixth value in the count.
    Poly v(512, 99);
    bliss_b_uniform_poly(v.data(), 512, 231, 31, &pool.e);
    std::map<int32_t, int> count;
    for (int32_t x : v) {
        count[x]++;
    }
    EXPECT_EQ(count[1] + count[-1], 231);
    EXPECT_EQ(count[2] + count[-2], 31);
    EXPECT_EQ(count[0], 512 - 231 - 31);
    // Reading count with [] above created an entry for each of -2, -1, 0, 1 and 2 even if it was
    // absent. A size of 5 therefore means that no other value occurred.
    EXPECT_EQ(count.size(), 5u);
}

TEST(BlissScheme, GreedyChoiceAddsOnATieAndWrapsNegacyclically)
{
    const uint32_t n = 8;
    // S = (x^7, 0): x^1 * x^7 = x^8 = -1
    Poly s1(n, 0), s2(n, 0), v1(n), v2(n);
    s1[7] = 1;
    const uint32_t c1[] = {1};
    bliss_b_greedy_sc(s1.data(), s2.data(), n, c1, 1, v1.data(), v2.data());
    EXPECT_EQ(v1, (Poly{-1, 0, 0, 0, 0, 0, 0, 0})) << "v = 0 ties and adds x * S";
    // a second index at the same place would grow v: it subtracts instead
    const uint32_t c2[] = {1, 1};
    bliss_b_greedy_sc(s1.data(), s2.data(), n, c2, 2, v1.data(), v2.data());
    // The first index leaves v1[0] = -1, and the second finds a positive inner product and
    // subtracts, giving 0. It also shows that v is cleared on entry: starting from the -1 of the
    // previous call, the two steps would end at -1 again.
    EXPECT_EQ(v1, Poly(n, 0));
    // and in general each step keeps <v, x^i S> from growing |v|
    std::mt19937 rng(5);
    Poly a1(64), a2(64), w1(64), w2(64);
    for (uint32_t i = 0; i < 64; ++i) {
        a1[i] = static_cast<int32_t>(rng() % 3) - 1;
        a2[i] = 2 * (static_cast<int32_t>(rng() % 3) - 1);
    }
    const uint32_t c[] = {3, 60, 17, 40, 9};
    bliss_b_greedy_sc(a1.data(), a2.data(), 64, c, 5, w1.data(), w2.data());
    int64_t norm = 0, s = 0;
    for (uint32_t i = 0; i < 64; ++i) {
        norm += int64_t(w1[i]) * w1[i] + int64_t(w2[i]) * w2[i];
        s += int64_t(a1[i]) * a1[i] + int64_t(a2[i]) * a2[i];
    }
    // Multiplying by x^i only rotates S and flips signs, so its norm stays the same. Picking the
    // sign that makes the cross term zero or negative lets the squared norm grow by at most |S|^2
    // per index, and there are five.
    EXPECT_LE(norm, 5 * s) << "kappa times |S|^2 bounds the greedy result";
}

// The indices the challenge rule takes from one SHA3-512 digest, by an independent reading.
std::vector<uint32_t> expectedChallenge(const Bytes &buffer, uint32_t n, uint32_t kappa)
{
    Bytes h = buffer;
    // The last byte of the buffer serves as a retry counter, and it has only 256 values before the
    // inputs repeat. It is raised before hashing, so the first digest already uses the stored byte
    // plus 1.
    for (int round = 0; round < 256; ++round) {
        h.back() = static_cast<uint8_t>(h.back() + 1);
        const Bytes d = sha3Digest(h);
        std::vector<uint32_t> c;
        std::set<uint32_t> used;
        std::vector<uint32_t> candidates;
        // With n = 256 each of the 64 digest bytes is an index by itself. For n = 512 nine bits
        // are needed, so in each group of eight bytes the first lends one low bit to each of the
        // other seven, giving 56 candidates. With first byte 0x05, byte 3 equal to 0x81 becomes
        // 258 | 1 = 259.
        if (n == 256) {
            candidates.assign(d.begin(), d.end());
        } else {
            for (int g = 0; g < 8; ++g) {
                for (int j = 1; j < 8; ++j) {
                    candidates.push_back(uint32_t(d[8 * g + j]) << 1 | ((d[8 * g] >> (j - 1)) & 1));
                }
            }
        }
        for (uint32_t x : candidates) {
            // Repeats are skipped and the order of first appearance is kept. The size test comes
            // first, so nothing more is taken once kappa indices are found.
            if (c.size() < kappa && used.insert(x).second) {
                c.push_back(x);
            }
        }
        if (c.size() == kappa) {
            return c;
        }
    }
    // An empty list cannot equal the kappa entries the test compares it with, so running out of
    // rounds shows up as a failure.
    return {};
}

TEST(BlissScheme, ChallengeIndicesFollowTheDigest)
{
    for (uint32_t n : {256u, 512u}) {
        // 50 is a tight fit for n = 512: of 56 candidates at most six may be repeats before
        // another round is needed.
        for (uint32_t kappa : {12u, 39u, 50u}) {
            SCOPED_TRACE(std::to_string(n) + " " + std::to_string(kappa));
            std::mt19937 rng(n + kappa);
            Poly du(n);
            for (auto &x : du) {
                // Values go up to 479, or 0x1DF, so some coefficients have a nonzero high byte and
                // the two-byte layout is really tested.
                x = static_cast<int32_t>(rng() % 480);
            }
            Bytes hash(64 + 2 * n);
            const Bytes msg = {'a', 'b', 'c'};
            const Bytes digest = sha3Digest(msg);
            std::copy(digest.begin(), digest.end(), hash.begin());
            // Copied before the call, as the library is given hash as working space. The
            // coefficients are then written here by hand after the 64-byte digest, low byte first,
            // so the expected value does not lean on the library's own packing.
            Bytes buffer = hash;
            for (uint32_t i = 0; i < n; ++i) {
                buffer[64 + 2 * i] = static_cast<uint8_t>(du[i]);
                buffer[65 + 2 * i] = static_cast<uint8_t>(du[i] >> 8);
            }
            std::vector<uint32_t> c(kappa);
            ASSERT_TRUE(
                bliss_b_generate_c(c.data(), kappa, du.data(), n, hash.data(), hash.size()));
            EXPECT_EQ(c, expectedChallenge(buffer, n, kappa));
            // a second call over the same buffer starts its counter afresh
            std::vector<uint32_t> again(kappa);
            ASSERT_TRUE(
                bliss_b_generate_c(again.data(), kappa, du.data(), n, hash.data(), hash.size()));
            EXPECT_EQ(again, c);
        }
    }
}

// Both halves start zeroed, so when a test stops before the keys exist the destructor hands over
// null pointers and not garbage.
struct KeyPair {
    bliss_private_key_t priv{};
    bliss_public_key_t pub{};
    ~KeyPair()
    {
        bliss_b_private_key_delete(&priv);
        bliss_b_public_key_delete(&pub);
    }
};

struct Sig {
    bliss_signature_t s{};
    ~Sig() { bliss_b_signature_delete(&s); }
};

class BlissKinds : public ::testing::TestWithParam<int> {};

TEST_P(BlissKinds, KeysHaveTheirShapeAndTheirPublicRelation)
{
    const int kind = GetParam();
    const bliss_b_params_t p = params(kind);
    Pool pool(static_cast<uint8_t>(10 + kind));
    KeyPair k;
    ASSERT_EQ(bliss_b_private_key_gen(&k.priv, static_cast<bliss_kind_t>(kind), &pool.e), 0);
    const uint32_t n = p.n;
    const int32_t q = static_cast<int32_t>(p.q);
    Poly f(k.priv.s1, k.priv.s1 + n), s2(k.priv.s2, k.priv.s2 + n), a(k.priv.a, k.priv.a + n);
    // f has its weights; s2 = 2g - 1 with g of the same weights
    int ones = 0, twos = 0;
    for (int32_t x : f) {
        ones += std::abs(x) == 1;
        twos += std::abs(x) == 2;
    }
    EXPECT_EQ(ones, int(p.nz1));
    EXPECT_EQ(twos, int(p.nz2));
    Poly g(n);
    for (uint32_t i = 0; i < n; ++i) {
        // The -1 sits only in the constant term, so 1 is added back at i = 0 before halving: s2[0]
        // = -3 gives g[0] = -1. An odd entry elsewhere, say 3, is cut to 1 and caught by the next
        // check, as 2 * 1 is not 3.
        g[i] = (s2[i] + (i == 0)) / 2;
        EXPECT_EQ(2 * g[i] - (i == 0), s2[i]) << i;
    }
    // a = NTT(-(2g - 1) / f): the coefficient form A satisfies A * f = -(2g - 1) mod q
    StatePtr st(bliss_ntt_state_new(static_cast<bliss_kind_t>(kind)));
    Poly coeffA(n), fMod(n);
    // The key stores a in transformed form. Going back to coefficients and multiplying by f checks
    // the relation without having to invert f, and through the schoolbook product instead of the
    // NTT's own multiplication.
    bliss_ntt_inverse(st.get(), coeffA.data(), a.data());
    for (uint32_t i = 0; i < n; ++i) {
        fMod[i] = (f[i] + q) % q;
    }
    const Poly prod = schoolbook(coeffA, fMod, q);
    for (uint32_t i = 0; i < n; ++i) {
        ASSERT_EQ(prod[i], ((-s2[i]) % q + q) % q) << i;
    }

    ASSERT_EQ(bliss_b_public_key_extract(&k.pub, &k.priv), 0);
    EXPECT_EQ(k.pub.kind, kind);
    EXPECT_EQ(Poly(k.pub.a, k.pub.a + n), a);
    EXPECT_NE(k.pub.a, k.priv.a) << "the public key owns its copy";
}

TEST_P(BlissKinds, SignaturesVerifyAndEveryTamperingFails)
{
    const int kind = GetParam();
    const bliss_b_params_t p = params(kind);
    Pool keyPool(static_cast<uint8_t>(20 + kind)), signPool(static_cast<uint8_t>(30 + kind));
    KeyPair k;
    ASSERT_EQ(bliss_b_private_key_gen(&k.priv, static_cast<bliss_kind_t>(kind), &keyPool.e), 0);
    ASSERT_EQ(bliss_b_public_key_extract(&k.pub, &k.priv), 0);
    Bytes msg = {'a', 'b', 'c', 'd', 'e', 'f', 'g'};
    Sig sig;
    ASSERT_EQ(bliss_b_sign(&sig.s, &k.priv, msg.data(), msg.size(), &signPool.e), 0);
    const uint32_t n = p.n;
    EXPECT_EQ(sig.s.kind, kind);
    std::set<uint32_t> distinct(sig.s.c, sig.s.c + p.kappa);
    EXPECT_EQ(distinct.size(), p.kappa);
    // The set is sorted, so its last element is the largest index and one comparison covers them
    // all.
    EXPECT_LT(*distinct.rbegin(), n);
    for (uint32_t i = 0; i < n; ++i) {
        ASSERT_LE(std::abs(sig.s.z2[i]), int32_t(p.mod_p / 2)) << i;
    }
    EXPECT_EQ(bliss_b_verify(&sig.s, &k.pub, msg.data(), msg.size()), 0);

    msg[3] ^= 1;
    EXPECT_EQ(bliss_b_verify(&sig.s, &k.pub, msg.data(), msg.size()), BLISS_B_MISMATCH);
    msg[3] ^= 1;
    // each edit is undone before the next
    struct Edit {
        const char *what;
        int32_t *at;
        int32_t value;
        // A want of 0 does not mean that the signature verifies. It marks the edit that has to get
        // through the bounds checks, and the loop below handles it separately.
        int32_t want;
    } edits[] = {
        {"another challenge index", reinterpret_cast<int32_t *>(&sig.s.c[0]),
         static_cast<int32_t>(*distinct.rbegin() == n - 1 ? 0 : n - 1), BLISS_B_MISMATCH},
        {"challenge index n", reinterpret_cast<int32_t *>(&sig.s.c[p.kappa - 1]), int32_t(n),
         BLISS_B_BAD_SIGNATURE},
        {"challenge index 2^32 - 1", reinterpret_cast<int32_t *>(&sig.s.c[0]), -1,
         BLISS_B_BAD_SIGNATURE},
        {"z1 at the bound", &sig.s.z1[5], int32_t(p.b_inf), 0},
        {"z1 one past the bound", &sig.s.z1[5], int32_t(p.b_inf) + 1, BLISS_B_BAD_BOUNDS},
        {"z1 negative past the bound", &sig.s.z1[0], -int32_t(p.b_inf) - 1, BLISS_B_BAD_BOUNDS},
        {"z2 * 2^d past the bound", &sig.s.z2[7], int32_t((p.b_inf >> p.d) + 1),
         BLISS_B_BAD_BOUNDS},
        {"z2 huge", &sig.s.z2[7], INT32_MIN, BLISS_B_BAD_BOUNDS},
        {"z2 changed within bounds", &sig.s.z2[9], sig.s.z2[9] == 0 ? 1 : 0, BLISS_B_MISMATCH},
    };
    for (const Edit &e : edits) {
        const int32_t keep = *e.at;
        *e.at = e.value;
        const int32_t rc = bliss_b_verify(&sig.s, &k.pub, msg.data(), msg.size());
        if (e.want == 0) {
            // a z1 entry at the bound passes the bounds and fails only on the challenge
            EXPECT_EQ(rc, keep == e.value ? 0 : BLISS_B_MISMATCH) << e.what;
        } else {
            EXPECT_EQ(rc, e.want) << e.what;
        }
        *e.at = keep;
    }
    EXPECT_EQ(bliss_b_verify(&sig.s, &k.pub, msg.data(), msg.size()), 0) << "edits undone";

    // the L2 bound alone: every z1 entry within the infinity bound, the sum of squares not
    Poly keep(sig.s.z1, sig.s.z1 + n);
    for (uint32_t i = 0; i < n; ++i) {
        // For kind 0 this gives 256 * 530^2 = 71910400 against a limit of 6210064. For kind 1 the
        // sum is 2257920000, which is already more than a signed 32-bit number can hold.
        sig.s.z1[i] = int32_t(p.b_inf);
    }
    EXPECT_EQ(bliss_b_verify(&sig.s, &k.pub, msg.data(), msg.size()), BLISS_B_BAD_BOUNDS);
    std::copy(keep.begin(), keep.end(), sig.s.z1);

    // Both 1 and 4 are known kinds, so the refusal must come from the disagreement with the key
    // and not from an unknown kind.
    sig.s.kind = kind == 4 ? 1 : 4;
    EXPECT_EQ(bliss_b_verify(&sig.s, &k.pub, msg.data(), msg.size()), BLISS_B_BAD_SIGNATURE)
        << "a signature of another kind";
    sig.s.kind = kind;
}

// Fills v from its start with entries of at most `largest` whose squares add up to `target`
// exactly (the largest square that fits each time, so the entries run out long before n).
void fillSquares(int32_t *v, uint32_t n, int64_t target, int64_t largest)
{
    for (uint32_t i = 0; i < n; ++i) {
        // With target 30 and largest 4 the entries come out as 4, 3, 2, 1 and then zeros, the
        // target falling through 14, 5 and 1 to 0.
        int64_t x = std::min<int64_t>(largest, std::llround(std::sqrt(double(target))));
        // The rounded root may be one too large: for 14 it is 4, and 16 > 14 brings it down to 3.
        // The target must not be negative, or this loop would have no end.
        while (x * x > target) {
            --x;
        }
        v[i] = int32_t(x);
        target -= x * x;
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The caller adds the
    // squares up again and so notices a shortfall itself.
    ASSERT_EQ(target, 0) << "no room for the squares";
}

// The norms of the published sets, not the library's table: each bound holds with equality
// and fails one above, for z1 alone and for z2's scaled entries with z1 making up the rest.
TEST_P(BlissKinds, NormBoundsHoldExactlyAndFailOneAbove)
{
    const int kind = GetParam();
    const PublishedRow &r = kPublished[kind];
    Pool keyPool(static_cast<uint8_t>(40 + kind)), signPool(static_cast<uint8_t>(50 + kind));
    KeyPair k;
    ASSERT_EQ(bliss_b_private_key_gen(&k.priv, static_cast<bliss_kind_t>(kind), &keyPool.e), 0);
    ASSERT_EQ(bliss_b_public_key_extract(&k.pub, &k.priv), 0);
    const Bytes msg = {'b', 'o', 'u', 'n', 'd'};
    Sig sig;
    ASSERT_EQ(bliss_b_sign(&sig.s, &k.priv, msg.data(), msg.size(), &signPool.e), 0);

    const int64_t bInf = r.b_inf, l2 = int64_t(r.b2) * r.b2;
    // z2's largest entry: its multiple of 2^d within the infinity bound
    const int64_t scale = int64_t(1) << r.d;
    // The division rounds down: for kind 0, 530 / 32 gives 16, whose scaled value 512 is the
    // largest multiple of 32 within the bound. Its square is 262144.
    const int32_t z2Top = int32_t(bInf / scale);
    const int64_t z2Square = (z2Top * scale) * (z2Top * scale);
    struct Case {
        const char *what;
        int32_t z1Top;    // z1[0], the infinity bound's probe
        int z2Entries;    // entries of z2 set to +-z2Top
        int32_t z2Extra;  // z2[last] beyond them (0: none)
        int64_t l2Target; // what z1's squares make up with z2's scaled ones
        // BLISS_B_MISMATCH is the good outcome for the rows at a bound: the norms were accepted
        // and only the challenge, which no longer fits the made-up vectors, was refused.
        int32_t want;
    } cases[] = {
        {"z1 entry at the infinity bound", int32_t(bInf), 0, 0, bInf * bInf, BLISS_B_MISMATCH},
        {"z1 entry one above", int32_t(bInf + 1), 0, 0, (bInf + 1) * (bInf + 1),
         BLISS_B_BAD_BOUNDS},
        {"z1 entry one below the negative bound", int32_t(-bInf - 1), 0, 0, (bInf + 1) * (bInf + 1),
         BLISS_B_BAD_BOUNDS},
        {"z2 * 2^d at its largest within the bound", 0, 1, 0, z2Square, BLISS_B_MISMATCH},
        {"z2 * 2^d one step above", 0, 0, z2Top + 1, 0, BLISS_B_BAD_BOUNDS},
        {"L2 norm of z1 at the bound", int32_t(bInf), 0, 0, l2, BLISS_B_MISMATCH},
        {"L2 norm of z1 one above", int32_t(bInf), 0, 0, l2 + 1, BLISS_B_BAD_BOUNDS},
        {"L2 norm with z2 at the bound", 0, 3, 0, l2, BLISS_B_MISMATCH},
        {"L2 norm with z2 one above", 0, 3, 0, l2 + 1, BLISS_B_BAD_BOUNDS},
    };
    const uint32_t n = r.n;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(sig.s.z1, sig.s.z1 + n, 0);
        std::fill(sig.s.z2, sig.s.z2 + n, 0);
        int64_t rest = c.l2Target;
        for (int i = 0; i < c.z2Entries; ++i) {
            // The signs alternate so that negative entries are shown to add to the norm as well.
            // With three entries in kind 0, 786432 of the 6210064 is used up and z1 has to supply
            // 5423632.
            sig.s.z2[i] = i % 2 ? -z2Top : z2Top;
            rest -= z2Square;
        }
        if (c.z2Extra) {
            // This entry is not taken off rest, so l2Target leaves it out. The check of the sum
            // below adds its scaled square back in.
            sig.s.z2[n - 1] = c.z2Extra;
        }
        sig.s.z1[0] = c.z1Top;
        rest -= int64_t(c.z1Top) * c.z1Top;
        // Guards the call below, which cannot finish with a negative target.
        ASSERT_GE(rest, 0);
        // Starts at z1[1], so the probe in z1[0] keeps its value, and no filled entry exceeds the
        // infinity bound. A refusal can then come only from the norm under test.
        fillSquares(sig.s.z1 + 1, n - 1, rest, bInf);
        int64_t sum = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const int64_t scaled = int64_t(sig.s.z2[i]) * scale;
            sum += int64_t(sig.s.z1[i]) * sig.s.z1[i] + scaled * scaled;
        }
        const int64_t extra = int64_t(c.z2Extra) * scale;
        ASSERT_EQ(sum, c.l2Target + extra * extra);
        EXPECT_EQ(bliss_b_verify(&sig.s, &k.pub, msg.data(), msg.size()), c.want);
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, BlissKinds, ::testing::Range(0, 5));

TEST(BlissScheme, UnknownKindsAndMissingPartsAreRefused)
{
    Pool pool(40);
    bliss_private_key_t priv{};
    EXPECT_EQ(bliss_b_private_key_gen(&priv, static_cast<bliss_kind_t>(5), &pool.e),
              BLISS_B_BAD_KIND);
    bliss_public_key_t pub{};
    priv.kind = 7;
    EXPECT_EQ(bliss_b_public_key_extract(&pub, &priv), BLISS_B_BAD_KIND);
    priv.kind = 4;
    // Kind 4 is valid, so the call gets past the kind check and stops at the missing array. The
    // kind 7 above is reported first although the array is missing there too.
    EXPECT_EQ(bliss_b_public_key_extract(&pub, &priv), BLISS_B_NO_MEM) << "no a";
    bliss_signature_t sig{};
    const uint8_t msg[1] = {0};
    EXPECT_EQ(bliss_b_sign(&sig, &priv, msg, 1, &pool.e), BLISS_B_NO_MEM) << "no arrays";
    priv.kind = 9;
    EXPECT_EQ(bliss_b_sign(&sig, &priv, msg, 1, &pool.e), BLISS_B_BAD_KIND);
    // Both sides get the same unknown kind. If they differed, the error could be the one for a
    // signature of another kind.
    sig.kind = pub.kind = 9;
    EXPECT_EQ(bliss_b_verify(&sig, &pub, msg, 1), BLISS_B_BAD_KIND);

    // a stored key whose secret is far larger than its kind's: no attempt can pass, and signing
    // says so instead of trying for ever
    KeyPair big;
    Pool keyPool(41);
    ASSERT_EQ(bliss_b_private_key_gen(&big.priv, BLISS_B_4, &keyPool.e), 0);
    std::mt19937 rng(41);
    for (int i = 0; i < 512; ++i) {
        // With each entry at +-2 the squared norm of s1 is 512 * 4 = 2048, while a generated kind
        // 4 secret has 231 + 31 * 4 = 355.
        big.priv.s1[i] = rng() & 1 ? 2 : -2;
        big.priv.s2[i] = rng() & 1 ? 4 : -5;
    }
    bliss_signature_t none{};
    EXPECT_EQ(bliss_b_sign(&none, &big.priv, msg, 1, &pool.e), BLISS_B_BAD_BOUNDS);
    // A failed signing leaves no array behind, so none needs no release here.
    EXPECT_EQ(none.z1, nullptr);

    int32_t *array = static_cast<int32_t *>(calloc(4, sizeof(int32_t)));
    // The call takes the address of the pointer so that it can set it to null, and the length
    // counts int32_t entries, not bytes.
    bliss_b_secure_free(&array, 4);
    EXPECT_EQ(array, nullptr);
    bliss_b_secure_free(&array, 4); // a missing array is skipped
}

// Regression guard: a fixed seed gives these keys and this signature (made by this code, not
// by an outside reference: none exists for this parameter table).
TEST(BlissScheme, SeededKeyAndSignatureStayTheSame)
{
    Pool keyPool(50), signPool(51);
    KeyPair k;
    ASSERT_EQ(bliss_b_private_key_gen(&k.priv, BLISS_B_4, &keyPool.e), 0);
    ASSERT_EQ(bliss_b_public_key_extract(&k.pub, &k.priv), 0);
    const Bytes msg = {'a', 'b', 'c'};
    Sig sig;
    ASSERT_EQ(bliss_b_sign(&sig.s, &k.priv, msg.data(), msg.size(), &signPool.e), 0);
    // Hashes the arrays as they lie in memory, so the expected digests hold for little-endian
    // 32-bit integers. They also depend on the two salts and on the order in which the library
    // draws from the pools; changing any of these changes the values below.
    auto digest = [](const void *p, size_t n) {
        Bytes out(32);
        unsigned len = 0;
        EVP_Digest(p, n, out.data(), &len, EVP_sha256(), nullptr);
        return xoq_test::toHex(out);
    };
    EXPECT_EQ(digest(k.priv.s1, 512 * 4),
              "52ba0fca1d4bfe4332b811d9af39935afac38a8a3581f234cdde9f39113ccb01");
    EXPECT_EQ(digest(k.pub.a, 512 * 4),
              "3f092ad701013d6dad44914d833c6cfe469f1a008b96b52c6a8f59df208fb3c8");
    EXPECT_EQ(digest(sig.s.z1, 512 * 4),
              "e189825f5c458055f085d1b9a6e91548c56c9f6429fdafcf6af23c419c8dd415");
    // 39 is kappa for kind 4, so the digest covers the whole challenge.
    EXPECT_EQ(digest(sig.s.c, 39 * 4),
              "91c6f55cc9c6085bd6b842b3f26f5ca879d6970444b2a06fb1a023bc5bc32eb9");
    EXPECT_EQ(bliss_b_verify(&sig.s, &k.pub, msg.data(), msg.size()), 0);
}

} // namespace
