// RingCT20 ring signatures and their key type: the vectors' packing and the public matrices,
// key pairs and signatures byte for byte against an independent computation
// (ringct20_vectors.py), verification and its refusals, the ring list, and the key and
// signature layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "hex_util.h"
#include "random_sources.h"
#include "sig_reader_cases.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_enc_sig_ringct20.h"
#include "xoq_keccak.h"
#include "ringct20_test_util.h"
#include "xoq_ringct20.h"

namespace {

#include "ringct20_vectors.inc"

using sig_test::Bytes;
using xoq_test::fromHex;
using xoq_test::toHex;

constexpr uint32_t kQ = RINGCT20_Q;

// Owns the buffers of both records and releases them on destruction. Copying is disabled because
// two copies would release the same buffers. The records start zeroed, so a pair that was never
// generated, or whose generation failed, can still be destroyed. Note that the delete call takes
// the private key first, while generation takes the public one first.
struct KeyPair {
    ringct20_key_t pub{};
    ringct20_key_t priv{};
    KeyPair() = default;
    KeyPair(const KeyPair &) = delete;
    KeyPair &operator=(const KeyPair &) = delete;
    ~KeyPair() { xoq_ringct20_keys_delete(&priv, &pub); }
    // Copies the packed public key, so the result outlives the pair. The pair must have been
    // generated, as data is null before that.
    Bytes pubBytes() const { return Bytes(pub.data, pub.data + RINGCT20_POLY_BYTES); }
};

// Owns the signature bytes in the same way as KeyPair owns its keys. It starts zeroed, so a test
// can see from a null sig_data that a failed signing left nothing behind.
struct Signature {
    ringct20_signature_t sig{};
    Signature() = default;
    Signature(const Signature &) = delete;
    Signature &operator=(const Signature &) = delete;
    ~Signature() { xoq_ringct20_signature_delete(&sig); }
    // Gives the stored bytes themselves and not a copy, so the tests can alter a signature in
    // place.
    uint8_t *bytes() { return sig.sig_data; }
};

using ringct20_test::Params;

// Builds the ring list that signing reads: for each key a little-endian u32 kind followed by the
// 896-byte packed public key. An entry is thus 900 bytes, and byte 900 of a list is the low byte
// of the second entry's kind, which some tests overwrite. The kind is the caller's and is not
// taken from the key.
Bytes listOf(const std::vector<const KeyPair *> &keys, uint32_t kind)
{
    Bytes list;
    for (const KeyPair *k : keys) {
        for (int i = 0; i < 4; i++) {
            list.push_back(static_cast<uint8_t>(kind >> 8 * i));
        }
        list.insert(list.end(), k->pub.data, k->pub.data + RINGCT20_POLY_BYTES);
    }
    return list;
}

// Random bytes whose first four (the signer's position) are chosen; the rest pseudo-random.
std::vector<uint8_t> streamWithPosition(uint32_t position, size_t size = 1 << 17)
{
    // The position is also part of the SHAKE input, so different positions get different streams
    // and not just different first bytes.
    std::vector<uint8_t> s = xoq_test::shake128Bytes({'p', static_cast<uint8_t>(position)}, size);
    for (int i = 0; i < 4; i++) {
        // Written little-endian, so position 2 gives the bytes 02 00 00 00.
        s[i] = static_cast<uint8_t>(position >> 8 * i);
    }
    return s;
}

int signWithList(Signature &s, const KeyPair &signer, const Bytes &list, const std::string &msg)
{
    // The list length is passed in bytes, unlike the list verification further down, which takes a
    // count of entries. The result is 0 on success and -1 on refusal.
    return ringct20_sign_with_pbk_list(&s.sig, reinterpret_cast<const uint8_t *>(msg.data()),
                                       msg.size(), &signer.priv,
                                       list.empty() ? nullptr : list.data(), list.size());
}

int verify(const Signature &s, const KeyPair &key, const std::string &msg)
{
    // Three results are told apart in the tests: 0 for a valid signature, 1 for a well-formed one
    // that does not match, and -1 for input that is malformed.
    return ringct20_verify(reinterpret_cast<const uint8_t *>(msg.data()), msg.size(), &s.sig,
                           &key.pub);
}

// Offsets inside the signature bytes of a kind.
size_t responsesAt()
{
    // The head is two u32 values, the kind at 0 and the ring size at 4, followed by the ring's
    // public keys. With three members the responses start at 8 + 3 * 896 = 2696.
    return 8 + RINGCT20_POLY_BYTES * RINGCT20_RING_SIZE;
}
size_t tagAt(const ringct20_params_t &p)
{
    // Each of the w members has m response vectors. For kind 0 that is 3 * 6 = 18 vectors or 16128
    // bytes, so the tag starts at 2696 + 16128 = 18824.
    return responsesAt() + RINGCT20_POLY_BYTES * static_cast<size_t>(p.w * p.m);
}
size_t c0At(const ringct20_params_t &p)
{
    // The challenge is the last vector: for kind 0 it starts at 18824 + 896 = 19720 and ends at
    // 20616, the full signature size.
    return tagAt(p) + RINGCT20_POLY_BYTES;
}

// Adds delta to the 14-bit coefficient i of the packed vector at b (no reduction).
void addToField(uint8_t *b, int i, int delta)
{
    // Four 14-bit coefficients fill exactly seven bytes. Coefficient 5 is in group 1 at k = 1,
    // which is bits 14 to 27 of bytes 7 to 13.
    const int group = i / 4, k = i % 4;
    uint64_t acc = 0;
    for (int j = 0; j < 7; j++) {
        acc |= static_cast<uint64_t>(b[7 * group + j]) << 8 * j;
    }
    uint64_t field = (acc >> 14 * k) & 0x3FFF;
    // A negative delta becomes a huge unsigned value, but the mask brings the sum back modulo
    // 2^14, so adding -1 undoes adding 1, also across zero. A sum above 16383 wraps and does not
    // spill into the neighbouring field.
    field = (field + static_cast<uint64_t>(delta)) & 0x3FFF;
    acc = (acc & ~(0x3FFFull << 14 * k)) | field << 14 * k;
    for (int j = 0; j < 7; j++) {
        b[7 * group + j] = static_cast<uint8_t>(acc >> 8 * j);
    }
}

TEST(RingCT20Vectors, PackWritesFourteenBitFieldsModuloQ)
{
    ringct20_poly_t probe;
    for (int i = 0; i < RINGCT20_N; i++) {
        // The values run over the whole 14-bit range, so some are q or more and need the
        // reduction. For i = 5 the value is 13672; for i = 6 the sum 16403 wraps to 19.
        probe.coeffs[i] = static_cast<uint16_t>((i * 2731 + 17) % 16384);
    }
    uint8_t packed[RINGCT20_POLY_BYTES];
    xoq_ringct20_poly_pack(packed, &probe);
    EXPECT_EQ(toHex(packed, sizeof packed), kPackProbeHex);

    // Below q a round trip gives every coefficient back; q + 5 comes back as 5.
    ringct20_poly_t below{}, back{};
    for (int i = 0; i < RINGCT20_N; i++) {
        below.coeffs[i] = static_cast<uint16_t>((i * 24593u) % kQ);
    }
    // The largest reduced value is put in by hand so that the upper edge of the range is sure to
    // be tested.
    below.coeffs[3] = kQ - 1;
    xoq_ringct20_poly_pack(packed, &below);
    xoq_ringct20_poly_unpack(&back, packed);
    EXPECT_EQ(std::memcmp(&below, &back, sizeof below), 0);
    below.coeffs[7] = kQ + 5;
    xoq_ringct20_poly_pack(packed, &below);
    xoq_ringct20_poly_unpack(&back, packed);
    EXPECT_EQ(back.coeffs[7], 5);
}

TEST(RingCT20Vectors, ParametersOfTheThreeKinds)
{
    struct Row {
        uint32_t kind;
        int32_t m;
        uint64_t skBytes, sigBytes;
    };
    // The sizes follow from m. A private key holds m - 1 vectors, 5 * 896 = 4480 for kind 0. A
    // signature holds the 8-byte head, 3 ring keys, 3 * m responses, the tag and the challenge: 8
    // + 896 * (3 + 18 + 2) = 20616 for kind 0 and 8 + 896 * (3 + 30 + 2) = 31368 for kind 1.
    for (const Row &r :
         {Row{0, 6, 4480, 20616}, Row{1, 10, 8064, 31368}, Row{2, 15, 12544, 44808}}) {
        SCOPED_TRACE(r.kind);
        Params p(r.kind);
        EXPECT_EQ(p.p.m, r.m);
        EXPECT_EQ(p.p.secret_count, r.m - 1);
        EXPECT_EQ(p.p.w, 3);
        EXPECT_EQ(p.p.pk_bytes, 896u);
        EXPECT_EQ(p.p.sk_bytes, r.skBytes);
        EXPECT_EQ(p.p.sig_bytes, r.sigBytes);
        EXPECT_EQ(p.p.poly_bytes, 896u);
        EXPECT_EQ(p.p.unpacked_bytes, 1024u);
    }
    // The record is deliberately passed in without initial values, so the null A checked below
    // must have been written by the failing call itself.
    ringct20_params_t bad;
    EXPECT_FALSE(ringct20_params_init(&bad, 3));
    EXPECT_EQ(bad.A, nullptr);
    // These are the sizes of the records, each with a pointer in it, and not of the data they
    // point to. The key object reports 16 for its keys, and the signing and verifying slots refuse
    // a signature size other than 24.
    EXPECT_EQ(sizeof(ringct20_key_t), 16u);
    EXPECT_EQ(sizeof(ringct20_signature_t), 24u);
}

// The compiled matrices are the uniform sampler on their published seeds (checked here against
// tables that hashlib's SHAKE128 made), with the first four coefficients of A_1 and H_1 fixed.
TEST(RingCT20Vectors, MatricesAreTheUniformSamplerOnTheirSeeds)
{
    // Indexed by matrix (A, then H), by kind and by coefficient.
    const uint16_t fixedHeads[2][3][4] = {
        {{2956, 376, 12195, 3378}, {2610, 4943, 4433, 4931}, {4936, 11912, 5997, 6347}},
        {{10951, 24, 10788, 745}, {2349, 1401, 1539, 2693}, {9027, 8840, 3879, 2333}},
    };
    for (const MatrixSeed &s : kMatrixSeeds) {
        SCOPED_TRACE(std::string(1, s.matrix) + std::to_string(s.kind) + "_" +
                     std::to_string(s.index));
        Params p(s.kind);
        const ringct20_poly_t &compiled = (s.matrix == 'A' ? p.p.A : p.p.H)[s.index];
        ringct20_poly_t sampled;
        ringct20_poly_uniform(&sampled, fromHex(s.seedHex).data());
        for (int i = 0; i < RINGCT20_N; i++) {
            // The sampler does not reduce its output: values up to 5q - 1 are allowed, while the
            // compiled tables hold them modulo q. That is why the expected value below is reduced
            // first.
            ASSERT_LT(sampled.coeffs[i], 5 * kQ);
            // Index 0 is the first matrix entry, the one with the fixed head. From its coefficient
            // 4 onwards it has to match the sampler like the other entries.
            const uint16_t want = s.index == 0 && i < 4 ? fixedHeads[s.matrix == 'H'][s.kind][i]
                                                        : sampled.coeffs[i] % kQ;
            ASSERT_EQ(compiled.coeffs[i], want) << i;
        }
    }
}

class RingCT20SignCase : public ::testing::TestWithParam<SignCase> {};

// Three key pairs and a signature with the other two as its list, from a fixed random stream:
// public key, tag and signature as the independent computation gives them.
TEST_P(RingCT20SignCase, MatchesTheIndependentComputation)
{
    const SignCase &c = GetParam();
    const std::string seed = c.seed;
    // One stream feeds the three key pairs and then the signature. The expected values depend on
    // this order of draws, so an extra or moved random call in generation or signing changes
    // everything after it.
    xoq_test::StreamSource stream(
        xoq_test::shake128Bytes(std::vector<uint8_t>(seed.begin(), seed.end()), 1 << 17));
    KeyPair keys[3];
    for (KeyPair &k : keys) {
        ASSERT_EQ(ringct20_keypair(&k.pub, &k.priv, c.kind), 0);
        EXPECT_EQ(k.pub.kind, c.kind);
        EXPECT_EQ(k.priv.kind, c.kind);
    }
    EXPECT_EQ(toHex(keys[0].pubBytes()), c.pubHex);
    Signature s;
    ASSERT_EQ(signWithList(s, keys[0], listOf({&keys[1], &keys[2]}, c.kind), c.msg), 0);
    Params p(c.kind);
    ASSERT_EQ(s.sig.sig_len, p.p.sig_bytes);
    EXPECT_EQ(s.sig.kind, c.kind);
    uint8_t digest[32];
    // The signature is compared through its SHA3-256 digest, which keeps the vectors short. The
    // tag is compared in full as well, so a failure can be narrowed down to it.
    ASSERT_EQ(keccak_sha3_256(digest, s.bytes(), s.sig.sig_len), 0);
    EXPECT_EQ(toHex(digest, sizeof digest), c.sigSha3Hex);
    EXPECT_EQ(toHex(s.bytes() + tagAt(p.p), RINGCT20_POLY_BYTES), c.tagHex);
    // The signer sits at the drawn position of the ring it wrote.
    EXPECT_EQ(std::memcmp(s.bytes() + 8 + RINGCT20_POLY_BYTES * c.position, keys[0].pub.data,
                          RINGCT20_POLY_BYTES),
              0);
    // The signature must verify under the signer's key and under both others, since verification
    // asks for membership of the ring and does not reveal who signed.
    for (const KeyPair &k : keys) {
        EXPECT_EQ(verify(s, k, c.msg), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RingCT20SignCase, ::testing::ValuesIn(kSignCases));

// A fixture of three kind-0 key pairs from the system generator and a signature by the first.
class RingCT20Signed : public ::testing::Test {
  protected:
    void SetUp() override
    {
        for (KeyPair &k : m_keys) {
            ASSERT_EQ(ringct20_keypair(&k.pub, &k.priv, 0), 0);
        }
        ASSERT_EQ(signWithList(m_sig, m_keys[0], listOf({&m_keys[1], &m_keys[2]}, 0), m_msg), 0);
    }
    KeyPair m_keys[3];
    // Left empty by SetUp; the tests that need a key outside the ring generate it themselves.
    KeyPair m_outsider;
    Signature m_sig;
    std::string m_msg = "a receipt of 32 bytes, or so....";
    Params m_params{0};
};

TEST_F(RingCT20Signed, VerifiesForEveryRingMemberOnly)
{
    for (const KeyPair &k : m_keys) {
        EXPECT_EQ(verify(m_sig, k, m_msg), 0);
    }
    ASSERT_EQ(ringct20_keypair(&m_outsider.pub, &m_outsider.priv, 0), 0);
    // A key outside the ring has the right kind and form, so the answer is 1 for no match and not
    // -1 for an error.
    EXPECT_EQ(verify(m_sig, m_outsider, m_msg), 1);
}

TEST_F(RingCT20Signed, AnyChangedMessageByteOrChallengeCoefficientFails)
{
    // The step of 7 samples the 32-byte message at offsets 0, 7, 14, 21 and 28.
    for (size_t i = 0; i < m_msg.size(); i += 7) {
        std::string changed = m_msg;
        changed[i] ^= 0x01;
        EXPECT_EQ(verify(m_sig, m_keys[0], changed), 1) << i;
    }
    EXPECT_EQ(verify(m_sig, m_keys[0], m_msg + "!"), 1);
    uint8_t *c0 = m_sig.bytes() + c0At(m_params.p);
    // These indices cover two neighbouring fields of one group and the last field of a group in
    // the middle and at the end. Coefficient 511 lies in bytes 889 to 895, the last of the vector.
    for (int i : {0, 1, 255, 511}) {
        addToField(c0, i, 1);
        EXPECT_EQ(verify(m_sig, m_keys[0], m_msg), 1) << i;
        // Undone at once, so that the next edit starts again from the valid signature and is
        // tested alone.
        addToField(c0, i, -1);
        // c0 is compared as stored: the same value plus q is another challenge.
        addToField(c0, i, static_cast<int>(kQ));
        EXPECT_EQ(verify(m_sig, m_keys[0], m_msg), 1) << i;
        addToField(c0, i, -static_cast<int>(kQ));
    }
    // Verifying once more proves that the edits were all taken back, so that none of the failures
    // above came from damage left by an earlier round.
    EXPECT_EQ(verify(m_sig, m_keys[0], m_msg), 0);
}

TEST_F(RingCT20Signed, ResponsesEnterOnlyModuloQ)
{
    // The last member's responses decide the closing challenge: a changed coefficient fails,
    // the same coefficient plus q (still a 14-bit field) verifies unchanged.
    uint8_t *last =
        m_sig.bytes() + responsesAt() + RINGCT20_POLY_BYTES * static_cast<size_t>(2 * m_params.p.m);
    ringct20_poly_t v;
    xoq_ringct20_poly_unpack(&v, last);
    int i = 0;
    // Looks for a coefficient small enough that adding q still fits in 14 bits. With a larger one
    // the field would wrap modulo 2^14 and hold a different residue, and the signature would
    // rightly fail.
    while (i < RINGCT20_N && v.coeffs[i] >= 16384 - kQ) {
        i++;
    }
    ASSERT_LT(i, RINGCT20_N);
    addToField(last, i, static_cast<int>(kQ));
    EXPECT_EQ(verify(m_sig, m_keys[0], m_msg), 0);
    // Added on top of q, so the residue itself is now one higher, which has to break the closing
    // challenge.
    addToField(last, i, 1);
    EXPECT_EQ(verify(m_sig, m_keys[0], m_msg), 1);
}

TEST_F(RingCT20Signed, MalformedSignaturesAreErrors)
{
    struct Case {
        const char *what;
        // Gets the copied records and changes one aspect of them, so that the cases do not affect
        // each other.
        std::function<void(ringct20_signature_t &, ringct20_key_t &)> edit;
    };
    // The length of 3 cannot even hold the kind. The kind 3 case changes the key along with the
    // bytes; otherwise the mismatch between the two would already be a reason to refuse, and the
    // unknown kind would go untested.
    const Case cases[] = {
        {"length 3", [](ringct20_signature_t &s, ringct20_key_t &) { s.sig_len = 3; }},
        {"one byte short",
         [](ringct20_signature_t &s, ringct20_key_t &) { s.sig_len = 20616 - 1; }},
        {"key of another kind", [](ringct20_signature_t &, ringct20_key_t &k) { k.kind = 1; }},
        {"unknown kind in the bytes",
         [](ringct20_signature_t &s, ringct20_key_t &k) {
             s.sig_data[0] = 3;
             k.kind = 3;
         }},
        {"ring size 2", [](ringct20_signature_t &s, ringct20_key_t &) { s.sig_data[4] = 2; }},
    };
    for (const Case &c : cases) {
        // This copies the record but not its bytes, so the bytes are duplicated next and the
        // pointer is redirected. Without that, the edits would reach the fixture's signature. The
        // vector owns the duplicate, so s must not be passed to the delete function.
        ringct20_signature_t s = m_sig.sig;
        std::vector<uint8_t> copy(s.sig_data, s.sig_data + s.sig_len);
        s.sig_data = copy.data();
        ringct20_key_t k = m_keys[0].pub;
        c.edit(s, k);
        // The message is not the signed one, yet the expected answer is -1 and not 1: the form
        // must be refused before the challenge is compared.
        EXPECT_EQ(ringct20_verify(nullptr, 0, &s, &k), -1) << c.what;
    }
    EXPECT_EQ(ringct20_verify(nullptr, 0, nullptr, &m_keys[0].pub), -1);
    EXPECT_EQ(ringct20_verify(nullptr, 0, &m_sig.sig, nullptr), -1);
}

TEST_F(RingCT20Signed, VerificationAgainstAList)
{
    const auto *msg = reinterpret_cast<const uint8_t *>(m_msg.data());
    // Count 0: the signature's own ring.
    EXPECT_EQ(ringct20_verify_with_pbk_list(msg, m_msg.size(), &m_sig.sig, nullptr, 0), 0);
    // The same ring given as a list, in the signature's order.
    Bytes ring;
    // The ring is copied out of the signature because the signer's position was drawn at random,
    // so the order of the members is not known from m_keys.
    for (int i = 0; i < 3; i++) {
        ring.insert(ring.end(), {0, 0, 0, 0});
        const uint8_t *key = m_sig.bytes() + 8 + RINGCT20_POLY_BYTES * i;
        ring.insert(ring.end(), key, key + RINGCT20_POLY_BYTES);
    }
    EXPECT_EQ(ringct20_verify_with_pbk_list(msg, m_msg.size(), &m_sig.sig, ring.data(), 3), 0);
    // Another ring in place of the signature's.
    ASSERT_EQ(ringct20_keypair(&m_outsider.pub, &m_outsider.priv, 0), 0);
    Bytes other = ring;
    // The offset of 4 skips the first entry's kind. The list stays well formed and just names
    // another member, hence 1 and not -1.
    std::memcpy(other.data() + 4, m_outsider.pub.data, RINGCT20_POLY_BYTES);
    EXPECT_EQ(ringct20_verify_with_pbk_list(msg, m_msg.size(), &m_sig.sig, other.data(), 3), 1);
    // Refusals: a count that is not the ring size, an entry of another kind, a short record.
    EXPECT_EQ(ringct20_verify_with_pbk_list(msg, m_msg.size(), &m_sig.sig, ring.data(), 2), -1);
    Bytes wrongKind = ring;
    // Byte 900 is the low byte of the second entry's kind, as an entry is 4 + 896 bytes.
    wrongKind[900] = 1;
    EXPECT_EQ(ringct20_verify_with_pbk_list(msg, m_msg.size(), &m_sig.sig, wrongKind.data(), 3),
              -1);
    ringct20_signature_t shortSig = m_sig.sig;
    // Seven bytes are too few for the 8-byte head of kind and ring size. The copied record shares
    // the fixture's bytes and is not deleted here.
    shortSig.sig_len = 7;
    EXPECT_EQ(ringct20_verify_with_pbk_list(msg, m_msg.size(), &shortSig, nullptr, 0), -1);
}

TEST(RingCT20Sign, TheTagDependsOnlyOnTheKey)
{
    KeyPair keys[5];
    for (KeyPair &k : keys) {
        ASSERT_EQ(ringct20_keypair(&k.pub, &k.priv, 1), 0);
    }
    Signature a, b, other;
    // a and b share the signer but neither the other members nor the message, so an equal tag can
    // only come from the key. The third signature has the same message and the same three members
    // as a, but another signer, and so must have another tag.
    ASSERT_EQ(signWithList(a, keys[0], listOf({&keys[1], &keys[2]}, 1), "one"), 0);
    ASSERT_EQ(signWithList(b, keys[0], listOf({&keys[3], &keys[4]}, 1), "two"), 0);
    ASSERT_EQ(signWithList(other, keys[1], listOf({&keys[0], &keys[2]}, 1), "one"), 0);
    Params p(1);
    const size_t at = tagAt(p.p);
    EXPECT_EQ(std::memcmp(a.bytes() + at, b.bytes() + at, RINGCT20_POLY_BYTES), 0);
    EXPECT_NE(std::memcmp(a.bytes() + at, other.bytes() + at, RINGCT20_POLY_BYTES), 0);
}

// Only the slots other than the signer's take list entries, so two entries serve every drawn
// position; entries past the ring are never read.
TEST(RingCT20Sign, ListWalkForEveryPosition)
{
    KeyPair keys[4];
    for (KeyPair &k : keys) {
        ASSERT_EQ(ringct20_keypair(&k.pub, &k.priv, 0), 0);
    }
    const Bytes two = listOf({&keys[1], &keys[2]}, 0);
    const Bytes three = listOf({&keys[1], &keys[2], &keys[3]}, 0);
    for (uint32_t pos = 0; pos < 3; pos++) {
        SCOPED_TRACE(pos);
        // The longer list has one entry more than the two free slots, to show that the surplus
        // changes nothing.
        for (const Bytes *list : {&two, &three}) {
            Signature s;
            {
                // Made anew for each signature, so the draw of the position is always the first
                // read from it. The keys above were generated before and do not use up any of the
                // stream.
                xoq_test::StreamSource stream(streamWithPosition(pos));
                ASSERT_EQ(signWithList(s, keys[0], *list, "m"), 0);
            }
            EXPECT_EQ(std::memcmp(s.bytes() + 8 + RINGCT20_POLY_BYTES * pos, keys[0].pub.data,
                                  RINGCT20_POLY_BYTES),
                      0);
            // The fourth key is the surplus entry of the longer list, so finding it in a slot
            // would mean that the walk went too far. With the shorter list it was not offered at
            // all.
            for (int slot = 0; slot < 3; slot++) {
                EXPECT_NE(std::memcmp(s.bytes() + 8 + RINGCT20_POLY_BYTES * slot, keys[3].pub.data,
                                      RINGCT20_POLY_BYTES),
                          0);
            }
            EXPECT_EQ(verify(s, keys[1], "m"), 0);
        }
    }
}

TEST(RingCT20Sign, ListsThatCannotFillTheRingAreRefused)
{
    KeyPair keys[3];
    for (KeyPair &k : keys) {
        ASSERT_EQ(ringct20_keypair(&k.pub, &k.priv, 0), 0);
    }
    const Bytes two = listOf({&keys[1], &keys[2]}, 0);
    Bytes otherKind = listOf({&keys[1], &keys[2]}, 0);
    otherKind[900] = 2;
    // The ring has two free slots, so 1800 bytes of matching entries are needed. The cases give 0
    // bytes, 900 bytes, 1800 bytes with a wrong kind in the second entry, and 1799 bytes.
    const struct {
        const char *what;
        Bytes list;
    } cases[] = {
        {"empty", {}},
        {"one entry", listOf({&keys[1]}, 0)},
        {"second entry of another kind", otherKind},
        {"second entry cut short", Bytes(two.begin(), two.end() - 1)},
    };
    for (const auto &c : cases) {
        xoq_test::CLogCapture log;
        Signature s;
        EXPECT_EQ(signWithList(s, keys[0], c.list, "m"), -1) << c.what;
        // A refused signing must leave no buffer in the record, or a caller that drops the record
        // on failure would leak it.
        EXPECT_EQ(s.sig.sig_data, nullptr);
        EXPECT_TRUE(log.contains("RINGCT20: not enough pbkeys use CRUTCH_gen_pbk_list and "
                                 "key->getallpbkList"))
            << c.what;
    }
}

TEST(RingCT20Sign, AFailingRandomSourceFailsTheOperation)
{
    {
        // Calls count from 0, so the third one fails, when generation is already under way. Both
        // outputs must still be null afterwards. The block ends the failing source before the
        // working keys are made below.
        xoq_test::FailingSource failing(2);
        KeyPair k;
        EXPECT_EQ(ringct20_keypair(&k.pub, &k.priv, 0), -1);
        EXPECT_EQ(k.pub.data, nullptr);
        EXPECT_EQ(k.priv.data, nullptr);
    }
    KeyPair keys[3];
    for (KeyPair &k : keys) {
        ASSERT_EQ(ringct20_keypair(&k.pub, &k.priv, 0), 0);
    }
    const Bytes list = listOf({&keys[1], &keys[2]}, 0);
    // Call 0 draws the position; then come the commitment vectors, the other members' responses
    // and the sign bit (the last call).
    for (int failAt : {1, 5, 9, 13}) {
        xoq_test::FailingSource failing(failAt);
        Signature s;
        EXPECT_EQ(signWithList(s, keys[0], list, "m"), -1) << failAt;
        EXPECT_EQ(s.sig.sig_data, nullptr);
    }
}

// The key type row: its slots, generation, signing through key_list and both verifications.
TEST(RingCT20KeyType, RowAndOperations)
{
    const xoq_enc_key_type_row_t &row = xoq_enc_key_type_table[XOQ_ENC_KEY_TYPE_SIG_RINGCT20];
    EXPECT_STREQ(row.name, "SIG_RINGCT20");
    // Names the slots this row fills; a slot added to or removed from the row has to be changed
    // here too.
    enc_test::expectOnlySlots(
        row, {"enc_na", "dec_na", "sign_with_key_list", "init", "generate", "delete_key"});
    enc_test::KeyPtr signer(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_RINGCT20, "kex", 3, "seed", 4, 99));
    enc_test::KeyPtr a(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_RINGCT20, nullptr, 0, nullptr, 0, 0));
    enc_test::KeyPtr b(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_RINGCT20, nullptr, 0, nullptr, 0, 0));
    ASSERT_TRUE(signer && a && b);
    EXPECT_EQ(signer->priv_size, 16u);
    EXPECT_EQ(signer->pub_size, 16u);
    // Generation through the key object takes no kind, and the key it makes is of kind 0. The list
    // entries built below must carry that kind as well.
    EXPECT_EQ(static_cast<ringct20_key_t *>(signer->priv)->kind, 0u);
    EXPECT_EQ(signer->key_list, nullptr);
    ASSERT_NE(signer->set_key_list, nullptr);
    ASSERT_NE(signer->sign_with_key_list, nullptr);

    Bytes list;
    for (xoq_enc_key_t *k : {a.get(), b.get()}) {
        list.insert(list.end(), {0, 0, 0, 0});
        const auto *pub = static_cast<ringct20_key_t *>(k->pub);
        list.insert(list.end(), pub->data, pub->data + RINGCT20_POLY_BYTES);
    }
    // The size is a signed int32_t, so a negative one has to be refused and not turned into a huge
    // length.
    EXPECT_EQ(signer->set_key_list(signer.get(), list.data(), -1), -1);
    ASSERT_EQ(signer->set_key_list(signer.get(), list.data(), static_cast<int32_t>(list.size())),
              0);
    EXPECT_EQ(signer->key_list_size, list.size());

    const char msg[] = "receipt";
    ringct20_signature_t sig{};
    // enc_na signs and returns the record size of 24, or 0 on failure. dec_na verifies and returns
    // 0 for a valid signature, so a zero means opposite things in the two slots. The message
    // length includes the terminating zero, which is why one byte less fails below.
    ASSERT_EQ(signer->enc_na(signer.get(), msg, sizeof msg, &sig, sizeof sig), sizeof sig);
    EXPECT_EQ(signer->dec_na(signer.get(), msg, sizeof msg, &sig, sizeof sig), 0u);
    EXPECT_EQ(a->dec_na(a.get(), msg, sizeof msg, &sig, sizeof sig), 0u);
    EXPECT_EQ(signer->dec_na(signer.get(), msg, sizeof msg - 1, &sig, sizeof sig), 1u);
    // Despite its name this slot verifies: it needs no key object, and with a null list and count
    // 0 it uses the ring inside the signature. With a list it takes a count of entries, so 2 does
    // not match the ring of three and gives -1.
    EXPECT_EQ(signer->sign_with_key_list(nullptr, msg, sizeof msg, &sig, sizeof sig, nullptr, 0),
              0);
    EXPECT_EQ(
        signer->sign_with_key_list(nullptr, msg, sizeof msg, &sig, sizeof sig, list.data(), 2), -1);

    {
        // A size one below the record's is refused by all three slots, each with its own failure
        // value and one log line, which makes three lines in total.
        xoq_test::CLogCapture log;
        EXPECT_EQ(signer->enc_na(signer.get(), msg, sizeof msg, &sig, 23), 0u);
        EXPECT_EQ(signer->dec_na(signer.get(), msg, sizeof msg, &sig, 23), 1u);
        EXPECT_EQ(signer->sign_with_key_list(nullptr, msg, sizeof msg, &sig, 23, nullptr, 0), 1);
        EXPECT_EQ(log.count("bad signature size"), 3u);
    }
    // The record is used again as an output below, so its bytes are released first; the next
    // signature would overwrite the pointer to them.
    xoq_ringct20_signature_delete(&sig);

    // Without a list the key cannot sign.
    EXPECT_EQ(a->enc_na(a.get(), msg, sizeof msg, &sig, sizeof sig), 0u);
    // With a freshly made ring it can.
    ASSERT_EQ(xoq_enc_sig_ringct20_sign_random_ring(a.get(), msg, sizeof msg, &sig, sizeof sig),
              sizeof sig);
    EXPECT_EQ(a->dec_na(a.get(), msg, sizeof msg, &sig, sizeof sig), 0u);
    xoq_ringct20_signature_delete(&sig);
}

TEST(RingCT20KeyType, AFailedGenerationLeavesNoKeyMaterial)
{
    xoq_test::CLogCapture log;
    xoq_test::FailingSource failing(0);
    enc_test::KeyPtr k(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_RINGCT20, nullptr, 0, nullptr, 0, 0));
    // The key object exists even though generation failed. A caller has to look at priv and pub,
    // since a non-null object does not mean there is a key in it.
    ASSERT_TRUE(k);
    EXPECT_EQ(k->priv, nullptr);
    EXPECT_EQ(k->pub, nullptr);
    EXPECT_EQ(k->priv_size, 0u);
    EXPECT_TRUE(log.contains("Error"));
}

// The serialised forms through the key framework, and every reader's refusals.
class RingCT20Layouts : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(ringct20_keypair(&m_keys[0].pub, &m_keys[0].priv, 0), 0);
        ASSERT_EQ(ringct20_keypair(&m_keys[1].pub, &m_keys[1].priv, 0), 0);
        ASSERT_EQ(ringct20_keypair(&m_keys[2].pub, &m_keys[2].priv, 0), 0);
        ASSERT_EQ(signWithList(m_sig, m_keys[0], listOf({&m_keys[1], &m_keys[2]}, 0), "m"), 0);
        m_images.priv = sig_test::take(
            [&](size_t *n) { return xoq_enc_sig_ringct20_write_private_key(&m_keys[0].priv, n); });
        m_images.pub = sig_test::take(
            [&](size_t *n) { return xoq_enc_sig_ringct20_write_public_key(&m_keys[0].pub, n); });
        // The signature writer uses n both ways: it expects the record size of 24 on entry and
        // returns the length of the image through it. The two key writers above use it as an
        // output.
        m_images.sig = sig_test::take([&](size_t *n) {
            *n = 24;
            return xoq_enc_sig_ringct20_write_signature(&m_sig.sig, n);
        });
    }
    KeyPair m_keys[3];
    Signature m_sig;
    sig_test::Images m_images;
};

TEST_F(RingCT20Layouts, ImagesOfKindZero)
{
    // An image starts with a u64 total length and a u32 kind, 12 bytes together, and the total
    // counts itself. A private key is 12 + 4480 = 4492 bytes and a public key 12 + 896 = 908. A
    // signature has a u64 data length as well, so its data starts at 20: 20 + 20616 = 20636.
    ASSERT_EQ(m_images.priv.size(), 4492u);
    ASSERT_EQ(m_images.pub.size(), 908u);
    ASSERT_EQ(m_images.sig.size(), 20636u);
    const auto le = [](const Bytes &b, size_t at, int width) {
        uint64_t v = 0;
        for (int i = 0; i < width; i++) {
            v |= static_cast<uint64_t>(b[at + i]) << 8 * i;
        }
        return v;
    };
    EXPECT_EQ(le(m_images.priv, 0, 8), 4492u);
    EXPECT_EQ(le(m_images.pub, 0, 8), 908u);
    EXPECT_EQ(le(m_images.sig, 0, 8), 20636u);
    EXPECT_EQ(le(m_images.sig, 12, 8), 20616u);
    EXPECT_EQ(le(m_images.pub, 8, 4), 0u);
    EXPECT_EQ(Bytes(m_images.pub.begin() + 12, m_images.pub.end()), m_keys[0].pubBytes());
    EXPECT_EQ(std::memcmp(m_images.sig.data() + 20, m_sig.bytes(), 20616), 0);
    EXPECT_EQ(std::memcmp(m_images.priv.data() + 12, m_keys[0].priv.data, 4480), 0);
}

TEST_F(RingCT20Layouts, KeyFrameworkRoundTrip)
{
    enc_test::KeyPtr key(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_SIG_RINGCT20));
    ASSERT_EQ(xoq_enc_key_deserialize_pub_key(key.get(), m_images.pub.data(), m_images.pub.size()),
              0);
    ASSERT_EQ(
        xoq_enc_key_deserialize_priv_key(key.get(), m_images.priv.data(), m_images.priv.size()), 0);
    EXPECT_EQ(key->pub_size, 16u);
    // size changes its meaning at each call: the image length goes in and the record size of 24
    // comes out, then 24 goes into the serialiser and the image length comes out again.
    size_t size = m_images.sig.size();
    void *sig =
        xoq_enc_key_deserialize_sign(XOQ_ENC_KEY_TYPE_SIG_RINGCT20, m_images.sig.data(), &size);
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(key->dec_na(key.get(), "m", 1, sig, size), 0u);
    void *again = xoq_enc_key_serialize_sign(XOQ_ENC_KEY_TYPE_SIG_RINGCT20, sig, &size);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Bytes(static_cast<uint8_t *>(again), static_cast<uint8_t *>(again) + size),
              m_images.sig);
    free(again);
    // The writer takes only the record's own size.
    size = 23;
    EXPECT_EQ(xoq_enc_sig_ringct20_write_signature(sig, &size), nullptr);
    xoq_enc_key_signature_delete(XOQ_ENC_KEY_TYPE_SIG_RINGCT20, sig);
    size_t n = 0;
    void *pub = xoq_enc_key_serialize_pub_key(key.get(), &n);
    ASSERT_NE(pub, nullptr);
    EXPECT_EQ(Bytes(static_cast<uint8_t *>(pub), static_cast<uint8_t *>(pub) + n), m_images.pub);
    free(pub);
    EXPECT_EQ(xoq_enc_sig_ringct20_sign_size(), 24u);
    // Borrows the buffer of a valid key, so the unknown kind is the one thing to refuse. The plain
    // record owns nothing and must not be deleted.
    ringct20_key_t unknown{3, m_keys[0].pub.data};
    EXPECT_EQ(xoq_enc_sig_ringct20_write_public_key(&unknown, &n), nullptr);
    // n held the length of the image written above, so a refusal has to reset it and not just
    // return null.
    EXPECT_EQ(n, 0u);
}

TEST_F(RingCT20Layouts, ReadersTakeExactlyTheKindsSizes)
{
    using sig_test::Form;
    namespace e = sig_test::edits;
    // In both groups the order is private key, public key, signature.
    const sig_test::Readers readers = {
        {xoq_enc_sig_ringct20_read_private_key, xoq_enc_sig_ringct20_read_public_key,
         xoq_enc_sig_ringct20_read_signature},
        {xoq_enc_sig_ringct20_free_private_key, xoq_enc_sig_ringct20_free_public_key,
         xoq_enc_sig_ringct20_free_signature},
    };
    std::vector<sig_test::ReaderCase> cases;
    for (Form f : {Form::Priv, Form::Pub, Form::Sig}) {
        // The length is changed in two ways. With the stored total left as it was, the total no
        // longer matches the size given. With the total changed too, the image agrees with itself
        // and only the size fixed by the kind can give it away.
        cases.insert(cases.end(), {
                                      {"as written", f, e::none, true},
                                      {"size one short", f, e::shorter, false},
                                      {"size one over", f, e::longer, false},
                                      {"longer, total too", f, e::longerTotal, false},
                                      {"shorter, total too", f, e::shorterTotal, false},
                                      {"head only", f, e::headOnly, false},
                                      {"no bytes", f, e::noBytes, false},
                                      {"kind 3", f, e::kind(3), false},
                                      // Public keys of every kind have one size.
                                      {"kind 1", f, e::kind(1), f == Form::Pub},
                                  });
    }
    cases.push_back({"stored length one less", Form::Sig, e::sigLen(20615), false});
    // Adding the 20-byte head to this length wraps in 64 bits: 2^64 - 6 + 20 gives 14. A reader
    // that adds before it compares would work with that small number.
    cases.push_back({"stored length huge", Form::Sig, e::sigLen(~0ull - 5), false});
    sig_test::expectReaders(readers, m_images, cases);

    // Signature images between the key head and the signature head are refused, not read.
    for (size_t n = 12; n < 20; n++) {
        Bytes b(n, 0);
        // The total is set to the true size, so that the check of the total passes and the refusal
        // has to come from the missing data length field at 12 to 19.
        sig_test::putLe(b, 0, n, 8);
        EXPECT_EQ(xoq_enc_sig_ringct20_read_signature(b.data(), n), nullptr) << n;
    }
}

} // namespace
