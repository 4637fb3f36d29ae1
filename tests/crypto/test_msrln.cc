// The MSRLN lattice core: interop fixtures made by an independent public port of the scheme (same
// random bytes in, the same messages and key out), the random source's failures, and the
// algebra of the transforms against a schoolbook negacyclic product.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hex_util.h"
#include "kat_file.h"
#include "nist_drbg.h"
#include "random_sources.h"
#include "xoq_msrln.h"
#include "../../crypto/src/msrln/msrln_poly.h"

using xoq_test::fromHex;
using xoq_test::KatEntry;

namespace {

constexpr int32_t kQ = MSRLN_Q;

std::vector<KatEntry> loadFixture(const std::string &name)
{
    return xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) + "/msrln/" + name);
}

// Writes each coefficient as four little-endian bytes, the form the fixtures hold, whatever the
// host's byte order. The cast to uint32_t comes before the shift so that a negative coefficient
// gives its two's complement bytes: -1 becomes ff ff ff ff.
std::vector<uint8_t> secretBytes(const int32_t *s)
{
    std::vector<uint8_t> out(MSRLN_SECRET_BYTES);
    for (size_t i = 0; i < MSRLN_N; ++i) {
        for (size_t b = 0; b < 4; ++b) {
            out[4 * i + b] = static_cast<uint8_t>(static_cast<uint32_t>(s[i]) >> (8 * b));
        }
    }
    return out;
}

struct FixtureFile {
    const char *file;
    bool drbg; // NIST DRBG entropy per side, else SHAKE128 stream inputs
};

class MsrlnFixture : public ::testing::TestWithParam<FixtureFile> {
  protected:
    // A skip in SetUp also keeps the test body from running, so the bodies may index m_entries
    // without checking that the reference data was there.
    void SetUp() override
    {
        m_entries = loadFixture(GetParam().file);
        if (m_entries.empty()) {
            GTEST_SKIP() << "reference data msrln/" << GetParam().file << " not found under "
                         << XOQ_REFDATA_DIR;
        }
    }

    // Runs fn with xoq_random_bytes drawing the side's random bytes of entry e.
    template <typename Fn>
    void withRandom(const KatEntry &e, const char *side, size_t expectedBytes, Fn fn)
    {
        if (GetParam().drbg) {
            auto entropy = fromHex(e.at(std::string(side) + "_drbg_entropy"));
            ASSERT_EQ(entropy.size(), 48u);
            xoq_test::NistDrbg drbg(entropy.data());
            // The source serves the draws only while it is in scope, so fn has to run inside this
            // block. The same holds for the stream source in the other branch.
            xoq_test::NistDrbgSource src(drbg);
            fn();
        } else {
            xoq_test::StreamSource src(xoq_test::shake128Bytes(
                fromHex(e.at(std::string(side) + "_stream_input")), expectedBytes));
            fn();
            // Matching outputs alone would not show a surplus draw at the end, so the stream case
            // also pins the exact number of bytes taken.
            EXPECT_EQ(src.consumed(), expectedBytes) << side << "'s random draws";
        }
    }

    std::vector<KatEntry> m_entries;
};

// Alice draws a 32-byte seed, then 3072 bytes each for s and e: 6176 bytes in all.
constexpr size_t kAliceRandomBytes = 32 + 2 * 3072;
// Bob draws 3072 bytes each for s', e' and e'', then 32 for the hint: 9248 bytes in all. Here the
// short draw comes last.
constexpr size_t kBobRandomBytes = 3 * 3072 + 32;

TEST_P(MsrlnFixture, SameRandomBytesGiveTheSameMessagesAndKey)
{
    for (const auto &e : m_entries) {
        SCOPED_TRACE(std::string(GetParam().file) + " count = " + e.at("count"));
        const auto want_secret = fromHex(e.at("alice_secret"));
        const auto want_alice = fromHex(e.at("msg_alice"));
        const auto want_bob = fromHex(e.at("msg_bob"));
        const auto want_key = fromHex(e.at("key"));

        int32_t secret[MSRLN_N];
        std::vector<uint8_t> msg_alice(MSRLN_ALICE_MSG_BYTES);
        // An ASSERT that fails inside the lambda leaves only the lambda, so the comparisons below
        // still run and report their own differences.
        withRandom(e, "alice", kAliceRandomBytes, [&] {
            ASSERT_EQ(msrln_keygen_alice(secret, msg_alice.data()), CRYPTO_SUCCESS);
        });
        EXPECT_EQ(secretBytes(secret), want_secret);
        EXPECT_EQ(msg_alice, want_alice);

        int32_t a[MSRLN_N];
        std::vector<uint8_t> packed_a(MSRLN_POLY_BYTES);
        // The seed is the tail of Alice's message, right after the packed polynomial. Expanding it
        // on its own tells a wrong seed expansion apart from a wrong transform or sampler when the
        // messages differ.
        xoq_msrln_expand_seed(a, want_alice.data() + MSRLN_POLY_BYTES);
        xoq_msrln_pack_poly(packed_a.data(), a);
        EXPECT_EQ(packed_a, fromHex(e.at("seed_expansion_a")));

        std::vector<uint8_t> bob_key(MSRLN_SHARED_KEY_BYTES), msg_bob(MSRLN_BOB_MSG_BYTES);
        withRandom(e, "bob", kBobRandomBytes, [&] {
            // Bob is given the fixture's message rather than the one computed above, so a fault on
            // Alice's side does not show up as one on Bob's. Alice's agreement below likewise
            // takes the fixture's answer.
            ASSERT_EQ(msrln_agree_bob(want_alice.data(), bob_key.data(), msg_bob.data()),
                      CRYPTO_SUCCESS);
        });
        EXPECT_EQ(msg_bob, want_bob);
        EXPECT_EQ(bob_key, want_key);

        std::vector<uint8_t> alice_key(MSRLN_SHARED_KEY_BYTES);
        {
            // A source that fails at its first draw: the agreement must succeed under it, and the
            // call count shows that it did not even try to draw.
            xoq_test::FailingSource no_draws(0);
            EXPECT_EQ(msrln_agree_alice(want_bob.data(), secret, alice_key.data()), CRYPTO_SUCCESS);
            EXPECT_EQ(no_draws.calls(), 0) << "Alice's agreement draws nothing";
        }
        EXPECT_EQ(alice_key, want_key);

        // The key written over the start of the secret it is computed from.
        EXPECT_EQ(msrln_agree_alice(want_bob.data(), secret, reinterpret_cast<uint8_t *>(secret)),
                  CRYPTO_SUCCESS);
        // The match also depends on the first agreement having left the secret as it was, since
        // both calls start from the same array.
        EXPECT_EQ(0, std::memcmp(secret, want_key.data(), MSRLN_SHARED_KEY_BYTES));
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MsrlnFixture,
                         ::testing::Values(FixtureFile{"msrln_shake128_stream.txt", false},
                                           FixtureFile{"msrln_nist_drbg.txt", true}),
                         [](const auto &row) {
                             return std::string(row.param.drbg ? "NistDrbg" : "Shake128Stream");
                         });

// Coefficients of 16383 (above q) are taken as they stand; Bob still answers.
TEST(MsrlnEdge, BobAnswersAMessageOfOutOfRangeCoefficients)
{
    const auto entries = loadFixture("msrln_bob_edge_16383.txt");
    if (entries.empty()) {
        GTEST_SKIP() << "reference data msrln/msrln_bob_edge_16383.txt not found under "
                     << XOQ_REFDATA_DIR;
    }
    for (const auto &e : entries) {
        const auto msg_alice = fromHex(e.at("msg_alice"));
        // msrln_agree_bob takes a bare pointer with no length, so the size has to be checked
        // before the call.
        ASSERT_EQ(msg_alice.size(), size_t{MSRLN_ALICE_MSG_BYTES});
        std::vector<uint8_t> key(MSRLN_SHARED_KEY_BYTES), msg_bob(MSRLN_BOB_MSG_BYTES);
        xoq_test::StreamSource src(
            xoq_test::shake128Bytes(fromHex(e.at("bob_stream_input")), kBobRandomBytes));
        ASSERT_EQ(msrln_agree_bob(msg_alice.data(), key.data(), msg_bob.data()), CRYPTO_SUCCESS);
        EXPECT_EQ(msg_bob, fromHex(e.at("msg_bob")));
        EXPECT_EQ(key, fromHex(e.at("key")));
    }
}

// A failing random source, at whichever draw, fails the operation and leaves its outputs zeroed.
TEST(MsrlnRandomFailure, EveryDrawFailsTheOperation)
{
    const std::vector<uint8_t> zeros_alice(MSRLN_ALICE_MSG_BYTES, 0);
    const std::vector<uint8_t> zeros_bob(MSRLN_BOB_MSG_BYTES, 0);
    const std::vector<uint8_t> zeros_key(MSRLN_SHARED_KEY_BYTES, 0);

    std::vector<uint8_t> msg_alice(MSRLN_ALICE_MSG_BYTES);
    int32_t secret[MSRLN_N];
    // The source fails at the draw with index call, counted from 0, so each round gets one step
    // further into the key generation before the error.
    for (int call = 0; call < 3; ++call) { // seed, s, e
        SCOPED_TRACE("Alice, failing draw " + std::to_string(call));
        // The outputs start as 0x5a bytes so that the zeros expected below must have been written
        // by the failing call and cannot be left over from before.
        std::memset(secret, 0x5a, sizeof secret);
        std::fill(msg_alice.begin(), msg_alice.end(), 0x5a);
        xoq_test::FailingSource src(call);
        EXPECT_EQ(msrln_keygen_alice(secret, msg_alice.data()), CRYPTO_ERROR);
        EXPECT_EQ(msg_alice, zeros_alice);
        EXPECT_EQ(secretBytes(secret), std::vector<uint8_t>(MSRLN_SECRET_BYTES, 0));
    }

    {
        // With -1 no draw fails. This makes the valid message that Bob's rounds below need, as the
        // last failing round left msg_alice zeroed.
        xoq_test::FailingSource never(-1);
        ASSERT_EQ(msrln_keygen_alice(secret, msg_alice.data()), CRYPTO_SUCCESS);
    }
    std::vector<uint8_t> key(MSRLN_SHARED_KEY_BYTES), msg_bob(MSRLN_BOB_MSG_BYTES);
    for (int call = 0; call < 4; ++call) { // s', e', e'', hint
        SCOPED_TRACE("Bob, failing draw " + std::to_string(call));
        std::fill(key.begin(), key.end(), 0x5a);
        std::fill(msg_bob.begin(), msg_bob.end(), 0x5a);
        xoq_test::FailingSource src(call);
        EXPECT_EQ(msrln_agree_bob(msg_alice.data(), key.data(), msg_bob.data()), CRYPTO_ERROR);
        EXPECT_EQ(key, zeros_key);
        EXPECT_EQ(msg_bob, zeros_bob);
    }
}

// The representative of x in 0..q-1. The % operator keeps the sign of its left operand, so q is
// added and the remainder taken again: for x = -1 that is (-1 + 12289) % 12289 = 12288.
int32_t modq(int64_t x)
{
    return static_cast<int32_t>(((x % kQ) + kQ) % kQ);
}

// Both factors are reduced first, so the product is at most 12288 * 12288 = 150994944 and fits in
// 32 bits.
int32_t mulq(int64_t a, int64_t b)
{
    return modq(modq(a) * modq(b));
}

// x * y in Z_q[X]/(X^1024 + 1), the ring the transforms diagonalise.
std::vector<int32_t> negacyclicProduct(const int32_t *x, const int32_t *y)
{
    // Sums are kept unreduced in 64 bits and brought into 0..q-1 once at the end.
    std::vector<int64_t> acc(MSRLN_N, 0);
    for (size_t i = 0; i < MSRLN_N; ++i) {
        for (size_t j = 0; j < MSRLN_N; ++j) {
            const int64_t p = static_cast<int64_t>(x[i]) * y[j];
            if (i + j < MSRLN_N) {
                acc[i + j] += p;
            } else {
                // X^1024 is -1 in this ring, so a term past the top comes back at the bottom with
                // its sign turned: X^1023 * X contributes -1 to coefficient 0.
                acc[i + j - MSRLN_N] -= p;
            }
        }
    }
    std::vector<int32_t> out(MSRLN_N);
    for (size_t i = 0; i < MSRLN_N; ++i) {
        out[i] = modq(acc[i]);
    }
    return out;
}

// The lazy reductions leave fixed powers of 3 on the transforms: the forward transform carries a
// factor 3 (its one reducing layer), the inverse one 3^-9 (its fused last layer and its reducing
// layer), the coefficient product and the double reduction 9 each.
constexpr int32_t kThreeInv3 = 9103; // 3^-3 mod q
// Left on a forward and inverse transform with nothing between them: 3 * 3^-9. Check: 6561 * 9545
// = 62624745 = 5096 * 12289 + 1. A change to the number of reducing layers changes both constants.
constexpr int32_t kThreeInv8 = 9545; // 3^-8 mod q

TEST(MsrlnTransform, InverseUndoesForwardOnRandomInputs)
{
    std::mt19937 rng(20161);
    std::uniform_int_distribution<int32_t> coeff(0, kQ - 1);
    for (int round = 0; round < 8; ++round) {
        int32_t x[MSRLN_N], t[MSRLN_N];
        for (auto &c : x) {
            c = coeff(rng);
        }
        std::memcpy(t, x, sizeof x);
        xoq_msrln_ntt(t);
        xoq_msrln_intt(t);
        for (size_t i = 0; i < MSRLN_N; ++i) {
            // The inverse's output is compared modulo q only; this test asks nothing of the range
            // it comes out in.
            ASSERT_EQ(modq(t[i]), mulq(x[i], kThreeInv8)) << "coefficient " << i;
        }
    }
}

TEST(MsrlnTransform, ProductInTransformDomainIsTheNegacyclicProduct)
{
    std::mt19937 rng(2016);
    std::uniform_int_distribution<int32_t> uniform(0, kQ - 1);
    std::uniform_int_distribution<int32_t> small(-12, 12);
    for (int round = 0; round < 3; ++round) {
        int32_t x[MSRLN_N], y[MSRLN_N], tx[MSRLN_N], ty[MSRLN_N];
        for (size_t i = 0; i < MSRLN_N; ++i) {
            x[i] = uniform(rng);
            y[i] = small(rng); // the shape of the exchange's secrets
        }
        std::memcpy(tx, x, sizeof x);
        std::memcpy(ty, y, sizeof y);
        xoq_msrln_ntt(tx);
        xoq_msrln_ntt(ty);
        // The output is also the first input, so this covers the product computed in place.
        xoq_msrln_poly_mul(tx, tx, ty);
        xoq_msrln_intt(tx);
        // The order matters: the double reduction supplies the factor 9 counted in kThreeInv3, and
        // the correction then has to leave the one representative in 0..q-1. The final comparison
        // is exact, without modq, so a value off by q fails.
        xoq_msrln_poly_reduce_twice(tx);
        xoq_msrln_poly_correct(tx);
        const auto want = negacyclicProduct(x, y);
        for (size_t i = 0; i < MSRLN_N; ++i) {
            ASSERT_GE(tx[i], 0);
            ASSERT_LT(tx[i], kQ);
            ASSERT_EQ(tx[i], mulq(want[i], kThreeInv3)) << "coefficient " << i;
        }
    }
}

TEST(MsrlnPacking, EveryFourteenBitValueSurvivesARoundTrip)
{
    int32_t a[MSRLN_N], back[MSRLN_N], r[MSRLN_N], r_back[MSRLN_N];
    for (size_t i = 0; i < MSRLN_N; ++i) {
        // 16411 is 16384 + 27, so the values go up in steps of 27 modulo 2^14: a[1] = 27, a[2] =
        // 54, a[3] = 81.
        a[i] = static_cast<int32_t>((i * 16411u) & 0x3fff); // walks all of 0..16383 across runs
        // Cycles through all four 2-bit values: 0, 3, 2, 1, 0 and so on.
        r[i] = static_cast<int32_t>((i * 7u) & 3);
    }
    // The formula gives 0 here. Setting all 14 bits instead puts a full field right beside a[1],
    // where a wrong shift or mask would show.
    a[0] = 0x3fff;
    uint8_t packed[MSRLN_POLY_BYTES], packed_r[MSRLN_REC_BYTES];
    xoq_msrln_pack_poly(packed, a);
    xoq_msrln_unpack_poly(back, packed);
    EXPECT_EQ(0, std::memcmp(a, back, sizeof a));
    xoq_msrln_pack_rec(packed_r, r);
    xoq_msrln_unpack_rec(r_back, packed_r);
    EXPECT_EQ(0, std::memcmp(r, r_back, sizeof r));
    // Group 0 is c0 + c1*2^14 + c2*2^28 + c3*2^42 in 7 little-endian bytes.
    const uint64_t g0 = static_cast<uint64_t>(a[0]) | static_cast<uint64_t>(a[1]) << 14 |
                        static_cast<uint64_t>(a[2]) << 28 | static_cast<uint64_t>(a[3]) << 42;
    // A round trip passes for any layout that packing and unpacking share, so the bytes themselves
    // are checked too. Four 14-bit values fill 56 bits, or 7 bytes; with 16383 and 27 first, the
    // group starts ff ff 06.
    for (int b = 0; b < 7; ++b) {
        EXPECT_EQ(packed[b], static_cast<uint8_t>(g0 >> (8 * b)));
    }
}

TEST(MsrlnStatus, TextsOfTheCodes)
{
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {0, "CRYPTO_SUCCESS"},
        {1, "CRYPTO_ERROR"},
        {7, "CRYPTO_ERROR_SHARED_KEY"},
        {8, "CRYPTO_ERROR_TOO_MANY_ITERATIONS"},
        {9, "Unrecognized CRYPTO_STATUS"},
        {1000, "Unrecognized CRYPTO_STATUS"},
    };
    // 9 and 1000 have no text of their own and must give the fallback, both just past the highest
    // named code tried here and far beyond it.
    for (const auto &c : cases) {
        EXPECT_STREQ(msrln_status_text(static_cast<CRYPTO_STATUS>(c.code)), c.text) << c.code;
    }
}

} // namespace
