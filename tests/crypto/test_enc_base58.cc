// base58 against the big-integer definition in encoding_vectors.py, and invalid texts.
#include "hex_util.h"
#include "xoq_enc_base58.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#include "encoding_vectors.inc"

using xoq_test::fromHex;
using xoq_test::guardedWrite;
using xoq_test::toHex;

// Decodes into a guarded buffer of the documented capacity; returns the hex of the bytes, or
// "invalid" for a result of 0 on a non-empty text, and checks the NUL after the bytes.
std::string decode(const std::string &text)
{
    size_t n = 0;
    const size_t cap = XOQ_ENC_BASE58_DECODE_SIZE(text.size());
    auto out = guardedWrite(cap, [&](uint8_t *o) {
        std::memset(o, 0xEE, cap);
        n = xoq_enc_base58_decode(text.c_str(), o);
    });
    if (n == 0) {
        for (uint8_t b : out) {
            EXPECT_EQ(b, 0xEE) << "a refused decode wrote into its output";
        }
        return "invalid";
    }
    EXPECT_EQ(out[n], 0) << "no NUL after the bytes";
    return toHex(out.data(), n);
}

TEST(Base58, EncodesAndDecodesLikeTheBigIntegerDefinition)
{
    for (const auto &v : kEncodingVectors) {
        SCOPED_TRACE(v.input);
        const auto in = fromHex(v.input);
        size_t n = 0;
        auto out = guardedWrite(XOQ_ENC_BASE58_ENCODE_SIZE(in.size()), [&](uint8_t *o) {
            n = xoq_enc_base58_encode(in.data(), in.size(), reinterpret_cast<char *>(o));
        });
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(out.data())), v.base58);
        EXPECT_EQ(n, std::strlen(v.base58));

        char *text = xoq_enc_base58_encode_to_str(in.data(), in.size());
        if (in.empty()) {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(decode(v.base58), "invalid"); // the empty text gives 0
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, v.base58);
            EXPECT_EQ(decode(v.base58), v.input);
        }
        std::free(text);
    }
}

TEST(Base58, RefusesTextsOutsideTheAlphabet)
{
    const char *cases[] = {"0",   "O",   "I",    "l",      "abc0",
                           "2m+", "2 m", "\x80", "2m\xff", "11\xc3\xa9"};
    for (const char *text : cases) {
        EXPECT_EQ(decode(text), "invalid") << '"' << text << '"';
    }
}

TEST(Base58, HashEncoding)
{
    std::vector<uint8_t> hash(32);
    for (size_t i = 0; i < hash.size(); ++i) {
        hash[i] = static_cast<uint8_t>(i * 9 + 1);
    }
    char *text = xoq_enc_base58_encode_hash(hash.data());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(decode(text), toHex(hash));
    std::free(text);
}

} // namespace
