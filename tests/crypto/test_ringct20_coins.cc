// RingCT20 beyond the key type: signing with a random ring and picking its members, coin
// commitments and spends, multi-input signatures, the matrix printer, and the samplers,
// encodings and the 512-point transform checked against their mathematical definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "random_sources.h"
#include "ringct20_test_util.h"
#include "xoq_ringct20.h"

namespace {

#include "ringct20_vectors.inc"

// Runs the ring signature, coin and polynomial routines and compares their results with slower,
// direct computations made here. The helpers draw uniform or 0/1 vectors and form inner products,
// so a test can build a public vector from a secret it holds and later recompute what signing or
// spending returned. Results are compared by residue modulo q where the representative may differ,
// and by exact value or bytes where the representation itself is being pinned. Some tests put a
// failing or counting random source in place for a scope, so draws that must succeed normally
// belong outside that scope.
constexpr uint32_t kQ = RINGCT20_Q;
constexpr int kN = RINGCT20_N;
using Polys = std::vector<ringct20_poly_t>;

using ringct20_test::Params;

// The draw is checked with EXPECT because the ASSERT macros return without a value and so cannot
// be used in a function that returns one. After a failed draw the test goes on with whatever v
// holds.
ringct20_poly_t randomPoly()
{
    ringct20_poly_t v;
    EXPECT_EQ(xoq_ringct20_poly_random(&v), 0);
    return v;
}

Polys binaries(size_t n)
{
    Polys v(n);
    for (auto &x : v) {
        EXPECT_EQ(xoq_ringct20_poly_random_binary(&x), 0);
    }
    return v;
}

// The length of the sum comes from y alone; x is a bare pointer and must hold at least y.size()
// vectors. That lets the same helper take the A or H array of a parameter set.
ringct20_poly_t innerOf(const ringct20_poly_t *x, const Polys &y)
{
    ringct20_poly_t out;
    xoq_ringct20_poly_inner(&out, x, y.data(), y.size());
    return out;
}

// Two coefficients count as equal when they differ by a multiple of q, so 3 and q + 3 match. Use
// it where a routine may return a different representative than the one computed here; memcmp
// would report a false mismatch.
bool congruent(const ringct20_poly_t &a, const ringct20_poly_t &b)
{
    for (int i = 0; i < kN; i++) {
        if (a.coeffs[i] % kQ != b.coeffs[i] % kQ) {
            return false;
        }
    }
    return true;
}

// The array includes the terminating zero, so sizeof gives 14 bytes. The refusal checks pass
// sizeof kMsg - 1, the same text without that zero, to show that dropping a single byte
// invalidates a signature.
const uint8_t kMsg[] = "spend 5 coins";

TEST(RingCT20RandomRing, SignsWithTwoPoolKeysAroundTheSigner)
{
    ringct20_key_t pub{}, priv{};
    ASSERT_EQ(ringct20_keypair(&pub, &priv, 2), 0);
    ringct20_signature_t sig{};
    ASSERT_EQ(ringct20_sign(&sig, kMsg, sizeof kMsg, &priv), 0);
    EXPECT_EQ(ringct20_verify(kMsg, sizeof kMsg, &sig, &pub), 0);
    // The ring sits in the signature after 8 bytes, as three packed vectors: the signer's key and
    // two from the pool. The signer's slot is not known here, so all three are compared, and
    // exactly one match shows the key is present and not duplicated.
    int found = 0;
    for (int i = 0; i < 3; i++) {
        found += std::memcmp(sig.sig_data + 8 + RINGCT20_POLY_BYTES * i, pub.data,
                             RINGCT20_POLY_BYTES) == 0;
    }
    EXPECT_EQ(found, 1);
    // Mind the return codes: ringct20_verify gives 0 for a valid signature and 1 for a refused
    // one, while ringct20_spend_verify and ringct20_mimo_verify, used further down, give 1 for
    // valid and 0 for refused.
    EXPECT_EQ(ringct20_verify(kMsg, sizeof kMsg - 1, &sig, &pub), 1);
    xoq_ringct20_signature_delete(&sig);
    xoq_ringct20_keys_delete(&priv, &pub);
}

class RingCT20Picker : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_keys.resize(12);
        for (size_t i = 0; i < m_keys.size(); i++) {
            ringct20_poly_t v = randomPoly();
            xoq_ringct20_poly_pack(m_keys[i].data(), &v);
        }
    }
    // The entries point into m_keys and do not own their bytes, so a pool is usable only while
    // m_keys is neither resized nor destroyed. n may be at most the 12 keys made in SetUp.
    std::vector<ringct20_pool_entry_t> pool(size_t n, uint32_t kind)
    {
        std::vector<ringct20_pool_entry_t> out;
        for (size_t i = 0; i < n; i++) {
            out.push_back({kind, m_keys[i].data()});
        }
        return out;
    }
    // Pool entries hold packed bytes while the picker returns unpacked vectors, so v is packed
    // again before the search. A result of -1 means that the vector did not come from the pool.
    int indexOf(const ringct20_poly_t &v)
    {
        uint8_t packed[RINGCT20_POLY_BYTES];
        xoq_ringct20_poly_pack(packed, &v);
        for (size_t i = 0; i < m_keys.size(); i++) {
            if (std::memcmp(packed, m_keys[i].data(), sizeof packed) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    std::vector<std::array<uint8_t, RINGCT20_POLY_BYTES>> m_keys;
    Params m_params{0};
};

TEST_F(RingCT20Picker, FillsTheOtherSlotsWithDistinctEntries)
{
    const auto twelve = pool(12, 0);
    // The choice is random, so a repeated entry might show in some runs only; 50 rounds make it
    // likely to be seen, and round % 3 moves the signer through all three slots. The ring is
    // cleared in every round so that a slot left unfilled cannot pass with the previous round's
    // entry.
    for (int round = 0; round < 50; round++) {
        const int pi = round % 3;
        ringct20_poly_t ring[3] = {};
        ASSERT_EQ(ringct20_pick_pbk_list(ring, &m_params.p, pi, 3, twelve.data(), 12), 0);
        std::vector<int> picked;
        for (int i = 0; i < 3; i++) {
            if (i != pi) {
                picked.push_back(indexOf(ring[i]));
                EXPECT_GE(picked.back(), 0);
            }
        }
        EXPECT_NE(picked[0], picked[1]);
    }
}

TEST_F(RingCT20Picker, RefusesSmallOrUnfitPools)
{
    ringct20_poly_t ring[3] = {};
    {
        xoq_test::CLogCapture log;
        const auto four = pool(4, 0);
        EXPECT_EQ(ringct20_pick_pbk_list(ring, &m_params.p, 0, 3, four.data(), 4), -1);
        EXPECT_TRUE(log.contains("Too big wLen chosen"));
    }
    {
        xoq_test::CLogCapture log;
        // Used here to count the draws, not to make them fail. The pool is large enough but every
        // entry has kind 1, which the picker does not accept for these parameters, so it must give
        // up after a bounded number of tries instead of looping; the nine calls pin that bound.
        xoq_test::FailingSource counted(-1);
        const auto otherKind = pool(12, 1);
        EXPECT_EQ(ringct20_pick_pbk_list(ring, &m_params.p, 0, 3, otherKind.data(), 12), -1);
        EXPECT_TRUE(log.contains("tired to choise so many pbk"));
        EXPECT_EQ(counted.calls(), 9);
    }
    EXPECT_EQ(ringct20_pick_pbk_list(ring, &m_params.p, 0, 3, nullptr, 12), -1);
    const auto twelve = pool(12, 0);
    EXPECT_EQ(ringct20_pick_pbk_list(ring, &m_params.p, 0, 3, twelve.data(), 0), -1);
}

// A coin's commitment is <A, secret> plus the transformed bits of its value; spending it with
// the matching secrets gives a ring signature that verifies on the ring it returns.
TEST(RingCT20Coins, MintAndSpend)
{
    Params p(0);
    const size_t k = p.k();
    const uint8_t value[] = {5, 0, 0, 0};
    std::vector<ringct20_coin_t> coins(3);
    std::vector<Polys> keySecrets, coinSecrets;
    for (auto &c : coins) {
        keySecrets.push_back(binaries(k));
        // Only sized here: ringct20_mint fills in the coin secret, and the loop below checks that
        // its coefficients are 0 or 1. The key secret, in contrast, is chosen by the test.
        coinSecrets.emplace_back(k);
        const ringct20_poly_t pub = innerOf(p.p.A, keySecrets.back());
        ASSERT_EQ(ringct20_mint(&c, coinSecrets.back().data(), &pub, p.p.A, k, value, sizeof value),
                  0);
        ringct20_poly_t expected;
        ASSERT_EQ(ringct20_commit_transformed(&expected, p.p.A, coinSecrets.back().data(), k, value,
                                              sizeof value),
                  0);
        // A byte comparison, stricter than congruent(): minting and committing must agree on the
        // representative of every coefficient, not just on its residue.
        EXPECT_EQ(std::memcmp(&expected, &c.commitment, sizeof expected), 0);
        EXPECT_EQ(std::memcmp(&pub, &c.pub, sizeof pub), 0);
        for (const auto &s : coinSecrets.back()) {
            for (int i = 0; i < kN; i++) {
                ASSERT_LE(s.coeffs[i], 1);
            }
        }
    }
    for (int pi = 0; pi < 3; pi++) {
        SCOPED_TRACE(pi);
        const ringct20_poly_t outPub = randomPoly();
        ringct20_coin_t outCoin;
        // t holds k + 1 vectors for each of the three ring slots. The ring is an output of the
        // spend, and the verifier needs it along with c0, t and h.
        Polys outSecret(k), t(3 * (k + 1)), ring(3);
        ringct20_poly_t c0, h;
        ASSERT_EQ(ringct20_spend(&outCoin, outSecret.data(), &c0, t.data(), &h, ring.data(), kMsg,
                                 sizeof kMsg, coins.data(), 3, pi, keySecrets[pi].data(),
                                 coinSecrets[pi].data(), value, sizeof value, &outPub, p.p.A, p.p.H,
                                 k),
                  0);
        EXPECT_EQ(ringct20_spend_verify(&c0, t.data(), &h, p.p.A, p.p.H, k, kMsg, sizeof kMsg,
                                        ring.data(), 3),
                  1);
        EXPECT_EQ(ringct20_spend_verify(&c0, t.data(), &h, p.p.A, p.p.H, k, kMsg, sizeof kMsg - 1,
                                        ring.data(), 3),
                  0);
        // The signer's ring vector is the public vector of the spend secret.
        Polys s(k);
        // Builds key + coin - new coin secret, entry by entry. <A, s> contains no term for the
        // value, so the check below can hold only if the value bits of the spent coin and of the
        // new one cancel, as they do when both carry 5.
        for (size_t j = 0; j < k; j++) {
            xoq_ringct20_poly_add(&s[j], &keySecrets[pi][j], &coinSecrets[pi][j]);
            xoq_ringct20_poly_sub(&s[j], &s[j], &outSecret[j]);
        }
        EXPECT_TRUE(congruent(innerOf(p.p.A, s), ring[pi]));
    }
}

TEST(RingCT20Coins, CommitmentsAddTheValueBits)
{
    Params p(0);
    const Polys y = binaries(p.k());
    const ringct20_poly_t base = innerOf(p.p.A, y);
    uint8_t value[64];
    for (size_t i = 0; i < sizeof value; i++) {
        value[i] = static_cast<uint8_t>(i * 37 + 1);
    }
    ringct20_poly_t c;
    ASSERT_EQ(ringct20_commit(&c, p.p.A, y.data(), p.k(), value, 3), 0);
    for (int i = 0; i < kN; i++) {
        // Bit i of the value, lowest bit of each byte first, is added to coefficient i. Here
        // value[0] = 1 raises coefficient 0, and value[1] = 38 (binary 100110) raises coefficients
        // 9, 10 and 13. Only 3 bytes are passed, so coefficients from 24 on must equal the base.
        const uint32_t bit = i < 24 ? (value[i / 8] >> (i % 8)) & 1u : 0u;
        ASSERT_EQ(c.coeffs[i], (base.coeffs[i] + bit) % kQ) << i;
    }
    // 64 bytes are 512 bits, one for each coefficient, which makes this the largest value that
    // fits.
    EXPECT_EQ(ringct20_commit(&c, p.p.A, y.data(), p.k(), value, 64), 0);
    // 65 bytes would need more bits than a vector has.
    uint8_t longer[65] = {};
    EXPECT_EQ(ringct20_commit(&c, p.p.A, y.data(), p.k(), longer, sizeof longer), -1);
    EXPECT_EQ(ringct20_commit_transformed(&c, p.p.A, y.data(), p.k(), longer, sizeof longer), -1);
}

TEST(RingCT20MultiInput, VerifiesAtEveryPositionAndRefusesOthers)
{
    Params p(1);
    const size_t k = p.k();
    const int ni = 2, w = 3;
    for (int position = 1; position <= w; position++) {
        SCOPED_TRACE(position);
        Polys secrets, ring(ni * w);
        for (int in = 0; in < ni; in++) {
            const Polys s = binaries(k);
            secrets.insert(secrets.end(), s.begin(), s.end());
            for (int j = 0; j < w; j++) {
                // The ring is stored input by input, w vectors each, and position counts from 1
                // while j counts from 0. For input 1 at position 2 the signer's vector is ring[4];
                // the other slots get random vectors for which no secret is known.
                ring[in * w + j] = j == position - 1 ? innerOf(p.p.A, s) : randomPoly();
            }
        }
        Polys t(ni * w * (k + 1)), tags(ni);
        ringct20_poly_t c0;
        ASSERT_EQ(ringct20_mimo_sign(&c0, t.data(), tags.data(), secrets.data(), ni, p.p.A, p.p.H,
                                     k, ring.data(), w, position, kMsg, sizeof kMsg),
                  0);
        EXPECT_EQ(ringct20_mimo_verify(&c0, t.data(), tags.data(), ni, p.p.A, p.p.H, k, ring.data(),
                                       w, kMsg, sizeof kMsg),
                  1);
        // A tag is the inner product of H with that input's own k secrets, cut from the
        // concatenated list. It depends on neither the ring nor the position, so the same secret
        // gives the same tag residues wherever the signer stands.
        for (int in = 0; in < ni; in++) {
            EXPECT_TRUE(congruent(tags[in], innerOf(p.p.H, Polys(secrets.begin() + in * k,
                                                                 secrets.begin() + (in + 1) * k))));
        }
        Polys otherTags = tags;
        // Adding 1 modulo q keeps the coefficient in range but changes its residue, so the refusal
        // is due to the tag's value and not to its format. The second tag is altered to show that
        // tags after the first are bound as well.
        otherTags[1].coeffs[0] = static_cast<uint16_t>((otherTags[1].coeffs[0] + 1) % kQ);
        EXPECT_EQ(ringct20_mimo_verify(&c0, t.data(), otherTags.data(), ni, p.p.A, p.p.H, k,
                                       ring.data(), w, kMsg, sizeof kMsg),
                  0);
        EXPECT_EQ(ringct20_mimo_verify(&c0, t.data(), tags.data(), ni, p.p.A, p.p.H, k, ring.data(),
                                       w, kMsg, sizeof kMsg - 1),
                  0);
    }
    Polys secrets = binaries(k), ring(w), t(w * (k + 1)), tags(1);
    ringct20_poly_t c0;
    // Positions run from 1 to w, so 0 and 4 are the nearest invalid values on either side.
    for (int position : {0, w + 1}) {
        EXPECT_EQ(ringct20_mimo_sign(&c0, t.data(), tags.data(), secrets.data(), 1, p.p.A, p.p.H, k,
                                     ring.data(), w, position, kMsg, sizeof kMsg),
                  -1);
    }
}

TEST(RingCT20Matrices, PrintedAsCSourceTables)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(ringct20_print_matrices(5), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string aHead = "A_bpoly[5][NEWHOPE_RINGCT20_POLYBYTES] = {\n";
    const std::string hHead = "H_bpoly[5][NEWHOPE_RINGCT20_POLYBYTES] = {\n";
    // rfind with start 0 can match only at the beginning, so nothing may be printed ahead of the A
    // table.
    ASSERT_EQ(out.rfind(aHead, 0), 0u);
    const size_t h = out.find(hHead);
    ASSERT_NE(h, std::string::npos);
    // Each part starts after its header, so the table's opening brace is already cut off and the
    // braces counted below are those of the five rows. Five newlines then mean one line per row,
    // with the closing "}};" on the last row's line.
    for (const std::string &part :
         {out.substr(aHead.size(), h - aHead.size()), out.substr(h + hHead.size())}) {
        ASSERT_GE(part.size(), 3u);
        EXPECT_EQ(part.substr(part.size() - 4), "}};\n");
        size_t groups = 0, values = 0;
        for (size_t at = part.find('{'); at != std::string::npos; at = part.find('{', at + 1)) {
            groups++;
        }
        for (size_t at = part.find("0x"); at != std::string::npos; at = part.find("0x", at + 1)) {
            values++;
        }
        EXPECT_EQ(groups, 5u);
        EXPECT_EQ(values, 5u * RINGCT20_POLY_BYTES);
        EXPECT_EQ(std::count(part.begin(), part.end(), '\n'), 5);
    }
    Polys a(3), hh(3);
    ASSERT_EQ(ringct20_gen_matrices(a.data(), hh.data(), 3), 0);
    for (const auto &v : a) {
        for (int i = 0; i < kN; i++) {
            ASSERT_LT(v.coeffs[i], kQ);
        }
    }
    // Created last because it affects the draws made while it exists; the successful call above
    // needs the normal source.
    xoq_test::FailingSource failing(1);
    EXPECT_EQ(ringct20_gen_matrices(a.data(), hh.data(), 3), -1);
}

TEST(RingCT20Encodings, SampleMatchesHashlib)
{
    uint8_t seed[32];
    for (int i = 0; i < 32; i++) {
        seed[i] = static_cast<uint8_t>(i);
    }
    ringct20_poly_t v;
    // The comparison below is exact, not modulo q, so a change in how the sampler reduces its
    // output fails here even if the residues stay the same.
    ringct20_poly_sample(&v, seed, 7);
    for (int i = 0; i < kN; i++) {
        ASSERT_EQ(v.coeffs[i], kSampleExpected[i]) << i;
    }
}

TEST(RingCT20Encodings, CompressionAndMessageDecoding)
{
    ringct20_poly_t zero{}, half{};
    for (auto &c : half.coeffs) {
        c = kQ / 2;
    }
    uint8_t compressed[RINGCT20_COMPRESSED_BYTES];
    ringct20_poly_compress(compressed, &zero);
    EXPECT_EQ(std::vector<uint8_t>(compressed, compressed + sizeof compressed),
              std::vector<uint8_t>(sizeof compressed, 0));
    uint8_t msg[RINGCT20_MSG_BYTES];
    ringct20_poly_tomsg(msg, &zero);
    EXPECT_EQ(std::vector<uint8_t>(msg, msg + 32), std::vector<uint8_t>(32, 0));
    // q/2 is as far from 0 as a residue can be, so every message bit must decode to 1, just as the
    // zero vector gives only 0 bits.
    ringct20_poly_tomsg(msg, &half);
    EXPECT_EQ(std::vector<uint8_t>(msg, msg + 32), std::vector<uint8_t>(32, 0xFF));

    // Each 3-bit field is round(8x / q) mod 8, the eight of a group packed low bits first.
    ringct20_poly_t ramp;
    for (int i = 0; i < kN; i++) {
        // The ramp spreads over 0 to 2q - 1, so about half of the inputs are unreduced and
        // compression has to reduce them itself.
        ramp.coeffs[i] = static_cast<uint16_t>((i * 1543u) % (2 * kQ));
    }
    ringct20_poly_compress(compressed, &ramp);
    for (int i = 0; i < kN; i++) {
        const uint32_t x = ramp.coeffs[i] % kQ;
        // Adding q/2 before the division rounds to nearest. For x = q - 1 the quotient is 8, which
        // the mask turns into 0: values just below q belong with 0.
        const uint32_t want = ((x * 8 + kQ / 2) / kQ) & 7;
        const size_t bit = 3 * static_cast<size_t>(i);
        // A field can straddle two bytes: i = 2 starts at bit 6 and takes two bits from byte 0 and
        // one from byte 1. The last field, i = 511, starts at bit 1533 and ends with byte 191, so
        // the size check keeps the read inside the array.
        const uint32_t word = compressed[bit / 8] |
                              (bit / 8 + 1 < sizeof compressed ? compressed[bit / 8 + 1] << 8 : 0);
        ASSERT_EQ((word >> (bit % 8)) & 7, want) << i;
    }
}

// Negacyclic product modulo x^512 + 1, the multiplication the transform turns coefficient-wise.
ringct20_poly_t negacyclic(const ringct20_poly_t &a, const ringct20_poly_t &b)
{
    // Signed 64-bit sums are needed because wrapped terms are subtracted. Up to 512 products, each
    // below 2^32, stay below 2^41 in magnitude, so no reduction is needed inside the loops.
    std::vector<int64_t> acc(kN, 0);
    for (int i = 0; i < kN; i++) {
        for (int j = 0; j < kN; j++) {
            const int64_t prod = static_cast<int64_t>(a.coeffs[i]) * b.coeffs[j];
            if (i + j < kN) {
                acc[i + j] += prod;
            } else {
                // x^512 equals -1, so a product past the top degree returns with its sign flipped:
                // i = 511 and j = 2 give degree 513, which is subtracted from coefficient 1.
                acc[i + j - kN] -= prod;
            }
        }
    }
    ringct20_poly_t out;
    for (int i = 0; i < kN; i++) {
        // The remainder of a negative sum is negative or zero in C++; adding q and reducing again
        // brings it into 0 to q - 1, so a sum of -1 becomes q - 1.
        out.coeffs[i] = static_cast<uint16_t>(((acc[i] % kQ) + kQ) % kQ);
    }
    return out;
}

TEST(RingCT20Transform, InverseTransformTurnsNegacyclicProductsCoefficientWise)
{
    for (int round = 0; round < 3; round++) {
        const ringct20_poly_t a = randomPoly(), b = randomPoly();
        // The product is taken on the untransformed a and b; all three copies are then transformed
        // in place. If T is the inverse transform, the check is T(a) (.) T(b) = T(a * b), so here
        // the inverse direction leads into the coefficient-wise domain.
        ringct20_poly_t ta = a, tb = b, tab = negacyclic(a, b), prod;
        ringct20_poly_invntt(&ta);
        ringct20_poly_invntt(&tb);
        ringct20_poly_invntt(&tab);
        xoq_ringct20_poly_mul(&prod, &ta, &tb);
        EXPECT_TRUE(congruent(prod, tab));
        // The forward transform undoes the inverse one.
        ringct20_poly_ntt(&ta);
        EXPECT_TRUE(congruent(ta, a));
        // The round trip in the other order, forward first. Together the two show that the scale
        // factors and the coefficient order of both directions match.
        ringct20_poly_t back = a;
        ringct20_poly_ntt(&back);
        ringct20_poly_invntt(&back);
        EXPECT_TRUE(congruent(back, a));
    }
    // Unreduced inputs (the uniform sampler's, below 5q) transform as their residues.
    uint8_t seed[32] = {9};
    ringct20_poly_t u, r;
    ringct20_poly_uniform(&u, seed);
    // The residues must be copied before the next calls, since ringct20_poly_invntt overwrites u.
    for (int i = 0; i < kN; i++) {
        r.coeffs[i] = static_cast<uint16_t>(u.coeffs[i] % kQ);
    }
    ringct20_poly_invntt(&u);
    ringct20_poly_invntt(&r);
    EXPECT_TRUE(congruent(u, r));
}

TEST(RingCT20Transform, MonomialsMultiplyByPowersOfX)
{
    const ringct20_poly_t a = randomPoly();
    // j = 0 must leave the vector unchanged, while j = 511 wraps every coefficient except the
    // lowest and so exercises the sign change.
    for (size_t j : {0u, 1u, 300u, 511u}) {
        SCOPED_TRACE(j);
        ringct20_poly_t ta = a, got, e{};
        e.coeffs[j] = 1;
        ringct20_poly_invntt(&ta);
        ringct20_poly_mul_monomial(&got, &ta, j);
        ringct20_poly_t want = negacyclic(a, e);
        ringct20_poly_invntt(&want);
        EXPECT_TRUE(congruent(got, want));
    }
    // x - r_0 (.) T(e_1) - r_1 (.) T(e_2), for lists of two vectors.
    Polys x = {randomPoly(), randomPoly()};
    Polys r = {randomPoly(), randomPoly(), randomPoly(), randomPoly()};
    Polys out(2);
    xoq_ringct20_poly_combine_monomials(out.data(), x.data(), r.data(), 2, 2);
    for (size_t c = 0; c < 2; c++) {
        ringct20_poly_t m1, m2, want;
        // The second list starts at r[2], so r[2 + c] is its entry c. For c = 1 the expected
        // result is x[1] - r[1] (.) T(x) - r[3] (.) T(x^2).
        ringct20_poly_mul_monomial(&m1, &r[c], 1);
        ringct20_poly_mul_monomial(&m2, &r[2 + c], 2);
        xoq_ringct20_poly_sub(&want, &x[c], &m1);
        xoq_ringct20_poly_sub(&want, &want, &m2);
        EXPECT_TRUE(congruent(out[c], want)) << c;
    }
    Polys scaled = {a};
    xoq_ringct20_poly_scale(scaled.data(), 1, 3);
    for (int i = 0; i < kN; i++) {
        // The expected value is the plain product cut to 16 bits, with no reduction modulo q, so
        // callers of the scaling must allow for unreduced coefficients.
        ASSERT_EQ(scaled[0].coeffs[i], static_cast<uint16_t>(a.coeffs[i] * 3));
    }
}

} // namespace
