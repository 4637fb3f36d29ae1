// The coding calls over a BF_CBC key (whose ciphertext test_enc_bf.cc checks against OpenSSL):
// the base64 layer must carry exactly the raw ciphertext, and every refusal gives 0 and its
// message.
#include "c_log_capture.h"
#include "enc_key_test_util.h"
#include "xoq_enc_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using enc_test::FixedRandom;
using enc_test::KeyPtr;
using xoq_test::CLogCapture;
using xoq_test::guardedWrite;

// Key material and seed are fixed, so repeated calls build the same Blowfish key and no test
// depends on random keys.
KeyPtr bfKey()
{
    const std::string kex = "shared secret of the session";
    const std::string seed = "seed";
    return KeyPtr(xoq_enc_key_new_generate(XOQ_ENC_KEY_TYPE_BF_CBC, kex.data(), kex.size(),
                                           seed.data(), seed.size(), 32));
}

// Runs xoq_enc_code() inside guardedWrite(), which supplies the output buffer and hands back its
// bytes. The lambda returns nothing, so the count leaves through n, captured by reference.
std::vector<uint8_t> code(xoq_enc_key_t *key, const std::vector<uint8_t> &plain, size_t capacity,
                          xoq_enc_data_type type)
{
    size_t n = 0;
    auto out = guardedWrite(capacity, [&](uint8_t *o) {
        n = xoq_enc_code(key, plain.data(), plain.size(), o, capacity, type);
    });
    // Cuts the buffer to the reported count, so a refusal, which returns 0, reaches the tests as
    // an empty vector.
    out.resize(n);
    return out;
}

// Decodes into a buffer of the given capacity (BF_CBC's dec_na wants room for the whole
// decrypted body, trailer included).
std::vector<uint8_t> decode(xoq_enc_key_t *key, const std::vector<uint8_t> &in, size_t capacity,
                            xoq_enc_data_type type)
{
    size_t n = 0;
    auto out = guardedWrite(capacity, [&](uint8_t *o) {
        n = xoq_enc_decode(key, in.data(), in.size(), o, capacity, type);
    });
    // The buffer is as large as the capacity asked for, while the plaintext is shorter; the
    // returned count marks where it ends.
    out.resize(n);
    return out;
}

TEST(EncCode, Base64CarriesTheRawCiphertext)
{
    KeyPtr key = bfKey();
    ASSERT_TRUE(key && key->priv_size > 0);
    // The raw and the text forms come from separate code() calls. They can be compared byte for
    // byte only if each call uses the same 8 IV bytes, so this object has to outlive the whole
    // loop.
    const FixedRandom iv(enc_test::hex("0123456789abcdef"));
    for (size_t len : {size_t{1}, size_t{5}, size_t{16}, size_t{100}}) {
        SCOPED_TRACE(len);
        std::vector<uint8_t> plain(len);
        for (size_t i = 0; i < len; ++i) {
            // The cast wraps the value at 256: i = 19 gives 248, i = 20 gives 261, stored as 5.
            plain[i] = static_cast<uint8_t>(i * 13 + 1);
        }

        // The size call must be exact for encoding, not an upper bound: rawSize serves as the
        // capacity here and as the expected length below.
        const size_t rawSize = xoq_enc_code_out_size(key.get(), len, XOQ_ENC_DATA_RAW);
        const auto raw = code(key.get(), plain, rawSize, XOQ_ENC_DATA_RAW);
        ASSERT_EQ(raw.size(), rawSize);
        EXPECT_EQ(decode(key.get(), raw, rawSize, XOQ_ENC_DATA_RAW), plain);

        for (xoq_enc_data_type type : {XOQ_ENC_DATA_BASE64, XOQ_ENC_DATA_BASE64_URL}) {
            const size_t size = xoq_enc_code_out_size(key.get(), len, type);
            // The text size follows from the ciphertext size, not from the plaintext length.
            EXPECT_EQ(size, XOQ_ENC_BASE64_SIZE(rawSize));
            const auto text = code(key.get(), plain, size, type);
            std::vector<char> expected(size);
            // Encoding the raw ciphertext separately gives the reference text, so a difference
            // below points at the base64 step and not at the cipher.
            ASSERT_EQ(xoq_enc_base64_encode(raw.data(), raw.size(), expected.data(), type), size);
            EXPECT_EQ(std::string(text.begin(), text.end()),
                      std::string(expected.begin(), expected.end()));
            EXPECT_EQ(decode(key.get(), text, rawSize, type), plain);
            // Only a lower bound is checked, because the padding inside the ciphertext is unknown
            // until it is decrypted.
            EXPECT_GE(xoq_enc_decode_out_size(key.get(), text.size(), type), len);
        }
    }
}

TEST(EncCode, FiveBytesGiveThirtyTwoCharactersAndNoFewer)
{
    KeyPtr key = bfKey();
    const std::vector<uint8_t> plain = {1, 2, 3, 4, 5};
    // Five bytes encrypt to 24 raw bytes, and 24 / 3 * 4 = 32 characters. No room for a
    // terminating zero is needed.
    EXPECT_EQ(code(key.get(), plain, 32, XOQ_ENC_DATA_BASE64).size(), 32u);
    CLogCapture log;
    // One character too few refuses the whole call; no shortened text comes back.
    EXPECT_TRUE(code(key.get(), plain, 31, XOQ_ENC_DATA_BASE64).empty());
    EXPECT_TRUE(log.contains("a_buf_out_size_max less than result size"));
}

TEST(EncCode, RefusalsAndTheirMessages)
{
    KeyPtr key = bfKey();
    KeyPtr empty(xoq_enc_key_new(9)); // unassigned: no operations
    ASSERT_TRUE(empty);
    const std::vector<uint8_t> plain = {1, 2, 3};
    // Roomy enough for three bytes in either direction, so no case below fails for lack of space.
    uint8_t out[64];

    // Each call is stored here and run later in the loop, so that its log can be captured
    // separately.
    struct Case {
        const char *what;
        std::function<size_t()> call;
        const char *message; // nullptr: none expected
    };
    // The lambdas capture the keys, plain and out by reference, so they may run only while this
    // test's locals exist.
    const Case cases[] = {
        {"code without a key",
         [&] { return xoq_enc_code(nullptr, plain.data(), 3, out, 64, XOQ_ENC_DATA_RAW); },
         "key in xoq_enc_code() is NULL"},
        {"code without enc_na",
         [&] { return xoq_enc_code(empty.get(), plain.data(), 3, out, 64, XOQ_ENC_DATA_RAW); },
         "key->enc_na is NULL"},
        {"code with type 7",
         [&] {
             return xoq_enc_code(key.get(), plain.data(), 3, out, 64,
                                 static_cast<xoq_enc_data_type>(7));
         },
         "Unknown xoq_enc_data_type"},
        {"decode without a key",
         [&] { return xoq_enc_decode(nullptr, plain.data(), 3, out, 64, XOQ_ENC_DATA_RAW); },
         nullptr},
        {"decode without dec_na",
         [&] { return xoq_enc_decode(empty.get(), plain.data(), 3, out, 64, XOQ_ENC_DATA_RAW); },
         "key->dec_na is NULL"},
        {"decode of nothing",
         [&] { return xoq_enc_decode(key.get(), plain.data(), 0, out, 64, XOQ_ENC_DATA_RAW); },
         "Buf is null. xoq_enc_base64_decode is failed"},
        {"decode of no base64",
         [&] { return xoq_enc_decode(key.get(), "!!!!", 4, out, 64, XOQ_ENC_DATA_BASE64); },
         "Buf is null. xoq_enc_base64_decode is failed"},
        {"decode with type 7",
         [&] {
             // Decoding is expected to report an unknown type with the same message as empty input
             // or bad base64, whereas encoding names the unknown type.
             return xoq_enc_decode(key.get(), plain.data(), 3, out, 64,
                                   static_cast<xoq_enc_data_type>(7));
         },
         "Buf is null. xoq_enc_base64_decode is failed"},
        {"code size without a size slot",
         [&] { return xoq_enc_code_out_size(empty.get(), 5, XOQ_ENC_DATA_BASE64); },
         "xoq_enc_key_get_enc_size return 0"},
        {"decode size without a size slot",
         [&] { return xoq_enc_decode_out_size(empty.get(), 5, XOQ_ENC_DATA_BASE64); }, nullptr},
    };
    for (const Case &c : cases) {
        // A new capture for each case keeps a message logged by an earlier case from satisfying a
        // later one.
        CLogCapture log;
        EXPECT_EQ(c.call(), 0u) << c.what;
        // A null message skips the log check; it does not demand an empty log.
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.what << ": " << log.text();
        }
    }
}

} // namespace
