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
#include "xoq_enc_key_serialize.h"
#include "xoq_sign.h"

using xoq_test::fromHex;
using xoq_test::KatEntry;

namespace {

// Indexed by kind, so the order matters. The number in each name equals that kind's packed private
// key size, for example 2800 for kind 1.
const char *const kKatFiles[DILITHIUM_KIND_COUNT] = {
    "PQCsignKAT_2096.first10.rsp", "PQCsignKAT_2800.first10.rsp", "PQCsignKAT_3504.first10.rsp",
    "PQCsignKAT_3856.first10.rsp"};

std::vector<KatEntry> loadKat(uint32_t kind)
{
    return xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) + "/dilithium-r1/" + kKatFiles[kind]);
}

class DilithiumKat : public ::testing::TestWithParam<uint32_t> {
  protected:
    void SetUp() override
    {
        // A missing data file shows up as an empty list, which skips the test instead of failing
        // it. Skipping or failing in SetUp keeps the test body from running, so the bodies can
        // rely on at least one entry and on filled parameters.
        m_entries = loadKat(GetParam());
        if (m_entries.empty()) {
            GTEST_SKIP() << "reference data dilithium-r1 not found under " << XOQ_REFDATA_DIR;
        }
        ASSERT_TRUE(dilithium_params_init(&m_params, GetParam()));
    }
    std::vector<KatEntry> m_entries;
    dilithium_params_t m_params;
};

TEST_P(DilithiumKat, SigningReproducesSignedMessage)
{
    for (const auto &e : m_entries) {
        // Names the entry in every failure message below, as all entries share one test.
        SCOPED_TRACE("count = " + e.at("count"));
        auto sk = fromHex(e.at("sk"));
        auto msg = fromHex(e.at("msg"));
        auto sm = fromHex(e.at("sm"));
        ASSERT_EQ(sk.size(), m_params.priv_bytes);
        // The key object borrows the buffer of sk, so sk must outlive it and the object must not
        // go to dilithium_keys_delete.
        dilithium_priv_key_obj_t priv{GetParam(), sk.data()};
        dilithium_sig_obj_t sig{};
        ASSERT_EQ(dilithium_sign_sign(&sig, msg.data(), msg.size(), &priv), 0);
        ASSERT_EQ(sig.sig_len, sm.size());
        // The library's signature data is the packed signature followed by the message, the same
        // form as the published signed message, so the two compare directly.
        EXPECT_EQ(std::vector<uint8_t>(sig.sig_data, sig.sig_data + sig.sig_len), sm);
        // Each signing allocates new data, so it is released in every round.
        dilithium_signature_delete(&sig);
    }
}

TEST_P(DilithiumKat, VerificationAcceptsPublishedSignature)
{
    for (const auto &e : m_entries) {
        SCOPED_TRACE("count = " + e.at("count"));
        auto pk = fromHex(e.at("pk"));
        auto msg = fromHex(e.at("msg"));
        auto sm = fromHex(e.at("sm"));
        ASSERT_EQ(pk.size(), m_params.pub_bytes);
        dilithium_pub_key_obj_t pub{GetParam(), pk.data()};
        // Borrows sm with its full length, message included, while the message to check against is
        // passed separately.
        dilithium_sig_obj_t sig{GetParam(), sm.data(), sm.size()};
        EXPECT_EQ(dilithium_sign_verify(msg.data(), msg.size(), &sig, &pub), 0);
    }
}

TEST_P(DilithiumKat, KeyGenerationFromGeneratorBytes)
{
    for (const auto &e : m_entries) {
        SCOPED_TRACE("count = " + e.at("count"));
        auto seed = fromHex(e.at("seed"));
        auto pk = fromHex(e.at("pk"));
        auto sk = fromHex(e.at("sk"));
        // A new generator for each entry, because every entry starts from its own seed. The source
        // makes the library draw from it and is declared second, so it is destroyed before the
        // generator it refers to.
        xoq_test::NistDrbg drbg(seed.data());
        xoq_test::NistDrbgSource source(drbg);
        dilithium_pub_key_obj_t pub{};
        dilithium_priv_key_obj_t priv{};
        // With no seed given, key generation asks the random source, which is the generator
        // installed above.
        ASSERT_EQ(dilithium_sign_keypair(&pub, &priv, GetParam(), nullptr, 0), 0);
        // The key objects carry a kind and a pointer but no length, so the sizes have to come from
        // the parameters.
        std::vector<uint8_t> gotPk(pub.data, pub.data + m_params.pub_bytes);
        std::vector<uint8_t> gotSk(priv.data, priv.data + m_params.priv_bytes);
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

// The whole signature object a peer receives, built here from the published bytes alone:
// header, serialised public key, serialised signature (signed message behind its length).
TEST_P(DilithiumKat, SignatureBlockOfPublishedKeyIsByteExact)
{
    const auto &e = m_entries.front();
    const uint32_t kind = GetParam();
    auto pk = fromHex(e.at("pk"));
    auto sk = fromHex(e.at("sk"));
    auto msg = fromHex(e.at("msg"));
    auto sm = fromHex(e.at("sm"));
    // Appends the low byte first: 0x0102 in width 4 becomes 02 01 00 00. Width must not exceed 8,
    // or the shift would pass the 64 bits of v.
    auto le = [](std::vector<uint8_t> &out, uint64_t v, int width) {
        for (int i = 0; i < width; ++i) {
            out.push_back(static_cast<uint8_t>(v >> 8 * i));
        }
    };
    // The total counts its own 8 bytes and the 4 of the kind, hence 12: a kind 1 public key of
    // 1184 bytes gives 1196.
    auto keyImage = [&](const std::vector<uint8_t> &bytes) {
        std::vector<uint8_t> out;
        le(out, 12 + bytes.size(), 8);
        le(out, kind, 4);
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    const auto pubImage = keyImage(pk), privImage = keyImage(sk);
    std::vector<uint8_t> sigImage;
    // Here the head is 20 bytes: the total (8), the kind (4) and the length of the signed message
    // (8).
    le(sigImage, 20 + sm.size(), 8);
    le(sigImage, kind, 4);
    le(sigImage, sm.size(), 8);
    sigImage.insert(sigImage.end(), sm.begin(), sm.end());
    std::vector<uint8_t> want;
    // The block opens with four 32-bit words, 16 bytes in all. The signature size comes before the
    // public key size, although the public key itself is stored first.
    le(want, 0x0102, 4);
    le(want, 0, 4);
    le(want, sigImage.size(), 4);
    le(want, pubImage.size(), 4);
    want.insert(want.end(), pubImage.begin(), pubImage.end());
    want.insert(want.end(), sigImage.begin(), sigImage.end());

    xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(xoq_enc_key_deserialize_priv_key(key, privImage.data(), privImage.size()), 0);
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(key, pubImage.data(), pubImage.size()), 0);
    xoq_sign_t *block = xoq_sign_create(key, msg.data(), msg.size(), 0);
    // The key goes before the block is looked at, so the block has to hold its own copy of the
    // public key.
    xoq_enc_key_delete(key);
    ASSERT_NE(block, nullptr);
    const auto *bytes = reinterpret_cast<const uint8_t *>(block);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + xoq_sign_get_size(block)), want);
    free(block);
    // Checks the hand-built bytes, not the library's block, so reading is tested independently of
    // writing. Success is 1 here, while dilithium_sign_verify reports it as 0.
    EXPECT_EQ(xoq_sign_verify_sized(want.data(), want.size(), msg.data(), msg.size()), 1);
}

// These values are the kinds themselves and index kKatFiles, so a new kind needs an entry in both
// places.
INSTANTIATE_TEST_SUITE_P(AllKinds, DilithiumKat, ::testing::Values(0u, 1u, 2u, 3u));

// The generator itself against the start values listed beside the entries.
TEST(NistDrbg, ReproducesListedStartValues)
{
    auto entries = loadKat(1);
    auto starts = xoq_test::readKatFile(std::string(XOQ_REFDATA_DIR) +
                                        "/dilithium-r1/keygen_start_values.txt");
    if (entries.empty() || starts.empty()) {
        GTEST_SKIP() << "reference data dilithium-r1 not found under " << XOQ_REFDATA_DIR;
    }
    // The two files are matched by position, so their entries must be equal in number and order.
    ASSERT_EQ(entries.size(), starts.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // The decoded seed is a temporary that dies at the end of this statement, so the generator
        // must have taken in the seed within its constructor.
        xoq_test::NistDrbg drbg(fromHex(entries[i].at("seed")).data());
        // Only the first 32 bytes drawn after seeding are compared.
        std::vector<uint8_t> got(32);
        drbg.generate(got.data(), got.size());
        EXPECT_EQ(got, fromHex(starts[i].at("start"))) << "count " << i;
    }
}

} // namespace
