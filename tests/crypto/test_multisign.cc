// Multi-signatures: several Dilithium keys over one piece of data. The digests are recomputed
// with OpenSSL's SHA3-256 from the image bytes, so the layout and the chaining are checked
// independently of our own hashing.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "cert_test_util.h"
#include "enc_key_test_util.h"
#include "xoq_lendian.h"
#include "xoq_multi_sign.h"
#include "xoq_sign.h"

namespace {

using cert_test::Bytes;
using enc_test::KeyPtr;
using xoq_test::CLogCapture;

// Hashes with OpenSSL in one call; the 32 bytes reserved are the fixed output size of SHA3-256.
Bytes sha3(const uint8_t *data, size_t size)
{
    Bytes out(32);
    unsigned n = 0;
    EVP_Digest(data, size, out.data(), &n, EVP_sha3_256(), nullptr);
    return out;
}

Bytes sha3(const Bytes &b)
{
    return sha3(b.data(), b.size());
}

// The text is handed over as the generator's seed. The tests count on different texts giving
// different keys.
KeyPtr dilithium(const std::string &seed)
{
    return KeyPtr(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, seed.data(),
                                           seed.size(), 0));
}

struct MultiDeleter {
    void operator()(xoq_multi_sign_t *m) const { xoq_multi_sign_free(m); }
};
using MultiPtr = std::unique_ptr<xoq_multi_sign_t, MultiDeleter>;
struct ParamsDeleter {
    void operator()(xoq_multi_sign_params_t *p) const { xoq_multi_sign_params_free(p); }
};
using ParamsPtr = std::unique_ptr<xoq_multi_sign_params_t, ParamsDeleter>;

const std::string kData = "usage receipt 42";

Bytes serialize(const xoq_multi_sign_t *ms)
{
    size_t n = 0;
    uint8_t *img = xoq_multi_sign_serialize(ms, &n);
    return cert_test::takeBytes(img, n);
}

// A refused image comes back as an empty pointer, which is what the refusal tests look for.
MultiPtr deserialize(const Bytes &img)
{
    return MultiPtr(xoq_multi_sign_deserialize(XOQ_SIGN_TYPE_MULTI, img.data(), img.size()));
}

// The tests below expect 1 for a signature that holds, 0 for changed data or a signature without
// steps, and -1 for a step key that is not among the committed ones. Callers must therefore
// compare with 1: a plain truth test would accept -1.
int verify(const xoq_multi_sign_t *ms, const std::string &data = kData)
{
    return xoq_multi_sign_verify(ms, data.data(), data.size());
}

// Three keys and the plan (2, 1, 2): key 2 signs twice.
class MultiSign : public ::testing::Test {
  protected:
    void SetUp() override
    {
        for (const char *seed : {"first key", "second key", "third key"}) {
            m_keys.push_back(dilithium(seed));
            ASSERT_TRUE(m_keys.back());
        }
        // After the type come the key count, the step count, that many keys and that many key
        // numbers. The list is variadic, so the two counts must agree with the arguments that
        // follow. Key numbers start at 1 here, while the image stores them from 0.
        ParamsPtr params(xoq_multi_sign_params_new(XOQ_SIGN_TYPE_MULTI, 3, 3, m_keys[0].get(),
                                                   m_keys[1].get(), m_keys[2].get(), 2, 1, 2));
        ASSERT_TRUE(params);
        m_ms.reset(xoq_multi_sign_create(params.get(), kData.data(), kData.size()));
        ASSERT_TRUE(m_ms);
        m_image = serialize(m_ms.get());
        ASSERT_FALSE(m_image.empty());
    }

    // The image's parts as the format lays them out.
    struct Parts {
        // Offsets for three keys and three steps. The 14-byte head is an 8-byte total, a 4-byte
        // type and one byte each for the key and step counts. Then come three 5-byte descriptors
        // (15), three pairs of 4-byte sizes (24, so 15 + 24 = 39) and three 32-byte key hashes
        // (96). The public keys thus start at 149. Other counts would move everything after the
        // descriptors.
        size_t descriptors = 14, sizes = 14 + 15, hashes = 14 + 39, pubs = 14 + 39 + 96;
        std::vector<size_t> pubAt, pubSize, sigAt, sigSize;
    };
    // Finds the variable parts from the size table, which holds the public-key size and then the
    // signature size for each step. All public keys lie before all signatures, so the first
    // signature's place is known only once every key size has been added up; hence two loops.
    Parts parts() const
    {
        Parts p;
        size_t at = p.pubs;
        for (size_t k = 0; k < 3; ++k) {
            p.pubSize.push_back(xoq_lendian_get32(&m_image[p.sizes + 8 * k]));
            p.sigSize.push_back(xoq_lendian_get32(&m_image[p.sizes + 8 * k + 4]));
            p.pubAt.push_back(at);
            at += p.pubSize[k];
        }
        for (size_t k = 0; k < 3; ++k) {
            p.sigAt.push_back(at);
            at += p.sigSize[k];
        }
        return p;
    }

    // Step k of the image as an ordinary signature block.
    Bytes stepBlock(const Parts &p, size_t k) const
    {
        // The block has a 16-byte head: the step's signature type, four zero bytes, the signature
        // size and the public-key size, followed by the key and the signature. The two sizes stand
        // in the opposite order to the image's size table.
        Bytes b;
        cert_test::putLE(b, xoq_lendian_get32(&m_image[p.descriptors + 5 * k + 1]), 4);
        cert_test::putLE(b, 0, 4);
        cert_test::putLE(b, p.sigSize[k], 4);
        cert_test::putLE(b, p.pubSize[k], 4);
        b.insert(b.end(), m_image.begin() + p.pubAt[k],
                 m_image.begin() + p.pubAt[k] + p.pubSize[k]);
        b.insert(b.end(), m_image.begin() + p.sigAt[k],
                 m_image.begin() + p.sigAt[k] + p.sigSize[k]);
        return b;
    }

    std::vector<KeyPtr> m_keys;
    MultiPtr m_ms;
    Bytes m_image;
};

TEST_F(MultiSign, ImageFollowsThePlan)
{
    EXPECT_EQ(verify(m_ms.get()), 1);
    const Parts p = parts();
    // The stored total counts its own 8 bytes; xoq_multi_sign_image_size, checked further down,
    // leaves them out.
    EXPECT_EQ(xoq_lendian_get64(m_image.data()), m_image.size());
    EXPECT_EQ(xoq_lendian_get32(&m_image[8]), 0x0F00u);
    EXPECT_EQ(m_image[12], 3);
    EXPECT_EQ(m_image[13], 3);
    // The plan (2, 1, 2) as stored, counted from 0.
    const uint8_t plan[] = {1, 0, 1};
    size_t sum = 0;
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(m_image[p.descriptors + 5 * k], plan[k]);
        EXPECT_EQ(xoq_lendian_get32(&m_image[p.descriptors + 5 * k + 1]), 0x0102u);
        // each step carries the public key of the key it names
        Bytes pub = cert_test::pubBytes(m_keys[plan[k]].get());
        EXPECT_EQ(Bytes(m_image.begin() + p.pubAt[k], m_image.begin() + p.pubAt[k] + p.pubSize[k]),
                  pub);
        sum += p.pubSize[k] + p.sigSize[k];
    }
    EXPECT_EQ(m_image.size(), 14 + 39 + 96 + sum);
    EXPECT_EQ(xoq_multi_sign_image_size(m_ms.get()), m_image.size() - 8);
    // The hashes go by key, not by step. Key 3 signs nothing, so its public key is not in the
    // image, but its hash is.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(
            Bytes(m_image.begin() + p.hashes + 32 * i, m_image.begin() + p.hashes + 32 * i + 32),
            sha3(cert_test::pubBytes(m_keys[i].get())));
    }
}

// Rebuilds the digest of every step from the image. The first is SHA3-256 over three joined
// digests: of the data, of the plan and of the key hashes. Each later one is the hash of the
// signature before it, which ties the steps to their order.
TEST_F(MultiSign, StepsSignTheChainedDigests)
{
    const Parts p = parts();
    Bytes top = sha3(reinterpret_cast<const uint8_t *>(kData.data()), kData.size());
    // 4 + 1 + 1 bytes of head and 3 * 5 of descriptors, starting at 8 and ending at 29, where the
    // size table begins. The total and the sizes are not part of the signed digest.
    Bytes planDigest = sha3(&m_image[8], 6 + 15); // type, K, S and the descriptors
    Bytes keysDigest = sha3(&m_image[p.hashes], 96);
    top.insert(top.end(), planDigest.begin(), planDigest.end());
    top.insert(top.end(), keysDigest.begin(), keysDigest.end());
    std::vector<Bytes> digests = {sha3(top)};
    for (size_t k = 1; k < 3; ++k) {
        digests.push_back(sha3(&m_image[p.sigAt[k - 1]], p.sigSize[k - 1]));
    }

    uint8_t first[32];
    ASSERT_EQ(xoq_multi_sign_first_step_hash(m_ms.get(), kData.data(), kData.size(), first), 0);
    EXPECT_EQ(Bytes(first, first + 32), digests[0]);
    for (size_t k = 0; k < 3; ++k) {
        Bytes block = stepBlock(p, k);
        // Checking each step with the ordinary signature verifier shows that the steps are plain
        // signatures over these digests, without relying on the multi-signature verifier.
        EXPECT_EQ(xoq_sign_verify_sized(block.data(), block.size(), digests[k].data(), 32), 1)
            << "step " << k;
    }
}

TEST_F(MultiSign, SerialisedFormRoundTrips)
{
    MultiPtr back = deserialize(m_image);
    ASSERT_TRUE(back);
    EXPECT_EQ(verify(back.get()), 1);
    EXPECT_EQ(serialize(back.get()), m_image);
}

TEST_F(MultiSign, AnyChangedBitFails)
{
    const Parts p = parts();
    struct Case {
        const char *what;
        size_t at;
    };
    // None of these bytes belongs to the total, the counts or the sizes, so the image must still
    // parse and the refusal has to come from verification. The first case turns key index 1 into
    // 0, which is still a valid index but names another key.
    const Case cases[] = {
        {"descriptor key index", p.descriptors},
        {"descriptor sign type", p.descriptors + 5 * 2 + 1},
        {"a key hash", p.hashes + 40},
        {"step 0 public key", p.pubAt[0] + 100},
        {"step 2 public key", p.pubAt[2]},
        {"step 0 signature", p.sigAt[0] + 10},
        {"step 1 signature", p.sigAt[1]},
        {"step 2 signature", p.sigAt[2] + 20 + 100},
        // each step's signature ends with its copy of the digest it signs
        {"step 0 copy of its digest", p.sigAt[0] + p.sigSize[0] - 1},
        {"step 2 copy of its digest", p.sigAt[2] + p.sigSize[2] - 32},
    };
    CLogCapture log;
    for (const Case &c : cases) {
        Bytes bad = m_image;
        bad[c.at] ^= 0x01;
        MultiPtr ms = deserialize(bad);
        ASSERT_TRUE(ms) << c.what;
        // Only success is ruled out, since a changed byte may give either 0 or a negative result
        // depending on which check meets it first.
        EXPECT_NE(verify(ms.get()), 1) << c.what;
    }
    std::string data = kData;
    // The other way round: the signature is untouched and the data differs, which must give
    // exactly 0.
    data[3] ^= 0x01;
    EXPECT_EQ(verify(m_ms.get(), data), 0);
}

// Keys of one's own cannot stand in for the committed keys, even over the right digests.
TEST_F(MultiSign, StepsByOtherKeysAreRefused)
{
    KeyPtr thief = dilithium("someone else");
    ASSERT_TRUE(thief);
    MultiPtr forged = deserialize(m_image);
    ASSERT_TRUE(forged);
    uint8_t digest[32];
    // This digest covers the data, the plan and the key hashes but not the public keys themselves,
    // so replacing the keys below leaves it valid.
    ASSERT_EQ(xoq_multi_sign_first_step_hash(forged.get(), kData.data(), kData.size(), digest), 0);
    size_t pubAt = 0, sigAt = 0;
    for (unsigned k = 0; k < forged->sign_count; ++k) {
        xoq_sign_t *step = xoq_sign_create(thief.get(), digest, 32, 0);
        ASSERT_TRUE(step);
        size_t pn = 0, sn = 0;
        const uint8_t *pub = xoq_sign_get_pkey(step, &pn);
        const uint8_t *sig = xoq_sign_get_sign(step, &sn);
        // The copies below go into the existing buffers, so the new key and signature must have
        // exactly the sizes of those they replace.
        ASSERT_EQ(pn, forged->sizes[k].pkey_size);
        ASSERT_EQ(sn, forged->sizes[k].sign_size);
        std::memcpy(forged->pub_keys + pubAt, pub, pn);
        std::memcpy(forged->sign_data + sigAt, sig, sn);
        // The next step has to sign the hash of the new signature, so the forged chain is
        // consistent in itself. Only the comparison of each step's key with the committed hashes
        // is left to refuse it.
        Bytes next = sha3(sig, sn);
        std::memcpy(digest, next.data(), 32);
        pubAt += pn;
        sigAt += sn;
        // Released last, as pub and sig were obtained from step and are read up to here.
        std::free(step);
    }
    CLogCapture log;
    EXPECT_EQ(verify(forged.get()), -1);
    EXPECT_TRUE(log.contains("Multi-signature step key is not one of its keys"));
}

TEST_F(MultiSign, ImagesThatDoNotHoldTheirPartsAreRefused)
{
    const Parts p = parts();
    // Writes the true length into the 8-byte total, so that a cut or extended image gets past the
    // length comparison and must be refused for its contents. The argument needs at least 8 bytes.
    auto withTotal = [](Bytes b) {
        for (size_t i = 0; i < 8; ++i) {
            b[i] = static_cast<uint8_t>(static_cast<uint64_t>(b.size()) >> (8 * i));
        }
        return b;
    };
    auto put32 = [](Bytes b, size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) {
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
        return b;
    };
    Bytes longer = m_image;
    longer.push_back(0);
    struct Case {
        const char *what;
        Bytes image;
    };
    // In the wrapping cases two sizes each grow by 0x80000000. Together that adds 2^32, which
    // vanishes in a 32-bit sum, so only a wider sum notices. The inflated signature size, at
    // p.sizes + 4 * 5, is the last of the six table entries and overshoots the image by a single
    // byte.
    const std::vector<Case> cases = {
        {"one byte short of its total", Bytes(m_image.begin(), m_image.end() - 1)},
        {"total matches, last byte gone", withTotal(Bytes(m_image.begin(), m_image.end() - 1))},
        {"total matches, one byte too many", withTotal(longer)},
        {"head only", withTotal(Bytes(m_image.begin(), m_image.begin() + 14))},
        {"shorter than the head", Bytes(m_image.begin(), m_image.begin() + 13)},
        {"public-key size inflated", put32(m_image, p.sizes, 0xFFFFFFFFu)},
        {"signature size inflated", put32(m_image, p.sizes + 4 * 5, p.sigSize[2] + 1)},
        // sizes whose sum in 32 bits is the image's own
        {"public-key sizes wrapping around",
         put32(put32(m_image, p.sizes, p.pubSize[0] + 0x80000000u), p.sizes + 8,
               p.pubSize[1] + 0x80000000u)},
        {"signature sizes wrapping around",
         put32(put32(m_image, p.sizes + 4, p.sigSize[0] + 0x80000000u), p.sizes + 8 + 4,
               p.sigSize[1] + 0x80000000u)},
        {"more steps than held",
         [&] {
             Bytes b = m_image;
             // 200 steps would need 200 * 13 = 2600 bytes of descriptors and sizes in place of 39,
             // so every later part would be looked for in the wrong place.
             b[13] = 200;
             return b;
         }()},
        {"more keys than held",
         [&] {
             Bytes b = m_image;
             // 255 keys would need 255 * 32 = 8160 bytes of hashes instead of 96, which moves the
             // start of the public keys from 149 to 8213.
             b[12] = 255;
             return b;
         }()},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(deserialize(c.image)) << c.what;
    }
    // every cut the total is made to agree with
    for (size_t n = 8; n < m_image.size(); n += 97) {
        EXPECT_FALSE(deserialize(withTotal(Bytes(m_image.begin(), m_image.begin() + n)))) << n;
    }

    CLogCapture log;
    // The image is valid here; only the type given by the caller is wrong.
    EXPECT_FALSE(xoq_multi_sign_deserialize(0x0F01, m_image.data(), m_image.size()));
    EXPECT_TRUE(log.contains("Unsupported multi-signature type"));
}

TEST_F(MultiSign, CreationRefusals)
{
    // Holds only the public half of key 1, so it can be named in a plan but cannot sign.
    KeyPtr publicOnly(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM));
    Bytes pub = cert_test::pubBytes(m_keys[0].get());
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(publicOnly.get(), pub.data(), pub.size()), 0);
    xoq_enc_key_t *k = m_keys[0].get();
    struct Case {
        const char *what;
        ParamsPtr params;
        size_t dataSize;
        const char *message;
    };
    // In every case the parameters themselves can be built and the refusal comes from
    // xoq_multi_sign_create. The array is not const and is walked by reference because ParamsPtr
    // cannot be copied.
    Case cases[] = {
        {"second multi-signature type", ParamsPtr(xoq_multi_sign_params_new(0x0F01, 1, 1, k, 1)),
         kData.size(), "Unsupported multi-signature type"},
        {"step number 0", ParamsPtr(xoq_multi_sign_params_new(0x0F00, 1, 1, k, 0)), kData.size(),
         "Wrong parameters of multi-signature"},
        {"step number beyond the keys",
         ParamsPtr(xoq_multi_sign_params_new(0x0F00, 2, 2, k, k, 1, 3)), kData.size(),
         "Wrong parameters of multi-signature"},
        {"key without its private half",
         ParamsPtr(xoq_multi_sign_params_new(0x0F00, 1, 1, publicOnly.get(), 1)), kData.size(),
         "Can't create multi-signature step signature"},
        {"no data", ParamsPtr(xoq_multi_sign_params_new(0x0F00, 1, 1, k, 1)), 0,
         "Can't create multi-signature hash"},
    };
    for (Case &c : cases) {
        ASSERT_TRUE(c.params) << c.what;
        // A new capture for each case, so that a message logged by an earlier one cannot satisfy
        // the check.
        CLogCapture log;
        EXPECT_FALSE(MultiPtr(xoq_multi_sign_create(c.params.get(), kData.data(), c.dataSize)))
            << c.what;
        EXPECT_TRUE(log.contains(c.message)) << c.what << ": " << log.text();
    }
    // Without any key the refusal comes earlier, when the parameters are made.
    EXPECT_FALSE(xoq_multi_sign_params_new(0x0F00, 0, 0));
}

TEST_F(MultiSign, NoStepsVerifiesAsZero)
{
    ParamsPtr params(xoq_multi_sign_params_new(XOQ_SIGN_TYPE_MULTI, 1, 0, m_keys[0].get()));
    ASSERT_TRUE(params);
    MultiPtr ms(xoq_multi_sign_create(params.get(), kData.data(), kData.size()));
    ASSERT_TRUE(ms);
    Bytes img = serialize(ms.get());
    // Just the head and one key hash: without steps there are no descriptors, sizes, public keys
    // or signatures.
    EXPECT_EQ(img.size(), 14u + 32u);
    MultiPtr back = deserialize(img);
    ASSERT_TRUE(back);
    // Such an image is well formed and parses, but must not count as signed, so the result is 0
    // and not 1.
    EXPECT_EQ(verify(back.get()), 0);
}

} // namespace
