// The SIG_DILITHIUM key type through the key framework: the seeded node key (pinned), signing and
// verification through the key's own operations, and what breaks a signature.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <string>
#include <vector>

#include "enc_key_test_util.h"
#include "hex_util.h"
#include "c_log_capture.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_sig_dilithium.h"

using enc_test::KeyPtr;

namespace {

const char kSeed[] = "machine description of a test node";

// The default size leaves out the terminating zero. The DilithiumTamper fixture passes sizeof
// kSeed with the zero included, so its seed differs from this one.
KeyPtr seededKey(const void *seed = kSeed, size_t size = sizeof kSeed - 1)
{
    return KeyPtr(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, seed, size, 0));
}

std::vector<uint8_t> serialized(const xoq_enc_key_t *key, bool priv)
{
    size_t size = 0;
    void *p = priv ? xoq_enc_key_serialize_priv_key(key, &size)
                   : xoq_enc_key_serialize_pub_key(key, &size);
    // When the serialiser returns null the range is empty whatever size holds, so callers see an
    // empty vector; free accepts the null.
    std::vector<uint8_t> out(static_cast<uint8_t *>(p), static_cast<uint8_t *>(p) + (p ? size : 0));
    free(p);
    return out;
}

std::string sha256Hex(const std::vector<uint8_t> &data)
{
    uint8_t md[SHA256_DIGEST_LENGTH];
    SHA256(data.data(), data.size(), md);
    return xoq_test::toHex(md, sizeof md);
}

// For an extendable function such as SHAKE256 outLen may be chosen freely. For a fixed digest it
// must be at least the digest's own size, 32 for SHA3-256, because EVP_DigestFinal_ex writes the
// whole digest whatever outLen says.
std::vector<uint8_t> digest(const EVP_MD *md, const std::vector<uint8_t> &in, size_t outLen)
{
    std::vector<uint8_t> out(outLen);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    unsigned n = 0;
    // The chain stops at the first step that fails, and the context is freed in either case before
    // the result is checked.
    bool ok = EVP_DigestInit_ex(ctx, md, nullptr) == 1 &&
              EVP_DigestUpdate(ctx, in.data(), in.size()) == 1 &&
              (EVP_MD_flags(md) & EVP_MD_FLAG_XOF ? EVP_DigestFinalXOF(ctx, out.data(), outLen)
                                                  : EVP_DigestFinal_ex(ctx, out.data(), &n)) == 1;
    EVP_MD_CTX_free(ctx);
    EXPECT_TRUE(ok);
    return out;
}

std::vector<uint8_t> slice(const std::vector<uint8_t> &v, size_t from, size_t len)
{
    // There is no range check: from + len must not go past the end of v.
    return std::vector<uint8_t>(v.begin() + from, v.begin() + from + len);
}

uint64_t le64(const uint8_t *p)
{
    uint64_t v = 0;
    // Starts at the highest byte, so each step pushes the earlier ones up: bytes AC 04 followed by
    // six zeros give 0x04AC, which is 1196.
    for (int i = 7; i >= 0; --i) {
        v = v << 8 | p[i];
    }
    return v;
}

TEST(DilithiumKeyType, RowInstallsSignAndVerify)
{
    EXPECT_EQ(xoq_enc_key_type_find("SIG_DILITHIUM"), XOQ_ENC_KEY_TYPE_SIG_DILITHIUM);
    KeyPtr key(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->type, XOQ_ENC_KEY_TYPE_SIG_DILITHIUM);
    // A signature type leaves enc empty and uses the enc_na and dec_na slots for signing and
    // verifying.
    EXPECT_EQ(key->enc, nullptr);
    EXPECT_EQ(key->enc_na, &xoq_enc_sig_dilithium_sign_data);
    EXPECT_EQ(key->dec_na, &xoq_enc_sig_dilithium_verify_data);
}

// The provider stores the node's public key: a change of the derivation must fail loudly.
TEST(DilithiumKeyType, SeededNodeKeyIsPinned)
{
    KeyPtr key = seededKey();
    ASSERT_TRUE(key);
    // These are the sizes of the in-memory key objects, a kind and a pointer, and not of the
    // packed keys. The serialised forms are 12 bytes of head plus 1184 or 2800 bytes of key.
    EXPECT_EQ(key->priv_size, 16u);
    EXPECT_EQ(key->pub_size, 16u);
    auto pub = serialized(key.get(), false);
    auto priv = serialized(key.get(), true);
    ASSERT_EQ(pub.size(), 1196u);
    ASSERT_EQ(priv.size(), 2812u);
    EXPECT_EQ(le64(pub.data()), 1196u);
    EXPECT_EQ(pub[8], 1);
    EXPECT_EQ(le64(priv.data()), 2812u);
    // Derivation checked with OpenSSL: start = SHA3-256(seed), SHAKE256(start) = rho | rho' | key,
    // tr = SHAKE256(packed public key, 48).
    std::vector<uint8_t> seed(kSeed, kSeed + sizeof kSeed - 1);
    // The 96 bytes split into three 32-byte parts. In the private image rho sits at 12, key at 44,
    // tr at 76 and the secret polynomials from 124; rho' is not compared there, it only feeds the
    // secret sampler below.
    auto expanded = digest(EVP_shake256(), digest(EVP_sha3_256(), seed, 32), 96);
    EXPECT_EQ(slice(pub, 12, 32), slice(expanded, 0, 32));
    EXPECT_EQ(slice(priv, 12, 32), slice(expanded, 0, 32));
    EXPECT_EQ(slice(priv, 44, 32), slice(expanded, 64, 32));
    // The hash covers the packed key alone, so the 12 bytes of head are cut off first.
    EXPECT_EQ(slice(priv, 76, 48), digest(EVP_shake256(), slice(pub, 12, 1184), 48));
    // The secret sampler takes 3-bit candidates: every packed s1 and s2 nibble is eta - c <= 7.
    for (size_t i = 124; i < 124 + 7 * 128; ++i) {
        // The mask 0x88 tests the top bit of both nibbles at once. The region is seven polynomials
        // of 256 four-bit values, 128 bytes each.
        ASSERT_EQ(priv[i] & 0x88, 0) << "secret byte " << i;
    }
    // With eta 6 every candidate is taken: secret polynomial n (s1 then s2) packs, from byte b of
    // SHAKE256(rho' | n), the low three bits and bits 5-7 as the two stored values eta - c.
    for (uint8_t nonce = 0; nonce < 7; ++nonce) {
        std::vector<uint8_t> in = slice(expanded, 32, 32);
        in.push_back(nonce);
        const auto stream = digest(EVP_shake256(), in, 128);
        std::vector<uint8_t> want(128);
        for (size_t b = 0; b < 128; ++b) {
            // Bits 3 and 4 of the stream byte go unused. For 0xD3 the low three bits give 3 and
            // the top three give 6, which packs to 0x63.
            want[b] = static_cast<uint8_t>((stream[b] & 7) | (stream[b] >> 5) << 4);
        }
        EXPECT_EQ(slice(priv, 124 + 128 * nonce, 128), want) << "secret polynomial " << +nonce;
    }
    // The hashes also cover the parts not derived above, so any change in the rest of either image
    // fails here.
    EXPECT_EQ(sha256Hex(pub), "c6e98c07f96e6825768e8746d29e03e9487b441a24a08a4c9ab4229d8e5ab6d9");
    EXPECT_EQ(sha256Hex(priv), "0c94c4550090dd9c156a2e60b50bb42e7c98c7786bd1cfa8d5b5d48f3dad8281");
}

TEST(DilithiumKeyType, EqualSeedsEqualKeysAndNoSeedFreshKeys)
{
    KeyPtr a = seededKey(), b = seededKey();
    EXPECT_EQ(serialized(a.get(), false), serialized(b.get(), false));
    EXPECT_EQ(serialized(a.get(), true), serialized(b.get(), true));
    // A null seed and a real pointer with size 0 both count as no seed, so both keys must come
    // from the random source and differ.
    KeyPtr r1 = seededKey(nullptr, 0), r2 = seededKey(kSeed, 0);
    EXPECT_NE(serialized(r1.get(), false), serialized(r2.get(), false));
    EXPECT_NE(serialized(r1.get(), false), serialized(a.get(), false));
}

TEST(DilithiumKeyType, FailingRandomSourceLeavesNoKey)
{
    xoq_test::CLogCapture log;
    enc_test::FixedRandom failing({0}, true);
    KeyPtr key = seededKey(nullptr, 0);
    // The key object is still returned when generation fails, only without its halves. A caller
    // has to check priv or the sizes, not just the pointer.
    ASSERT_TRUE(key);
    EXPECT_EQ(key->priv, nullptr);
    EXPECT_EQ(key->priv_size, 0u);
    EXPECT_EQ(key->pub_size, 0u);
    EXPECT_EQ(log.count("Error"), 1u);
}

TEST(DilithiumKeyType, SignsAndVerifiesThroughTheKey)
{
    KeyPtr key = seededKey();
    const uint8_t msg[32] = {1, 2, 3};
    dilithium_sig_obj_t sig{}, again{};
    // The result 24 is the size of the signature object, not of the signature bytes it points to;
    // those are counted in sig_len, here 2044 + 32 = 2076.
    ASSERT_EQ(key->enc_na(key.get(), msg, sizeof msg, &sig, sizeof sig), 24u);
    EXPECT_EQ(sig.sig_len, 2044u + sizeof msg);
    EXPECT_EQ(0, memcmp(sig.sig_data + 2044, msg, sizeof msg));
    EXPECT_EQ(key->dec_na(key.get(), msg, sizeof msg, &sig, sizeof sig), 0u);
    ASSERT_EQ(key->enc_na(key.get(), msg, sizeof msg, &again, sizeof again), 24u);
    EXPECT_EQ(0, memcmp(sig.sig_data, again.sig_data, sig.sig_len)) << "signing is deterministic";
    // the length rule fails before any arithmetic
    EXPECT_NE(key->dec_na(key.get(), msg, sizeof msg - 1, &sig, sizeof sig), 0u);
    // Each signing allocated its own data, so both objects have to be released.
    dilithium_signature_delete(&sig);
    dilithium_signature_delete(&again);
}

TEST(DilithiumKeyType, RawSignatureBelow24BytesIsRefused)
{
    xoq_test::CLogCapture log;
    KeyPtr key = seededKey();
    const uint8_t msg[4] = {};
    dilithium_sig_obj_t sig{};
    // A size of 23 is one short of the signature object. Signing reports this as 0 and leaves the
    // object untouched, verifying reports it as -1 cast to size_t, and each logs one message.
    EXPECT_EQ(key->enc_na(key.get(), msg, sizeof msg, &sig, 23), 0u);
    EXPECT_EQ(sig.sig_data, nullptr);
    EXPECT_EQ(key->dec_na(key.get(), msg, sizeof msg, &sig, 23), static_cast<size_t>(-1));
    EXPECT_EQ(log.count("bad signature size"), 2u);
}

class DilithiumTamper : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(dilithium_sign_keypair(&m_pub, &m_priv, 1, kSeed, sizeof kSeed), 0);
        ASSERT_TRUE(dilithium_params_init(&m_p, 1));
        m_msg.assign(32, 0x42);
        ASSERT_EQ(dilithium_sign_sign(&m_sig, m_msg.data(), m_msg.size(), &m_priv), 0);
        // The untouched signature must pass first, or the failures seen after a change would prove
        // nothing.
        ASSERT_EQ(verify(), 0);
    }
    void TearDown() override
    {
        dilithium_signature_delete(&m_sig);
        dilithium_keys_delete(&m_priv, &m_pub);
    }
    int verify() { return dilithium_sign_verify(m_msg.data(), m_msg.size(), &m_sig, &m_pub); }

    // Flips one bit in every byte of the region (a different bit from byte to byte) and
    // counts the verifications that still accept.
    size_t acceptedFlips(uint8_t *region, size_t size)
    {
        size_t accepted = 0;
        for (size_t i = 0; i < size; ++i) {
            // Since 5 and 8 share no factor, eight neighbouring bytes use all eight bit positions:
            // bytes 0, 1, 2 and 3 flip bits 0, 5, 2 and 7.
            const uint8_t bit = static_cast<uint8_t>(1u << (i * 5 % 8));
            region[i] ^= bit;
            accepted += verify() == 0;
            // Flipping the same bit again restores the byte, so each verification sees exactly one
            // changed bit.
            region[i] ^= bit;
        }
        return accepted;
    }

    dilithium_pub_key_obj_t m_pub{};
    dilithium_priv_key_obj_t m_priv{};
    dilithium_sig_obj_t m_sig{};
    dilithium_params_t m_p;
    std::vector<uint8_t> m_msg;
};

TEST_F(DilithiumTamper, OneFlippedBitAnywhereFails)
{
    EXPECT_EQ(acceptedFlips(m_msg.data(), m_msg.size()), 0u) << "message";
    // The region ends after the 2044 packed bytes, before the copy of the message that follows
    // them in sig_data.
    EXPECT_EQ(acceptedFlips(m_sig.sig_data, m_p.sig_bytes), 0u) << "packed signature";
    EXPECT_EQ(acceptedFlips(m_pub.data, m_p.pub_bytes), 0u) << "public key";
    // Passes only if every flip above was undone, which also shows that the rejections came from
    // the flips.
    EXPECT_EQ(verify(), 0);
}

TEST_F(DilithiumTamper, KindMismatchFails)
{
    m_sig.kind = 2;
    EXPECT_EQ(verify(), -1);
    // Restored before the other side is changed, so each check meets a single mismatch.
    m_sig.kind = 1;
    m_pub.kind = 2;
    EXPECT_EQ(verify(), -1);
    m_pub.kind = 1;
}

TEST(Dilithium, KindsAboveThreeAreRefused)
{
    dilithium_params_t p;
    EXPECT_FALSE(dilithium_params_init(&p, 4));
    dilithium_pub_key_obj_t pub{};
    dilithium_priv_key_obj_t priv{};
    EXPECT_EQ(dilithium_sign_keypair(&pub, &priv, 4, kSeed, sizeof kSeed), -1);
    EXPECT_EQ(pub.data, nullptr);
    uint8_t bytes[16] = {};
    // The buffer is far shorter than any private key, so the kind must be refused before the key
    // bytes are read.
    dilithium_priv_key_obj_t odd{7, bytes};
    dilithium_sig_obj_t sig{};
    // Signing reports an unknown kind as 1, while key generation reports it as -1.
    EXPECT_EQ(dilithium_sign_sign(&sig, bytes, sizeof bytes, &odd), 1);
}

// Sizes of every kind against the round-1 formulas.
TEST(Dilithium, ParameterSizes)
{
    // The row number is the kind. Each public key is 32 bytes plus a multiple of 288: 896 = 32 + 3
    // * 288, and every further kind adds one more 288.
    const struct {
        uint32_t pk, sk, sig;
    } want[] = {{896, 2096, 1387}, {1184, 2800, 2044}, {1472, 3504, 2701}, {1760, 3856, 3366}};
    for (uint32_t kind = 0; kind < 4; ++kind) {
        dilithium_params_t p;
        ASSERT_TRUE(dilithium_params_init(&p, kind));
        EXPECT_EQ(p.pub_bytes, want[kind].pk) << kind;
        EXPECT_EQ(p.priv_bytes, want[kind].sk) << kind;
        EXPECT_EQ(p.sig_bytes, want[kind].sig) << kind;
    }
}

} // namespace
