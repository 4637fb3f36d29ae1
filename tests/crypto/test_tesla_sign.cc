// The scheme's own paths beyond the known answers: seeded key generation, a failing random
// source, unknown and mismatched kinds, and the distinct verification results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "random_sources.h"
#include "xoq_tesla.h"

namespace {

// Sixteen visible characters plus spaces make 18 bytes; KeyPair passes sizeof kSeed - 1, so the
// closing zero stays out of the seed.
const char kSeed[] = "seed of a test key";
// sizeof kMsg counts the closing zero, 17 bytes in all, so sizeof kMsg - 1 is a different message.
const uint8_t kMsg[] = "usage receipt 42";

// Keeps the result in rc because gtest's ASSERT macros cannot be used in a constructor; each test
// checks it. Both keys are zeroed before the constructor body runs, so a refused generation can be
// seen as null data, and the destructor gets defined values.
struct KeyPair {
    explicit KeyPair(uint32_t kind, const void *seed = kSeed, size_t len = sizeof kSeed - 1)
    {
        rc = tesla_sign_keypair(&pub, &priv, kind, seed, len);
    }
    ~KeyPair() { tesla_keys_delete(&priv, &pub); }
    tesla_public_key_t pub{};
    tesla_private_key_t priv{};
    int rc;
};

TEST(TeslaSign, SeededKeysRepeatAndShareSeedA)
{
    tesla_param_t p;
    ASSERT_TRUE(tesla_params_init(&p, 2));
    KeyPair a(2), b(2);
    ASSERT_EQ(a.rc, 0);
    ASSERT_EQ(b.rc, 0);
    EXPECT_EQ(0, memcmp(a.priv.data, b.priv.data, p.sk_bytes));
    EXPECT_EQ(0, memcmp(a.pub.data, b.pub.data, p.pk_bytes));
    // seed_a closes the public key and precedes seed_y at the end of the secret key.
    EXPECT_EQ(0, memcmp(a.pub.data + p.pk_bytes - 32, a.priv.data + p.sk_bytes - 64, 32));
    KeyPair other(2, "another seed", 12);
    EXPECT_NE(0, memcmp(a.pub.data, other.pub.data, p.pk_bytes));
}

TEST(TeslaSign, VerificationResultsTellTheFaultApart)
{
    tesla_param_t p;
    ASSERT_TRUE(tesla_params_init(&p, 2));
    KeyPair key(2);
    ASSERT_EQ(key.rc, 0);
    tesla_signature_t sig{};
    ASSERT_EQ(tesla_sign_sign(&sig, kMsg, sizeof kMsg, &key.priv), 0);
    EXPECT_EQ(tesla_sign_verify(&sig, kMsg, sizeof kMsg, &key.pub), 0);
    // The signature keeps its form and only the message is a byte shorter, which gives -3; -2
    // below stands for a value out of range and -1 for a wrong length or kind.
    EXPECT_EQ(tesla_sign_verify(&sig, kMsg, sizeof kMsg - 1, &key.pub), -3);

    // z_0 = B - U + 1, the first value out of range (22-bit field at bit 0).
    std::vector<uint8_t> saved(sig.sig_data, sig.sig_data + 3);
    const uint32_t z = p.b - p.u + 1;
    sig.sig_data[0] = static_cast<uint8_t>(z);
    sig.sig_data[1] = static_cast<uint8_t>(z >> 8);
    // The field takes 8 + 8 + 6 bits, so the third byte's top two bits belong to the next value
    // and are kept.
    sig.sig_data[2] = static_cast<uint8_t>((sig.sig_data[2] & 0xC0) | ((z >> 16) & 0x3F));
    EXPECT_EQ(tesla_sign_verify(&sig, kMsg, sizeof kMsg, &key.pub), -2);
    // Put back, so that the checks below can fail only by length or kind.
    memcpy(sig.sig_data, saved.data(), saved.size());

    sig.sig_len = p.sig_bytes - 1;
    EXPECT_EQ(tesla_sign_verify(&sig, kMsg, sizeof kMsg, &key.pub), -1);
    // one byte behind a valid signature would be a second encoding of it
    auto *longer = static_cast<uint8_t *>(realloc(sig.sig_data, p.sig_bytes + 1));
    ASSERT_TRUE(longer);
    // realloc may have moved the block, so the old pointer must not be used again, not even by the
    // delete at the end.
    sig.sig_data = longer;
    sig.sig_data[p.sig_bytes] = 0;
    sig.sig_len = p.sig_bytes + 1;
    EXPECT_EQ(tesla_sign_verify(&sig, kMsg, sizeof kMsg, &key.pub), -1);
    sig.sig_len = p.sig_bytes;
    sig.kind = 1;
    EXPECT_EQ(tesla_sign_verify(&sig, kMsg, sizeof kMsg, &key.pub), -1);
    tesla_signature_delete(&sig);
}

TEST(TeslaSign, UnknownKindsAreRefused)
{
    tesla_param_t p;
    EXPECT_FALSE(tesla_params_init(&p, TESLA_KIND_COUNT));
    EXPECT_EQ(p.n, 0u);
    KeyPair bad(TESLA_KIND_COUNT);
    EXPECT_EQ(bad.rc, -1);
    EXPECT_EQ(bad.priv.data, nullptr);
    uint8_t bytes[16] = {0};
    // The data pointer is not null, so the refusal cannot come from a missing key.
    tesla_private_key_t priv{7, bytes};
    tesla_signature_t sig{};
    EXPECT_EQ(tesla_sign_sign(&sig, kMsg, sizeof kMsg, &priv), 1);
    EXPECT_EQ(sig.sig_data, nullptr);
}

TEST(TeslaSign, FailingRandomSourceFailsTheOperation)
{
    {
        // Without a seed the key needs the random source. The inner block ends this source before
        // the next key is made.
        xoq_test::FailingSource source(0);
        KeyPair key(0, nullptr, 0);
        EXPECT_EQ(key.rc, -1);
        EXPECT_EQ(key.priv.data, nullptr);
        EXPECT_EQ(key.pub.data, nullptr);
    }
    KeyPair key(0);
    ASSERT_EQ(key.rc, 0);
    // Installed after the key exists, so only signing meets the failure.
    xoq_test::FailingSource source(0);
    tesla_signature_t sig{};
    EXPECT_EQ(tesla_sign_sign(&sig, kMsg, sizeof kMsg, &key.priv), 1);
    EXPECT_EQ(sig.sig_data, nullptr);
    // One call means that signing gives up at the first failure and does not try again.
    EXPECT_EQ(source.calls(), 1);
}

} // namespace
