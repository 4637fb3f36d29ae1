// The signature object: the receipt block made with the node key, every verify result with its
// message, size checks of blocks from outside, and the sign type table.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_sign.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct SignDeleter {
    // free matches the malloc in copyBlock; blocks from xoq_sign_create and xoq_sign_pack are
    // released the same way.
    void operator()(xoq_sign_t *s) const { free(s); }
};
using SignPtr = std::unique_ptr<xoq_sign_t, SignDeleter>;

// The allocation is exactly as long as the bytes given, whatever the size fields inside them say.
// Edited blocks can therefore announce more than they hold, and the tests must pass such blocks to
// the sized calls.
SignPtr copyBlock(const Bytes &b)
{
    auto *s = static_cast<xoq_sign_t *>(malloc(b.size()));
    memcpy(s, b.data(), b.size());
    return SignPtr(s);
}

// The length comes from the block's own header fields, so this suits complete blocks from the
// library and not edited ones.
Bytes blockBytes(const xoq_sign_t *s)
{
    const auto *p = reinterpret_cast<const uint8_t *>(s);
    return Bytes(p, p + xoq_sign_get_size(s));
}

// The low byte goes first: 0x0F01 is stored as 01 0F 00 00. The shift count is 8 * i, since the
// product binds tighter than the shift, and b must already reach at + 4 bytes.
void putLe32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> 8 * i);
    }
}

// The node key, the 32 data bytes 0 to 31 and the receipt are made once and shared by all tests of
// the suite. Tests that change bytes work on copies, so the order of the tests doesn't matter.
class SignObject : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        node_ = xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, "node", 4, 0);
        data_ = new Bytes(32);
        for (size_t i = 0; i < 32; ++i) {
            (*data_)[i] = static_cast<uint8_t>(i);
        }
        SignPtr s(xoq_sign_create(node_, data_->data(), data_->size(), 0));
        // If signing fails, the receipt stays empty, and the size check of the layout test reports
        // it.
        receipt_ = new Bytes(s ? blockBytes(s.get()) : Bytes());
    }
    static void TearDownTestSuite()
    {
        xoq_enc_key_delete(node_);
        delete data_;
        delete receipt_;
    }
    static xoq_enc_key_t *node_;
    static Bytes *data_;
    static Bytes *receipt_;
};

xoq_enc_key_t *SignObject::node_;
Bytes *SignObject::data_;
Bytes *SignObject::receipt_;

TEST_F(SignObject, ReceiptBlockLayout)
{
    // The block is a 16-byte header, the serialised public key and the serialised signature: 16 +
    // 1196 + 2096 = 3308. In the header the type is at offset 0, the reserved word at 4, the
    // signature size at 8 and the key size at 12, which the edits in later tests depend on.
    ASSERT_EQ(receipt_->size(), 3308u);
    SignPtr s = copyBlock(*receipt_);
    EXPECT_EQ(s->type, 0x0102u);
    EXPECT_EQ(s->reserved, 0u);
    EXPECT_EQ(s->pkey_size, 1196u);
    EXPECT_EQ(s->sign_size, 2096u);
    EXPECT_EQ(xoq_sign_get_size(s.get()), 3308u);
    size_t n = 0;
    void *pub = xoq_enc_key_serialize_pub_key(node_, &n);
    size_t p = 0, sz = 0;
    // The getters return pointers into the block and not copies, so these must not be freed,
    // unlike pub from the serialiser.
    EXPECT_EQ(xoq_sign_get_pkey(s.get(), &p), s->pkey_n_sign);
    ASSERT_EQ(p, n);
    EXPECT_EQ(memcmp(s->pkey_n_sign, pub, n), 0);
    free(pub);
    EXPECT_EQ(xoq_sign_get_sign(s.get(), &sz), s->pkey_n_sign + 1196);
    EXPECT_EQ(sz, 2096u);
    // the serialised signature carries a copy of the 32 signed bytes at its end
    EXPECT_EQ(memcmp(s->pkey_n_sign + 1196 + 2096 - 32, data_->data(), 32), 0);

    uint8_t hash[32], want[32];
    unsigned wn = 0;
    ASSERT_TRUE(xoq_sign_get_pkey_hash(s.get(), hash));
    // The hash is SHA3-256 over the public key in its serialised form, all 1196 bytes as they lie
    // in the block.
    EVP_Digest(s->pkey_n_sign, 1196, want, &wn, EVP_sha3_256(), nullptr);
    EXPECT_EQ(memcmp(hash, want, 32), 0);
}

struct VerifyCase {
    const char *what;
    std::function<void(Bytes &block, Bytes &data)> edit;
    int result;
    const char *message; // nullptr: nothing logged
};

TEST_F(SignObject, VerifyResultsAndMessages)
{
    // The signature starts after the header and the key, at 16 + 1196 = 1212; edits from b[16] up
    // to there hit the key.
    const size_t sigAt = 16 + 1196;
    auto none = [](Bytes &, Bytes &) {};
    // The inner lambda outlives the call that makes it, so it must capture t by value.
    auto type = [](uint32_t t) { return [t](Bytes &b, Bytes &) { putLe32(b, 0, t); }; };
    const VerifyCase cases[] = {
        {"as made", none, 1, nullptr},
        {"reserved word not zero", [](Bytes &b, Bytes &) { putLe32(b, 4, 0x100); }, -4,
         "Incorrect signature, reserved word is not zero"},
        {"copy of the message changed", [](Bytes &b, Bytes &) { b[b.size() - 32 + 5] ^= 0x10; }, 0,
         nullptr},
        {"one data byte flipped", [](Bytes &, Bytes &d) { d[5] ^= 0x10; }, 0, nullptr},
        {"one signature bit flipped", [=](Bytes &b, Bytes &) { b[sigAt + 20 + 700] ^= 4; }, 0,
         nullptr},
        {"one public key bit flipped", [](Bytes &b, Bytes &) { b[16 + 12 + 40] ^= 1; }, 0, nullptr},
        {"public key total corrupted", [](Bytes &b, Bytes &) { b[16] ^= 1; }, -3,
         "Incorrect signature, can't extract key"},
        {"signature kind unknown", [=](Bytes &b, Bytes &) { b[sigAt + 8] = 9; }, -5,
         "Incorrect signature, can't deserialize signature's data"},
        {"no signature bytes",
         [](Bytes &b, Bytes &) {
             // The size field and the length are changed together: 3308 - 2096 = 1212 bytes remain
             // and the header agrees with them, so it is the empty signature that is refused.
             putLe32(b, 8, 0);
             b.resize(16 + 1196);
         },
         -5, "Incorrect signature, can't deserialize signature's data"},
        {"multi-signature type", type(0x0F00), -6, nullptr},
        {"second multi-signature type", type(0x0F01), -6, nullptr},
        {"undefined type", type(0), -6, nullptr},
        {"unlisted type", type(2), -6, nullptr},
    };
    for (const auto &c : cases) {
        xoq_test::CLogCapture log;
        // Fresh copies for each case keep one edit from reaching the next.
        Bytes block = *receipt_, data = *data_;
        c.edit(block, data);
        SignPtr s = copyBlock(block);
        EXPECT_EQ(xoq_sign_verify(s.get(), data.data(), data.size()), c.result) << c.what;
        const std::string text = log.text();
        if (c.message) {
            EXPECT_NE(text.find(c.message), std::string::npos) << c.what;
        } else {
            // Lines from other modules may appear here; the check is just that none mentions
            // xoq_sign.
            EXPECT_EQ(text.find("xoq_sign"), std::string::npos) << c.what << ": " << text;
        }
    }
    SignPtr s = copyBlock(*receipt_);
    EXPECT_EQ(xoq_sign_verify(nullptr, data_->data(), data_->size()), -2);
    EXPECT_EQ(xoq_sign_verify(s.get(), nullptr, 32), -2);
}

// A receipt has one encoding: no byte of it can change and leave it valid.
TEST_F(SignObject, EveryChangedByteOfAReceiptFails)
{
    xoq_test::CLogCapture log;
    // The sized call is needed because some flips land in the size fields, which then announce
    // more than the buffer holds. Which code comes back depends on the field hit, so anything but
    // 1 will do.
    for (size_t at = 0; at < receipt_->size(); ++at) {
        Bytes block = *receipt_;
        block[at] ^= 0x80;
        EXPECT_NE(xoq_sign_verify_sized(block.data(), block.size(), data_->data(), data_->size()),
                  1)
            << "byte " << at;
    }
}

TEST_F(SignObject, BlocksFromOutsideAreCheckedAgainstTheirLength)
{
    xoq_test::CLogCapture log; // keeps the refusals out of later captures
    Bytes huge = *receipt_;
    putLe32(huge, 8, 0xFFFFFFFFu);
    // 16 + S + P is the block's length in 32 bits only
    Bytes wrapping = *receipt_;
    // The two additions make 0x100000000 together, which vanishes in 32 bits: 2096 + 1196 + 16 is
    // again 3308. The sum must be formed in a wider type for the block to be refused.
    putLe32(wrapping, 8, 2096 + 0x80000000u);
    putLe32(wrapping, 12, 1196 + 0x80000000u);
    const struct {
        const char *what;
        Bytes block;
        size_t size;
        int result;
    } cases[] = {
        {"exact", *receipt_, receipt_->size(), 1},
        {"one byte short", *receipt_, receipt_->size() - 1, -4},
        {"one byte extra", *receipt_, receipt_->size() + 1, -4},
        {"shorter than the header", *receipt_, 15, -4},
        {"header announcing 4 GiB of signature", huge, huge.size(), -4},
        {"sizes wrapping around to the length", wrapping, wrapping.size(), -4},
    };
    for (const auto &c : cases) {
        // exactly size bytes, so that any read beyond them is seen by the sanitizer
        Bytes block(c.block.begin(), c.block.begin() + std::min(c.size, c.block.size()));
        block.resize(c.size);
        // The size check looks at lengths alone. It agrees with the verify result here because the
        // one block that fits is also a valid receipt.
        EXPECT_EQ(xoq_sign_check_size(block.data(), block.size()) == 0, c.result == 1) << c.what;
        EXPECT_EQ(xoq_sign_verify_sized(block.data(), block.size(), data_->data(), data_->size()),
                  c.result)
            << c.what;
    }
    EXPECT_EQ(xoq_sign_check_size(nullptr, 16), -1);

    // inside a packet the block may start at an odd offset
    Bytes packet(1 + receipt_->size());
    // One byte past the start of the buffer, the 32-bit header fields are not aligned, and the
    // receipt must still verify.
    memcpy(packet.data() + 1, receipt_->data(), receipt_->size());
    EXPECT_EQ(xoq_sign_verify_sized(packet.data() + 1, receipt_->size(), data_->data(), 32), 1);
}

TEST_F(SignObject, KeysThatCannotSign)
{
    xoq_test::CLogCapture log;
    enc_test::KeyPtr bf(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_BF_CBC, nullptr, 0, "k", 1, 32));
    // This key type has no signature type, so creation gives null and the output size 0, without a
    // log line from xoq_sign.
    EXPECT_EQ(xoq_sign_create(bf.get(), data_->data(), 32, 0), nullptr);
    EXPECT_EQ(xoq_sign_calc_output_size(bf.get(), 0), 0u);
    EXPECT_EQ(log.text().find("xoq_sign"), std::string::npos) << log.text();

    SignPtr s = copyBlock(*receipt_);
    enc_test::KeyPtr publicOnly(xoq_sign_to_enc_key(s.get()));
    ASSERT_TRUE(publicOnly);
    // A key rebuilt from a block does have a signing type, so it gets an output size; signing
    // fails later, on the missing private half, and that is logged.
    EXPECT_EQ(xoq_sign_calc_output_size(publicOnly.get(), 0), 24u);
    EXPECT_EQ(xoq_sign_create(publicOnly.get(), data_->data(), 32, 0), nullptr);
    EXPECT_EQ(log.count("Can't find the private key to create signature"), 1u);
}

TEST_F(SignObject, PackAndHashEdges)
{
    xoq_test::CLogCapture log;
    const uint8_t sig[3] = {7, 8, 9};
    // Packing doesn't check the signature: three arbitrary bytes and no public key are accepted.
    // The type comes from the node key, and the size is 16 + 0 + 3 = 19.
    SignPtr s(xoq_sign_pack(node_, sig, sizeof sig, nullptr, 0));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, 0x0102u);
    EXPECT_EQ(s->reserved, 0u);
    EXPECT_EQ(xoq_sign_get_size(s.get()), 19u);
    uint8_t hash[32];
    EXPECT_FALSE(xoq_sign_get_pkey_hash(s.get(), hash));
    EXPECT_FALSE(xoq_sign_get_pkey_hash(nullptr, hash));
    EXPECT_EQ(log.count("Sign public key's size is 0"), 1u);
    EXPECT_EQ(log.count("Sign is NULL on enter"), 1u);
    EXPECT_EQ(xoq_sign_get_size(nullptr), 0u);
    EXPECT_EQ(xoq_sign_get_pkey(nullptr, nullptr), nullptr);
    EXPECT_EQ(xoq_sign_get_sign(nullptr, nullptr), nullptr);
}

TEST(SignTypes, NamesAndKeyTypes)
{
    const struct {
        uint32_t code;
        const char *name;
        int32_t keyType;
    } rows[] = {
        {0x0001, "sig_bliss", 20}, {0x0003, "sig_tesla", 21}, {0x0101, "sig_picnic", 19},
        {0x0102, "sig_dil", 22},   {0x0F00, "sig_multi", 0},  {0x0F01, "sig_multi2", 0},
    };
    for (const auto &r : rows) {
        EXPECT_STREQ(xoq_sign_type_to_str(r.code), r.name);
        EXPECT_EQ(xoq_sign_type_from_str(r.name), r.code);
        EXPECT_EQ(xoq_sign_type_to_key_type(r.code), r.keyType);
        // Both multi-signature codes map to key type 0, so there is no single code to map back to
        // and the reverse check is left out.
        if (r.keyType) {
            EXPECT_EQ(xoq_sign_type_from_key_type(r.keyType), r.code);
        }
    }
    EXPECT_STREQ(xoq_sign_type_to_str(2), "UNDEFINED");
    EXPECT_STREQ(xoq_sign_type_to_str(0), "UNDEFINED");
    // These key types exist but have no signature type, which the lookup reports as 0.
    EXPECT_EQ(xoq_sign_type_from_key_type(XOQ_ENC_KEY_TYPE_BF_CBC), 0u);
    EXPECT_EQ(xoq_sign_type_from_key_type(XOQ_ENC_KEY_TYPE_SIG_RINGCT20), 0u);
    EXPECT_EQ(xoq_sign_type_to_key_type(0x1234), 0);

    xoq_test::CLogCapture log;
    // Names are matched with their case, so "SIG_DIL" is unknown although "sig_dil" is listed. An
    // unknown name and null both give 0 and a log line.
    EXPECT_EQ(xoq_sign_type_from_str("SIG_DIL"), 0u);
    EXPECT_EQ(xoq_sign_type_from_str(nullptr), 0u);
    EXPECT_TRUE(log.contains("Wrong sign type string \"SIG_DIL\""));
    EXPECT_TRUE(log.contains("Wrong sign type string \"(null)\""));
}

} // namespace
