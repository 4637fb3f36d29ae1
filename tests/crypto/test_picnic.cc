// The PICNIC key type and the bare-record scheme beyond the known answers: the parameter table,
// seeded keys that do not give the private key away, the key object's usability rules, the
// readers' refusals and the signature checks a forger would probe.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "random_sources.h"
#include "xoq_enc_key.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_sig_picnic.h"
#include "xoq_picnic.h"
#include "xoq_sign.h"

namespace {

// The parameter table of the scheme's definition, with the sizes it implies.
struct SetRow {
    // One row for each parameter set: n is the state size in bits, r the cipher rounds, t the
    // proof rounds, and the remaining sizes are in bytes.
    uint32_t set;
    const char *name;
    uint32_t n, r, t, digest, andBytes, unruhShort, unruhLong;
    size_t maxSignature;
};

// The sizes can be rederived when a row changes. For set 1, two challenge bits for each of 219
// rounds fill 55 bytes, and a round takes at most 32 + 75 + 2 * 16 + 16 = 155 bytes, so 55 + 219 *
// 155 = 34000. Set 2 adds 91 bytes a round: 34000 + 219 * 91 = 53929. There, unruhShort is 16 + 75
// = 91 and unruhLong is 16 more.
const SetRow kSets[] = {
    {1, "Picnic_L1_FS", 128, 20, 219, 32, 75, 0, 0, 34000},
    {2, "Picnic_L1_UR", 128, 20, 219, 32, 75, 91, 107, 53929},
    {3, "Picnic_L3_FS", 192, 30, 329, 48, 113, 0, 0, 76740},
    {4, "Picnic_L3_UR", 192, 30, 329, 48, 113, 137, 161, 121813},
    {5, "Picnic_L5_FS", 256, 38, 438, 64, 143, 0, 0, 132824},
    {6, "Picnic_L5_UR", 256, 38, 438, 64, 143, 175, 207, 209474},
};

// Compares each field of the library's record with the row. Fields without a column are derived: n
// gives the state and seed sizes, and the even-numbered sets are the ones with the transform flag.
TEST(PicnicParams, TableOfSets)
{
    for (const auto &row : kSets) {
        SCOPED_TRACE(row.name);
        picnic_param_record p;
        ASSERT_EQ(get_param_set(row.set, &p), 0);
        EXPECT_EQ(p.state_bits, row.n);
        EXPECT_EQ(p.state_bytes, row.n / 8);
        EXPECT_EQ(p.state_words, row.n / 32);
        EXPECT_EQ(p.seed_bytes, row.n / 8);
        EXPECT_EQ(p.sboxes, 10u);
        EXPECT_EQ(p.lowmc_rounds, row.r);
        EXPECT_EQ(p.proof_rounds, row.t);
        EXPECT_EQ(p.digest_bytes, row.digest);
        EXPECT_EQ(p.and_bytes, row.andBytes);
        EXPECT_EQ(p.unruh_short_bytes, row.unruhShort);
        EXPECT_EQ(p.unruh_long_bytes, row.unruhLong);
        EXPECT_EQ(p.transform, row.set % 2 == 0 ? 1u : 0u);
        EXPECT_STREQ(picnic_param_set_name(row.set), row.name);
        EXPECT_EQ(picnic_signature_size(row.set), row.maxSignature);
    }
}

// An unknown set still gets a signature size, the largest in the table, so a caller that sizes a
// buffer from it never gets too small a value. The message prints the set as a signed int, which
// turns 0xffffffff into -1.
TEST(PicnicParams, UnknownSetsAreRefused)
{
    for (uint32_t set : {0u, 7u, 0xffffffffu}) {
        SCOPED_TRACE(set);
        picnic_param_record p;
        testing::internal::CaptureStderr();
        EXPECT_EQ(get_param_set(set, &p), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "get_param_set: Unsupported Picnic parameter set (" +
                      std::to_string(static_cast<int>(set)) + "). \n");
        EXPECT_STREQ(picnic_param_set_name(set), "Unknown parameter set");
        EXPECT_EQ(picnic_signature_size(set), 209474u);
    }
}

// Computes the reference XOF output with OpenSSL, independently of the key generator. The && chain
// stops at the first failing step, and the context is freed on either path. The result is checked
// with EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> shake(const EVP_MD *md, const std::vector<uint8_t> &in, size_t len)
{
    std::vector<uint8_t> out(len);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, md, nullptr) == 1 &&
              EVP_DigestUpdate(ctx, in.data(), in.size()) == 1 &&
              EVP_DigestFinalXOF(ctx, out.data(), out.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EXPECT_TRUE(ok);
    return out;
}

// A seeded key must not publish its secret: the key and the plaintext are the two halves of one
// XOF output of the seed (SHAKE128 for 128-bit states, SHAKE256 for 256-bit ones), not one hash
// used twice.
TEST(PicnicKeygen, SeededKeyAndPlaintextAreIndependentHalves)
{
    const std::vector<uint8_t> seed = {'n', 'o', 'd', 'e', ' ', 's', 'e', 'e', 'd'};
    struct {
        uint32_t set;
        const EVP_MD *md;
    } cases[] = {
        {1, EVP_shake128()}, {2, EVP_shake128()}, {5, EVP_shake256()}, {6, EVP_shake256()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.set);
        // State size in bytes. Sets 1 and 2 use 16, so 32 bytes of output are split at 16; sets 5
        // and 6 use 32 and split 64 bytes at 32.
        const size_t n = c.set <= 2 ? 16 : 32;
        picnic_private_key_record sk, sk2;
        picnic_public_key_record pk, pk2;
        ASSERT_EQ(picnic_keygen(&sk, &pk, c.set, seed.data(), seed.size()), 0);
        auto expected = shake(c.md, seed, 2 * n);
        EXPECT_EQ(std::vector<uint8_t>(sk.data, sk.data + n),
                  std::vector<uint8_t>(expected.begin(), expected.begin() + n));
        EXPECT_EQ(std::vector<uint8_t>(pk.plaintext, pk.plaintext + n),
                  std::vector<uint8_t>(expected.begin() + n, expected.end()));
        EXPECT_NE(std::memcmp(sk.data, pk.plaintext, n), 0);
        // The private record carries its own copy of the public one. The comparison covers the
        // whole structure, so bytes that a smaller set leaves unused have to match as well.
        EXPECT_EQ(std::memcmp(&sk.pk, &pk, sizeof pk), 0);
        EXPECT_EQ(picnic_validate_keypair(&sk, &pk), 0);
        // the same seed, the same pair
        ASSERT_EQ(picnic_keygen(&sk2, &pk2, c.set, seed.data(), seed.size()), 0);
        // Both records start uninitialised on the stack, so this holds only if generation writes
        // every byte, including the parts a 16-byte state does not need.
        EXPECT_EQ(std::memcmp(&sk, &sk2, sizeof sk), 0);
    }
    // The two 192-bit sets refuse a seed. They can still be generated from the random source, as
    // the reader test below does with set 3.
    picnic_private_key_record sk;
    picnic_public_key_record pk;
    EXPECT_EQ(picnic_keygen(&sk, &pk, 3, seed.data(), seed.size()), -1);
    EXPECT_EQ(picnic_keygen(&sk, &pk, 4, seed.data(), seed.size()), -1);
}

// Generation without a seed has to report a failed draw, whether it comes at the first draw or
// after part of the material has been obtained.
TEST(PicnicKeygen, RandomSourceFailureFailsGeneration)
{
    for (int failAt : {0, 1}) {
        SCOPED_TRACE(failAt);
        xoq_test::FailingSource source(failAt);
        picnic_private_key_record sk;
        picnic_public_key_record pk;
        EXPECT_EQ(picnic_keygen(&sk, &pk, 1, nullptr, 0), -1);
        // Creating the key object gives no error of its own: a non-null key comes back, and the
        // failure shows only when it is used.
        xoq_enc_key_t *key =
            xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_PICNIC, nullptr, 0, nullptr, 0, 0);
        ASSERT_NE(key, nullptr);
        uint8_t sig[8];
        EXPECT_EQ(xoq_enc_sig_picnic_sign(key, "m", 1, sig, sizeof sig), (size_t)-1);
        // For this key type the call reports the largest signature size, not the size of the
        // public record. A key with no usable set gets the same 209474 as an unknown set.
        EXPECT_EQ(xoq_enc_key_public_key_size(key), 209474u);
        xoq_enc_key_delete(key);
    }
}

TEST(PicnicKeyBytes, ReadersRefuseMalformedInput)
{
    picnic_private_key_record sk;
    picnic_public_key_record pk;
    ASSERT_EQ(picnic_keygen(&sk, &pk, 3, nullptr, 0), 0);
    // Serialized forms are one set byte followed by state-sized values: 1 + 2 * 24 = 49 for the
    // public key and 1 + 3 * 24 = 73 for the private key of set 3.
    std::vector<uint8_t> pub(49), priv(73);
    ASSERT_EQ(picnic_public_key_to_bytes(&pk, pub.data(), pub.size()), 49);
    ASSERT_EQ(picnic_private_key_to_bytes(&sk, priv.data(), priv.size()), 73);
    EXPECT_EQ(picnic_public_key_to_bytes(&pk, pub.data(), 48), -1);
    EXPECT_EQ(picnic_private_key_to_bytes(&sk, priv.data(), 72), -1);

    struct {
        const char *what;
        size_t pubLen, privLen;
        uint8_t firstByte;
    } cases[] = {
        {"empty", 0, 0, 3},
        {"short by one", 48, 72, 3},
        {"set 0", 49, 73, 0},
        {"set 7", 49, 73, 7},
        // the set byte decides the length: an L5 byte asks for more than an L3 key holds
        {"set of a longer form", 49, 73, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto p = pub, s = priv;
        // Both buffers keep their full size while only the first byte and the stated length vary,
        // so a refusal must come from those two values. With set byte 5 the public form would need
        // 1 + 2 * 32 = 65 bytes, more than the 49 given.
        p[0] = s[0] = c.firstByte;
        picnic_public_key_record pkOut;
        picnic_private_key_record skOut;
        EXPECT_EQ(picnic_public_key_from_bytes(&pkOut, p.data(), c.pubLen), -1);
        EXPECT_EQ(picnic_private_key_from_bytes(&skOut, s.data(), c.privLen), -1);
    }
    picnic_public_key_record pkOut;
    EXPECT_EQ(picnic_public_key_from_bytes(&pkOut, nullptr, 49), -1);
    EXPECT_EQ(picnic_public_key_from_bytes(nullptr, pub.data(), 49), -1);
}

// A PICNIC key object of a chosen set, made from a seed whose first byte picks the set.
xoq_enc_key_t *seededKey(uint8_t first)
{
    const uint8_t seed[] = {first, 'k', 'e', 'y'};
    return xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_PICNIC, nullptr, 0, seed, sizeof seed, 0);
}

// Reads the set number that the key object stores as four little-endian bytes. Zero means the key
// has no usable set, which is also the answer when the field has any other size. The top byte is
// widened first because shifting a promoted int into its sign bit would overflow.
uint32_t marked(const xoq_enc_key_t *key)
{
    uint32_t set = 0;
    if (key->inheritor_size == 4) {
        const auto *b = static_cast<const uint8_t *>(key->inheritor);
        set = b[0] | b[1] << 8 | b[2] << 16 | uint32_t{b[3]} << 24;
    }
    return set;
}

TEST(PicnicKeyObject, SeedByteSelectsSetAndUnseedableSetsStayUnusable)
{
    // The set is the first seed byte modulo 6, plus 1: 12 gives 0 + 1 = 1 and 11 gives 5 + 1 = 6.
    // Bytes 2 and 3 lead to the 192-bit sets, which cannot be seeded.
    struct {
        uint8_t first;
        uint32_t set;
        bool usable;
    } cases[] = {{0, 1, true},  {6, 1, true},  {12, 1, true}, {1, 2, true},
                 {2, 3, false}, {3, 4, false}, {4, 5, true},  {11, 6, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        xoq_enc_key_t *key = seededKey(c.first);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->type, XOQ_ENC_KEY_TYPE_PICNIC);
        // Record sizes do not depend on the set, and even an unusable key has both records. Their
        // presence therefore says nothing about usability; the marked set does.
        EXPECT_EQ(key->priv_size, 104u);
        EXPECT_EQ(key->pub_size, 68u);
        EXPECT_EQ(marked(key), c.usable ? c.set : 0u);
        if (!c.usable) {
            // Sized for the set that was asked for, so signing cannot be refused merely because
            // the buffer is too small.
            std::vector<uint8_t> sig(picnic_signature_size(c.set));
            EXPECT_EQ(xoq_enc_sig_picnic_sign(key, "m", 1, sig.data(), sig.size()), (size_t)-1);
            EXPECT_EQ(xoq_enc_sig_picnic_verify(key, "m", 1, sig.data(), sig.size()), (size_t)-1);
            EXPECT_EQ(xoq_sign_create(key, "m", 1, 0), nullptr);
        }
        xoq_enc_key_delete(key);
    }
    // With no seed there is no byte to choose by, and the key gets set 1.
    xoq_enc_key_t *key =
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_PICNIC, nullptr, 0, nullptr, 0, 0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(marked(key), 1u);
    EXPECT_EQ(xoq_enc_key_public_key_size(key), 34000u);
    xoq_enc_key_delete(key);
}

// One L1-FS key and one signature of kMsg, shared by the probes below.
class PicnicSignature : public ::testing::Test {
  protected:
    // The tests pass sizeof, so the terminating zero is part of the signed message: 14 bytes, not
    // 13.
    static constexpr char kMsg[] = "usage receipt";

    void SetUp() override
    {
        m_key = seededKey(0);
        ASSERT_NE(m_key, nullptr);
        // The buffer has the maximum size and starts as zeros. Later tests depend on the bytes
        // after m_len staying zero.
        m_sig.assign(picnic_signature_size(1), 0);
        m_len = xoq_enc_sig_picnic_sign(m_key, kMsg, sizeof kMsg, m_sig.data(), m_sig.size());
        ASSERT_GT(m_len, 0u);
        // This also catches a failed signing call, since (size_t)-1 is larger than the buffer. A
        // real signature is shorter than the maximum because some rounds omit the input share,
        // depending on their challenge.
        ASSERT_LT(m_len, m_sig.size());
    }
    void TearDown() override { xoq_enc_key_delete(m_key); }

    // Returns 0 for a valid signature and (size_t)-1 otherwise. The length is separate from the
    // vector so that a test can offer a prefix; the cast is there because the library takes a
    // non-const pointer.
    size_t verify(const std::vector<uint8_t> &sig, size_t len)
    {
        return xoq_enc_sig_picnic_verify(m_key, kMsg, sizeof kMsg,
                                         const_cast<uint8_t *>(sig.data()), len);
    }

    xoq_enc_key_t *m_key = nullptr;
    std::vector<uint8_t> m_sig;
    size_t m_len = 0;
};

TEST_F(PicnicSignature, DeterministicAndVerifiesWithTrailingZeros)
{
    std::vector<uint8_t> again(m_sig.size());
    EXPECT_EQ(xoq_enc_sig_picnic_sign(m_key, kMsg, sizeof kMsg, again.data(), again.size()), m_len);
    // Whole buffers are compared, so the bytes behind the signature must agree too, not just the
    // first m_len.
    EXPECT_EQ(again, m_sig);
    EXPECT_EQ(verify(m_sig, m_len), 0u);
    EXPECT_EQ(verify(m_sig, m_sig.size()), 0u);
    // a buffer below the largest size is refused before anything is written
    std::vector<uint8_t> small(m_sig.size() - 1, 0xA5);
    EXPECT_EQ(xoq_enc_sig_picnic_sign(m_key, kMsg, sizeof kMsg, small.data(), small.size()),
              (size_t)-1);
    EXPECT_EQ(small, std::vector<uint8_t>(small.size(), 0xA5));
}

TEST_F(PicnicSignature, TruncatedOrAlteredSignaturesFail)
{
    EXPECT_EQ(verify(m_sig, m_len - 1), (size_t)-1);
    EXPECT_EQ(verify(m_sig, 54), (size_t)-1); // shorter than the challenge bits
    // Proof bytes of round 0 follow the 55 challenge bytes: commitment, transcript, seeds.
    for (size_t offset :
         {size_t{0}, size_t{54}, size_t{55}, size_t{55 + 32}, size_t{55 + 32 + 75}, m_len - 1}) {
        SCOPED_TRACE(offset);
        auto bad = m_sig;
        bad[offset] ^= 0x01;
        EXPECT_EQ(verify(bad, m_sig.size()), (size_t)-1);
    }
    // Same length as kMsg with only the last letter changed, so the message content alone causes
    // the failure.
    const char other[] = "usage receipU";
    EXPECT_EQ(xoq_enc_sig_picnic_verify(m_key, other, sizeof other, m_sig.data(), m_sig.size()),
              (size_t)-1);
}

// A challenge selects one of three values, 0 to 2, so the two-bit pattern 3 must be rejected. The
// first, a middle and the last of the 219 rounds are tried.
TEST_F(PicnicSignature, ChallengeValueThreeFails)
{
    for (uint32_t round : {0u, 100u, 218u}) {
        SCOPED_TRACE(round);
        auto bad = m_sig;
        // bits 2i and 2i + 1, most significant first
        bad[2 * round / 8] |= static_cast<uint8_t>(0xC0 >> (2 * round % 8));
        EXPECT_EQ(verify(bad, bad.size()), (size_t)-1);
    }
}

TEST_F(PicnicSignature, SignatureObjectRoundTrip)
{
    xoq_sign_t *block = xoq_sign_create(m_key, kMsg, sizeof kMsg, 0);
    ASSERT_NE(block, nullptr);
    size_t pkeySize = 0, sigSize = 0;
    ASSERT_NE(xoq_sign_get_pkey(block, &pkeySize), nullptr);
    ASSERT_NE(xoq_sign_get_sign(block, &sigSize), nullptr);
    EXPECT_EQ(pkeySize, 68u);
    // The object stores the full maximum size, not the shorter m_len, so its verification relies
    // on trailing zeros being accepted.
    EXPECT_EQ(sigSize, 34000u);
    // The result convention differs from the key-level call: here 1 means valid and 0 means
    // invalid.
    EXPECT_EQ(xoq_sign_verify(block, kMsg, sizeof kMsg), 1);
    const char other[] = "usage receipU";
    EXPECT_EQ(xoq_sign_verify(block, other, sizeof other), 0);
    free(block);
}

// A new key has no set and refuses to verify. Loading the public record marks the set and enables
// verification, while signing stays refused for want of a private record.
TEST_F(PicnicSignature, PublicRecordAloneVerifies)
{
    xoq_enc_key_t *verifier = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_PICNIC);
    ASSERT_NE(verifier, nullptr);
    EXPECT_EQ(marked(verifier), 0u);
    EXPECT_EQ(xoq_enc_sig_picnic_verify(verifier, kMsg, sizeof kMsg, m_sig.data(), m_sig.size()),
              (size_t)-1);
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(verifier, m_key->pub, m_key->pub_size), 0);
    EXPECT_EQ(marked(verifier), 1u);
    EXPECT_EQ(xoq_enc_sig_picnic_verify(verifier, kMsg, sizeof kMsg, m_sig.data(), m_sig.size()),
              0u);
    std::vector<uint8_t> sig(m_sig.size());
    EXPECT_EQ(xoq_enc_sig_picnic_sign(verifier, kMsg, sizeof kMsg, sig.data(), sig.size()),
              (size_t)-1);
    xoq_enc_key_delete(verifier);
}

TEST_F(PicnicSignature, PrivateRecordOfAnotherPairMakesKeyUnusable)
{
    // First byte 6 also selects set 1, but the seed differs. The two records therefore agree on
    // the set and only the key pair mismatches.
    xoq_enc_key_t *other = seededKey(6);
    ASSERT_NE(other, nullptr);
    xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_PICNIC);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(key, m_key->pub, m_key->pub_size), 0);
    // Loading succeeds although the halves do not match. The mismatch is shown by the cleared set,
    // which blocks verification too, even though the public record alone would have been enough
    // for it.
    ASSERT_EQ(xoq_enc_key_deserialize_priv_key(key, other->priv, other->priv_size), 0);
    EXPECT_EQ(marked(key), 0u);
    std::vector<uint8_t> sig(m_sig.size());
    EXPECT_EQ(xoq_enc_sig_picnic_sign(key, kMsg, sizeof kMsg, sig.data(), sig.size()), (size_t)-1);
    EXPECT_EQ(xoq_enc_sig_picnic_verify(key, kMsg, sizeof kMsg, m_sig.data(), m_sig.size()),
              (size_t)-1);
    // the matching private record makes it whole again
    ASSERT_EQ(xoq_enc_key_deserialize_priv_key(key, m_key->priv, m_key->priv_size), 0);
    EXPECT_EQ(marked(key), 1u);
    EXPECT_EQ(xoq_enc_sig_picnic_verify(key, kMsg, sizeof kMsg, m_sig.data(), m_sig.size()), 0u);
    xoq_enc_key_delete(key);
    xoq_enc_key_delete(other);
}

TEST_F(PicnicSignature, RecordsOfAnyOtherSizeAreRefused)
{
    xoq_enc_key_t *key = xoq_enc_key_new(XOQ_ENC_KEY_TYPE_PICNIC);
    ASSERT_NE(key, nullptr);
    // Larger than the longest size tried and filled with a genuine private record, so the 105-byte
    // case stays inside the buffer and only the length is wrong.
    std::vector<uint8_t> bytes(200);
    std::memcpy(bytes.data(), m_key->priv, 104);
    for (size_t size : {size_t{0}, size_t{4}, size_t{67}, size_t{69}}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(xoq_enc_key_deserialize_pub_key(key, m_key->pub, size), -1);
    }
    // 68 is the size of a public record, which must not pass as a private one; the other two lie
    // one byte either side of 104.
    for (size_t size : {size_t{68}, size_t{103}, size_t{105}}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(xoq_enc_key_deserialize_priv_key(key, bytes.data(), size), -1);
    }
    // Refused records leave nothing behind: neither half is set and the key remains without a set.
    EXPECT_EQ(key->priv, nullptr);
    EXPECT_EQ(key->pub, nullptr);
    EXPECT_EQ(marked(key), 0u);
    xoq_enc_key_delete(key);
}

} // namespace
