// Published known answers for all five kinds: key generation from the NIST
// generator's bytes gives the published keys, signing the published message with the published
// secret key and the generator's next draw reproduces the signed message's signature, and
// verification accepts the published signature and refuses it with any one bit flipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hex_util.h"
#include "kat_file.h"
#include "nist_drbg.h"
#include "xoq_tesla.h"

using xoq_test::fromHex;
using xoq_test::KatEntry;

namespace {

const char *const kKatFiles[TESLA_KIND_COUNT] = {
    "PQCsignKAT_qTesla-I.first10.rsp", "PQCsignKAT_qTesla-III-size.first10.rsp",
    "PQCsignKAT_qTesla-III-speed.first10.rsp", "PQCsignKAT_qTesla-p-I.first5.rsp",
    "PQCsignKAT_qTesla-p-III.first5.rsp"};

class TeslaKat : public ::testing::TestWithParam<uint32_t> {
  protected:
    void SetUp() override
    {
        m_entries = xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) + "/qtesla-r1/" +
                                          kKatFiles[GetParam()]);
        if (m_entries.empty()) {
            GTEST_SKIP() << "reference data qtesla-r1 not found under " << XOQ_REFDATA_DIR;
        }
        ASSERT_TRUE(tesla_params_init(&m_params, GetParam()));
    }
    std::vector<KatEntry> m_entries;
    tesla_param_t m_params;
};

TEST_P(TeslaKat, KeyGenerationFromGeneratorBytes)
{
    for (const auto &e : m_entries) {
        SCOPED_TRACE("count = " + e.at("count"));
        auto seed = fromHex(e.at("seed"));
        xoq_test::NistDrbg drbg(seed.data());
        xoq_test::NistDrbgSource source(drbg);
        tesla_public_key_t pub{};
        tesla_private_key_t priv{};
        ASSERT_EQ(tesla_sign_keypair(&pub, &priv, GetParam(), nullptr, 0), 0);
        EXPECT_EQ(std::vector<uint8_t>(priv.data, priv.data + m_params.sk_bytes),
                  fromHex(e.at("sk")));
        EXPECT_EQ(std::vector<uint8_t>(pub.data, pub.data + m_params.pk_bytes),
                  fromHex(e.at("pk")));
        tesla_keys_delete(&priv, &pub);
    }
}

TEST_P(TeslaKat, SigningReproducesSignedMessage)
{
    for (const auto &e : m_entries) {
        SCOPED_TRACE("count = " + e.at("count"));
        auto seed = fromHex(e.at("seed"));
        auto sk = fromHex(e.at("sk"));
        auto msg = fromHex(e.at("msg"));
        auto sm = fromHex(e.at("sm"));
        ASSERT_EQ(sk.size(), m_params.sk_bytes);
        ASSERT_EQ(sm.size(), m_params.sig_bytes + msg.size());
        xoq_test::NistDrbg drbg(seed.data());
        uint8_t keygenDraw[32];
        drbg.generate(keygenDraw, sizeof keygenDraw);
        xoq_test::NistDrbgSource source(drbg);
        tesla_private_key_t priv{GetParam(), sk.data()};
        tesla_signature_t sig{};
        ASSERT_EQ(tesla_sign_sign(&sig, msg.data(), msg.size(), &priv), 0);
        ASSERT_EQ(sig.sig_len, m_params.sig_bytes);
        EXPECT_EQ(std::vector<uint8_t>(sig.sig_data, sig.sig_data + sig.sig_len),
                  std::vector<uint8_t>(sm.begin(), sm.begin() + m_params.sig_bytes));
        tesla_signature_delete(&sig);
    }
}

TEST_P(TeslaKat, VerificationAcceptsPublishedAndRefusesFlippedBits)
{
    const auto &e = m_entries.front();
    auto pk = fromHex(e.at("pk"));
    auto msg = fromHex(e.at("msg"));
    auto sm = fromHex(e.at("sm"));
    std::vector<uint8_t> sigBytes(sm.begin(), sm.begin() + m_params.sig_bytes);
    tesla_public_key_t pub{GetParam(), pk.data()};
    tesla_signature_t sig{GetParam(), sigBytes.data(), sigBytes.size()};
    EXPECT_EQ(tesla_sign_verify(&sig, msg.data(), msg.size(), &pub), 0);

    // A bit of z, of c, of the message and a high bit of a coefficient of t each break the
    // signature (low bits of t vanish in the rounding, as they should).
    const size_t zBytes = static_cast<size_t>(m_params.n) * m_params.d / 8;
    const uint32_t tTop = m_params.q_log - 2; // 2^tTop is about q / 2 or q / 4 for every kind
    struct Flip {
        std::vector<uint8_t> *buf;
        size_t at;
        uint8_t mask;
    } flips[] = {{&sigBytes, 5, 0x04},
                 {&sigBytes, zBytes + 3, 0x04},
                 {&msg, 0, 0x04},
                 {&pk, tTop / 8, static_cast<uint8_t>(1u << (tTop % 8))}};
    for (const auto &f : flips) {
        SCOPED_TRACE(f.at);
        (*f.buf)[f.at] ^= f.mask;
        EXPECT_NE(tesla_sign_verify(&sig, msg.data(), msg.size(), &pub), 0);
        (*f.buf)[f.at] ^= f.mask;
    }
    sig.sig_len = m_params.sig_bytes - 1;
    EXPECT_EQ(tesla_sign_verify(&sig, msg.data(), msg.size(), &pub), -1);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TeslaKat, ::testing::Values(0u, 1u, 2u, 3u, 4u));

} // namespace
