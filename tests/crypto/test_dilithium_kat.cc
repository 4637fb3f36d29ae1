// Known answers of the round-1 reference: signing with the published secret key must reproduce
// the signed message byte for byte, verification must accept it, and key generation from the
// generator's bytes must give the published keys where the secret sampler agrees (kind 3) and the
// published seeds rho and key everywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hex_util.h"
#include "kat_file.h"
#include "nist_drbg.h"
#include "xoq_dilithium.h"

using xoq_test::fromHex;
using xoq_test::KatEntry;

namespace {

const char *const kKatFiles[DILITHIUM_KIND_COUNT] = {
    "PQCsignKAT_2096.first10.rsp", "PQCsignKAT_2800.first10.rsp",
    "PQCsignKAT_3504.first10.rsp", "PQCsignKAT_3856.first10.rsp"};

std::vector<KatEntry> loadKat(uint32_t kind)
{
    return xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) + "/dilithium-r1/" + kKatFiles[kind]);
}

class DilithiumKat : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        entries_ = loadKat(GetParam());
        if (entries_.empty())
            GTEST_SKIP() << "reference data dilithium-r1 not found under " << XOQ_REFDATA_DIR;
        ASSERT_TRUE(dilithium_params_init(&params_, GetParam()));
    }
    std::vector<KatEntry> entries_;
    dilithium_params_t params_;
};

TEST_P(DilithiumKat, SigningReproducesSignedMessage)
{
    for (const auto &e : entries_) {
        SCOPED_TRACE("count = " + e.at("count"));
        auto sk = fromHex(e.at("sk"));
        auto msg = fromHex(e.at("msg"));
        auto sm = fromHex(e.at("sm"));
        ASSERT_EQ(sk.size(), params_.priv_bytes);
        dilithium_priv_key_obj_t priv{GetParam(), sk.data()};
        dilithium_sig_obj_t sig{};
        ASSERT_EQ(dilithium_sign_sign(&sig, msg.data(), msg.size(), &priv), 0);
        ASSERT_EQ(sig.sig_len, sm.size());
        EXPECT_EQ(std::vector<uint8_t>(sig.sig_data, sig.sig_data + sig.sig_len), sm);
        dilithium_signature_delete(&sig);
    }
}

TEST_P(DilithiumKat, VerificationAcceptsPublishedSignature)
{
    for (const auto &e : entries_) {
        SCOPED_TRACE("count = " + e.at("count"));
        auto pk = fromHex(e.at("pk"));
        auto msg = fromHex(e.at("msg"));
        auto sm = fromHex(e.at("sm"));
        ASSERT_EQ(pk.size(), params_.pub_bytes);
        dilithium_pub_key_obj_t pub{GetParam(), pk.data()};
        dilithium_sig_obj_t sig{GetParam(), sm.data(), sm.size()};
        EXPECT_EQ(dilithium_sign_verify(msg.data(), msg.size(), &sig, &pub), 0);
    }
}

TEST_P(DilithiumKat, KeyGenerationFromGeneratorBytes)
{
    for (const auto &e : entries_) {
        SCOPED_TRACE("count = " + e.at("count"));
        auto seed = fromHex(e.at("seed"));
        auto pk = fromHex(e.at("pk"));
        auto sk = fromHex(e.at("sk"));
        xoq_test::NistDrbg drbg(seed.data());
        xoq_test::NistDrbgSource source(drbg);
        dilithium_pub_key_obj_t pub{};
        dilithium_priv_key_obj_t priv{};
        ASSERT_EQ(dilithium_sign_keypair(&pub, &priv, GetParam(), nullptr, 0), 0);
        std::vector<uint8_t> gotPk(pub.data, pub.data + params_.pub_bytes);
        std::vector<uint8_t> gotSk(priv.data, priv.data + params_.priv_bytes);
        // rho opens both keys, key follows it in the private key.
        EXPECT_EQ(std::vector<uint8_t>(gotPk.begin(), gotPk.begin() + 32),
                  std::vector<uint8_t>(pk.begin(), pk.begin() + 32));
        EXPECT_EQ(std::vector<uint8_t>(gotSk.begin() + 32, gotSk.begin() + 64),
                  std::vector<uint8_t>(sk.begin() + 32, sk.begin() + 64));
        if (GetParam() == 3) {
            // eta 3 is the one kind whose secret sampler is the reference's own.
            EXPECT_EQ(gotPk, pk);
            EXPECT_EQ(gotSk, sk);
        }
        dilithium_keys_delete(&priv, &pub);
    }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, DilithiumKat, ::testing::Values(0u, 1u, 2u, 3u));

// The generator itself against the start values listed beside the entries.
TEST(NistDrbg, ReproducesListedStartValues)
{
    auto entries = loadKat(1);
    auto starts = xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) +
                                        "/dilithium-r1/keygen_start_values.txt");
    if (entries.empty() || starts.empty())
        GTEST_SKIP() << "reference data dilithium-r1 not found under " << XOQ_REFDATA_DIR;
    ASSERT_EQ(entries.size(), starts.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        xoq_test::NistDrbg drbg(fromHex(entries[i].at("seed")).data());
        std::vector<uint8_t> got(32);
        drbg.generate(got.data(), got.size());
        EXPECT_EQ(got, fromHex(starts[i].at("start"))) << "count " << i;
    }
}

} // namespace
