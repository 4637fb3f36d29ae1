// The NewHope1024-CPA-KEM core: the published known-answer entries with the NIST generator behind
// the random source (key generation, encapsulation and decapsulation byte for byte), the random
// source's failures, and the transform tables and algebra against their definitions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hex_util.h"
#include "kat_file.h"
#include "nist_drbg.h"
#include "random_sources.h"
#include "xoq_newhope.h"
#include "../../crypto/src/newhope/newhope_poly.h"

using xoq_test::fromHex;
using xoq_test::KatEntry;

namespace {

constexpr uint32_t kQ = NEWHOPE_Q;

std::vector<KatEntry> loadKat()
{
    return xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) +
                                 "/newhope1024cpa/PQCkemKAT_1792.first10.rsp");
}

class NewhopeKat : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_entries = loadKat();
        if (m_entries.empty()) {
            GTEST_SKIP() << "reference data newhope1024cpa/PQCkemKAT_1792.first10.rsp not found "
                            "under "
                         << XOQ_REFDATA_DIR;
        }
    }
    std::vector<KatEntry> m_entries;
};

// The entries were made by re-seeding the generator from each entry's seed, then drawing once for
// key generation and once for encapsulation; replaying that must give every published byte.
TEST_F(NewhopeKat, KeyGenerationAndEncapsulationFromTheGenerator)
{
    for (const auto &e : m_entries) {
        SCOPED_TRACE("count = " + e.at("count"));
        const auto seed = fromHex(e.at("seed"));
        ASSERT_EQ(seed.size(), 48u);
        xoq_test::NistDrbg drbg(seed.data());
        xoq_test::NistDrbgSource source(drbg);

        std::vector<uint8_t> pk(NEWHOPE_PUBLIC_KEY_BYTES), sk(NEWHOPE_SECRET_KEY_BYTES);
        ASSERT_EQ(newhope_kem_keypair(pk.data(), sk.data()), 0);
        EXPECT_EQ(pk, fromHex(e.at("pk")));
        EXPECT_EQ(sk, fromHex(e.at("sk")));

        // Encapsulate against the published key, so a key-generation fault cannot hide here.
        const auto kat_pk = fromHex(e.at("pk"));
        std::vector<uint8_t> ct(NEWHOPE_CIPHERTEXT_BYTES), ss(NEWHOPE_SHARED_KEY_BYTES);
        ASSERT_EQ(newhope_kem_enc(ct.data(), ss.data(), kat_pk.data()), 0);
        EXPECT_EQ(ct, fromHex(e.at("ct")));
        EXPECT_EQ(ss, fromHex(e.at("ss")));
    }
}

TEST_F(NewhopeKat, DecapsulationOfThePublishedCiphertext)
{
    xoq_test::FailingSource no_randomness(0); // decapsulation must draw nothing
    for (const auto &e : m_entries) {
        SCOPED_TRACE("count = " + e.at("count"));
        const auto ct = fromHex(e.at("ct")), sk = fromHex(e.at("sk"));
        ASSERT_EQ(ct.size(), size_t{NEWHOPE_CIPHERTEXT_BYTES});
        ASSERT_EQ(sk.size(), size_t{NEWHOPE_SECRET_KEY_BYTES});
        std::vector<uint8_t> ss(NEWHOPE_SHARED_KEY_BYTES);
        EXPECT_EQ(newhope_kem_dec(ss.data(), ct.data(), sk.data()), 0);
        EXPECT_EQ(ss, fromHex(e.at("ss")));
    }
    EXPECT_EQ(no_randomness.calls(), 0);
}

// A failing source fails the operation and leaves nothing usable in its outputs.
TEST(NewhopeRandomFailure, KeyGenerationAndEncapsulationFailAndWipe)
{
    std::vector<uint8_t> pk(NEWHOPE_PUBLIC_KEY_BYTES), sk(NEWHOPE_SECRET_KEY_BYTES);
    {
        xoq_test::FailingSource good(-1);
        ASSERT_EQ(newhope_kem_keypair(pk.data(), sk.data()), 0);
    }
    xoq_test::FailingSource failing(0);
    std::vector<uint8_t> pk2(NEWHOPE_PUBLIC_KEY_BYTES, 0x5a), sk2(NEWHOPE_SECRET_KEY_BYTES, 0x5a);
    EXPECT_EQ(newhope_kem_keypair(pk2.data(), sk2.data()), -1);
    EXPECT_EQ(pk2, std::vector<uint8_t>(pk2.size(), 0));
    EXPECT_EQ(sk2, std::vector<uint8_t>(sk2.size(), 0));

    std::vector<uint8_t> ct(NEWHOPE_CIPHERTEXT_BYTES, 0x5a), ss(NEWHOPE_SHARED_KEY_BYTES, 0x5a);
    EXPECT_EQ(newhope_kem_enc(ct.data(), ss.data(), pk.data()), -1);
    EXPECT_EQ(ct, std::vector<uint8_t>(ct.size(), 0));
    EXPECT_EQ(ss, std::vector<uint8_t>(ss.size(), 0));
}

uint32_t powmod(uint64_t b, uint64_t e)
{
    uint64_t r = 1;
    b %= kQ;
    for (; e; e >>= 1, b = b * b % kQ) {
        if (e & 1) {
            r = r * b % kQ;
        }
    }
    return static_cast<uint32_t>(r);
}

uint32_t inverse(uint32_t x)
{
    return powmod(x, kQ - 2);
}

unsigned bitReverse(unsigned i, unsigned bits)
{
    unsigned r = 0;
    for (unsigned b = 0; b < bits; ++b) {
        r |= ((i >> b) & 1u) << (bits - 1 - b);
    }
    return r;
}

TEST(NewhopeTables, FollowFromGammaSeven)
{
    const uint64_t R = 1u << 18;
    ASSERT_EQ(powmod(7, 1024), kQ - 1); // 7 is a primitive 2048-th root of unity
    const uint32_t ninv = inverse(NEWHOPE_N);
    for (unsigned i = 0; i < NEWHOPE_N; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(xoq_newhope_gammas_bitrev_montgomery[i], R * powmod(7, bitReverse(i, 10)) % kQ);
        EXPECT_EQ(xoq_newhope_gammas_inv_montgomery[i], R * ninv % kQ * inverse(powmod(7, i)) % kQ);
        if (i < NEWHOPE_N / 2) {
            EXPECT_EQ(xoq_newhope_omegas_inv_bitrev_montgomery[i],
                      R * inverse(powmod(49, bitReverse(i, 9))) % kQ);
        }
    }
}

// invntt(ntt(a) o ntt(b)) is the product in Z_q[X]/(X^1024 + 1) of a and b read in bit-reversed
// coefficient order (the forward transform's input order), computed here by schoolbook.
TEST(NewhopeTransform, ProductMatchesSchoolbookNegacyclic)
{
    std::mt19937 rng(1141);
    newhope_poly a, b;
    std::vector<int64_t> ref(NEWHOPE_N, 0);
    for (unsigned i = 0; i < NEWHOPE_N; ++i) {
        a.coeffs[i] = static_cast<uint16_t>(rng() % kQ);
        b.coeffs[i] = static_cast<uint16_t>(rng() % kQ);
    }
    for (unsigned i = 0; i < NEWHOPE_N; ++i) {
        for (unsigned j = 0; j < NEWHOPE_N; ++j) {
            const int64_t p = int64_t{a.coeffs[bitReverse(i, 10)]} * b.coeffs[bitReverse(j, 10)];
            if (i + j < NEWHOPE_N) {
                ref[i + j] += p;
            } else {
                ref[i + j - NEWHOPE_N] -= p;
            }
        }
    }
    xoq_newhope_poly_ntt(&a);
    xoq_newhope_poly_ntt(&b);
    xoq_newhope_poly_mul_pointwise(&a, &a, &b);
    xoq_newhope_poly_invntt(&a);
    for (unsigned i = 0; i < NEWHOPE_N; ++i) {
        const int64_t want = ((ref[i] % kQ) + kQ) % kQ;
        ASSERT_EQ(a.coeffs[i] % kQ, want) << "coefficient " << i;
    }
}

} // namespace
