// 32-byte hashes against OpenSSL's SHA3-256, the hash text parser, and chain public-key records.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "hex_util.h"
#include "xoq_enc_key_serialize.h"
#include "xoq_hash.h"
#include "xoq_pkey.h"
#include "xoq_sign.h"

namespace {

// Reference digest from OpenSSL's one-shot call. The buffer is sized for the 32 bytes SHA3-256
// yields, so the length reported in n is not read.
std::vector<uint8_t> opensslSha3(const std::vector<uint8_t> &in)
{
    std::vector<uint8_t> out(32);
    unsigned n = 0;
    EVP_Digest(in.data(), in.size(), out.data(), &n, EVP_sha3_256(), nullptr);
    return out;
}

TEST(HashFast, MatchesFips202AndOpenssl)
{
    uint8_t out[32];
    ASSERT_TRUE(xoq_hash_fast("abc", 3, out));
    EXPECT_EQ(xoq_test::toHex(out, 32),
              "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532");
    // SHA3-256 absorbs 136 bytes per block. A message of 135 leaves one byte for all the padding,
    // 136 fills the block so that the padding needs another, and 137 carries one byte over.
    for (size_t len : {1u, 135u, 136u, 137u, 1000u}) {
        std::vector<uint8_t> in(len);
        for (size_t i = 0; i < len; ++i) {
            in[i] = static_cast<uint8_t>(i * 7 + 3);
        }
        ASSERT_TRUE(xoq_hash_fast(in.data(), in.size(), out));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 32), opensslSha3(in)) << len;
    }
}

TEST(HashFast, RefusesMissingInputAndWritesNothing)
{
    enc_test::GuardedBuffer out(32);
    // A valid pointer with length 0 is refused too, so the digest of the empty message cannot be
    // had from this function. This call and the next share one buffer, and the last check covers
    // both.
    EXPECT_FALSE(xoq_hash_fast("abc", 0, out.data()));
    EXPECT_FALSE(xoq_hash_fast(nullptr, 3, out.data()));
    EXPECT_FALSE(xoq_hash_fast("abc", 3, nullptr));
    EXPECT_TRUE(out.untouched());
}

const std::string kDigits = "00112233445566778899AABBCCDDEEFF0123456789abcdefFEDCBA9876543210";

struct ParseCase {
    const char *what;
    std::string text;
    // 0 on success, -1 for a text that is not 66 characters long, otherwise -10 times the offset
    // of the pair that failed.
    int result;
    size_t written; // bytes of the output that must hold the parsed values
};

TEST(HashText, ParserCases)
{
    const std::vector<uint8_t> want = xoq_test::fromHex(kDigits);
    // Index 8 starts the fourth pair, after two prefix characters and three pairs, hence the
    // result -80 and three bytes written.
    std::string bad8 = "0x" + kDigits;
    bad8[8] = 'g';
    std::string single = "0x" + kDigits;
    single[3] = 'x'; // "0x" then "0x...": the pair "0x" reads as the single digit 0
    const ParseCase cases[] = {
        {"upper and lower case digits", "0x" + kDigits, 0, 32},
        {"first two characters are not examined", "zz" + kDigits, 0, 32},
        {"65 characters", "0x" + kDigits.substr(1), -1, 0},
        {"67 characters", "0x" + kDigits + "0", -1, 0},
        {"a letter that is no digit starts the fourth pair", bad8, -80, 3},
        {"a blank starts a pair", "0x" + kDigits.substr(0, 10) + " 1" + kDigits.substr(12), -120,
         5},
        {"a sign starts a pair", "0x" + kDigits.substr(0, 62) + "+1", -640, 31},
        {"a pair whose second character is no digit", single, 0, 32},
    };
    for (const auto &c : cases) {
        // Guards the table itself: -1 belongs to wrong lengths alone, so a row whose text was
        // pieced together to the wrong size stops the test here.
        ASSERT_EQ(c.text.size() == 66, c.result != -1) << c.what;
        uint8_t out[32];
        // The fill shows how far parsing got: bytes before the bad pair are stored, the rest must
        // still hold 0xEE.
        memset(out, 0xEE, sizeof out);
        EXPECT_EQ(xoq_chain_str_to_hash_fast(c.text.c_str(), out), c.result) << c.what;
        std::vector<uint8_t> expect = want;
        if (c.text == single) {
            expect[0] = 0x00; // "0x" as one digit
        }
        for (size_t i = 0; i < 32; ++i) {
            if (i < c.written) {
                EXPECT_EQ(out[i], expect[i]) << c.what << " byte " << i;
            } else {
                EXPECT_EQ(out[i], 0xEE) << c.what << " byte " << i << " written";
            }
        }
    }
    uint8_t out[32];
    EXPECT_EQ(xoq_chain_str_to_hash_fast(nullptr, out), -1);
}

TEST(HashText, ParseErrorIsLoggedWithThePair)
{
    xoq_test::CLogCapture log;
    std::string text = "0x" + kDigits;
    text[8] = 'g';
    uint8_t out[32];
    EXPECT_EQ(xoq_chain_str_to_hash_fast(text.c_str(), out), -80);
    // The logged offset counts from the start of the text, prefix included, and the quoted string
    // is the whole pair.
    EXPECT_TRUE(log.contains("xoq_chain_str_to_hash_fast parse error: offset=8, hash_str_len=66, "
                             "str=\"g3\""));
}

TEST(ChainKey, DilithiumKeyRecord)
{
    enc_test::KeyPtr key(
        xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_SIG_DILITHIUM, nullptr, 0, "s", 1, 0));
    xoq_pkey_t *rec = xoq_pkey_from_enc_key(key.get());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->type, 0x0903u);
    ASSERT_EQ(rec->size, 1196u);
    size_t n = 0;
    void *pub = xoq_enc_key_serialize_pub_key(key.get(), &n);
    ASSERT_EQ(n, 1196u);
    // The record carries the serialized public key byte for byte. Both buffers belong to the
    // caller, who releases them with free.
    EXPECT_EQ(memcmp(rec->pkey, pub, n), 0);
    free(pub);
    free(rec);
}

TEST(ChainKey, KeysWithoutARecordType)
{
    xoq_test::CLogCapture log;
    enc_test::KeyPtr bf(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_BF_CBC, nullptr, 0, "s", 1, 32));
    EXPECT_EQ(xoq_pkey_from_enc_key(bf.get()), nullptr); // no public key at all
    EXPECT_EQ(xoq_pkey_from_enc_key(nullptr), nullptr);
    enc_test::KeyPtr odd(xoq_enc_key_new(XOQ_ENC_KEY_TYPE_BF_CBC));
    uint8_t fake[4] = {1, 2, 3, 4};
    odd->pub = fake;
    odd->pub_size = sizeof fake;
    EXPECT_EQ(xoq_pkey_from_enc_key(odd.get()), nullptr);
    // Detaches the stack array before the key is destroyed, so that its cleanup does not meet
    // memory it does not own.
    odd->pub = nullptr;
    odd->pub_size = 0;
    // The capture spans the whole test, so a count of one means that the missing public key and
    // the null key were turned away without this message.
    EXPECT_EQ(log.count("No serialization preset"), 1u);
}

TEST(ChainKey, PkeyTypesToSignTypes)
{
    // Only the low 16 bits count: 0x10903 maps like 0x0903. Unknown types give 0.
    const struct {
        uint32_t pkey, sign;
    } rows[] = {
        {0x0102, XOQ_SIGN_TYPE_PICNIC},
        {0x0901, XOQ_SIGN_TYPE_BLISS},
        {0x0902, XOQ_SIGN_TYPE_TESLA},
        {0x0903, XOQ_SIGN_TYPE_DILITHIUM},
        {0xFFFF, XOQ_SIGN_TYPE_MULTI},
        {0x10903, XOQ_SIGN_TYPE_DILITHIUM},
        {0x0904, 0},
        {0, 0},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(xoq_pkey_type_to_sign_type(r.pkey), r.sign) << std::hex << r.pkey;
    }
}

} // namespace
