// base64 against Python's base64 module (encoding_vectors.py), plus the decoder's stop rules,
// which Python's strict decoder does not have.
#include "hex_util.h"
#include "xoq_enc_base64.h"
#include "random_sources.h"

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

// The buffer has exactly XOQ_ENC_BASE64_SIZE bytes and all of it becomes the result, so the
// encoder has to fill it completely and has no room for a NUL.
std::string encode(const std::vector<uint8_t> &in, xoq_enc_data_type type)
{
    size_t n = 0;
    auto out = guardedWrite(XOQ_ENC_BASE64_SIZE(in.size()), [&](uint8_t *o) {
        n = xoq_enc_base64_encode(in.data(), in.size(), reinterpret_cast<char *>(o), type);
    });
    EXPECT_EQ(n, out.size());
    return std::string(out.begin(), out.end());
}

// Only the n bytes the decoder reports are compared; the buffer can be larger, since padding or a
// foreign character ends the text early.
std::string decode(const std::string &text, xoq_enc_data_type type)
{
    size_t n = 0;
    auto out = guardedWrite(XOQ_ENC_BASE64_DECODE_SIZE(text.size()), [&](uint8_t *o) {
        n = xoq_enc_base64_decode(text.data(), text.size(), o, type);
    });
    return toHex(out.data(), n);
}

TEST(Base64, EncodesAndDecodesLikePythonInBothAlphabets)
{
    for (const auto &v : kEncodingVectors) {
        SCOPED_TRACE(v.input);
        const auto in = fromHex(v.input);
        EXPECT_EQ(encode(in, XOQ_ENC_DATA_BASE64), v.base64);
        EXPECT_EQ(encode(in, XOQ_ENC_DATA_BASE64_URL), v.base64Url);
        EXPECT_EQ(decode(v.base64, XOQ_ENC_DATA_BASE64), v.input);
        EXPECT_EQ(decode(v.base64Url, XOQ_ENC_DATA_BASE64_URL), v.input);
    }
}

TEST(Base64, DecodingStopsQuietlyAtTheFirstForeignCharacter)
{
    struct Case {
        const char *text;
        xoq_enc_data_type type;
        const char *expected; // hex of the bytes written
    };
    // A character gives 6 bits and only full bytes are written. "-_8=" is 62, 63, 60, or 111110
    // 111111 111100, which gives fb ff and drops two bits; "Zm=9v" stops at '=' with 12 bits, one
    // byte 66.
    const Case cases[] = {
        {"AAECAw==", XOQ_ENC_DATA_BASE64, "00010203"},
        {"AAECAw", XOQ_ENC_DATA_BASE64, "00010203"},  // padding is optional
        {"AAEC Aw==", XOQ_ENC_DATA_BASE64, "000102"}, // a blank ends the text
        {"Zm9vYmFy\n", XOQ_ENC_DATA_BASE64, "666f6f626172"},
        {"-_8=", XOQ_ENC_DATA_BASE64, ""}, // URL characters are foreign to type 1
        {"+/8=", XOQ_ENC_DATA_BASE64_URL, ""},
        {"-_8=", XOQ_ENC_DATA_BASE64_URL, "fbff"},
        {"Zm9vY", XOQ_ENC_DATA_BASE64, "666f6f"}, // a single leftover character gives nothing
        {"Zm=9v", XOQ_ENC_DATA_BASE64, "66"},
        {"Zm9v\xc3\xa9YmFy", XOQ_ENC_DATA_BASE64, "666f6f"}, // non-ASCII bytes are foreign
        {"", XOQ_ENC_DATA_BASE64, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(decode(c.text, c.type), c.expected) << '"' << c.text << '"';
    }
}

TEST(Base64, SizesAndNullOutputs)
{
    // Each started group of 3 bytes takes 4 characters: 7 bytes are 3 groups, so 12.
    const size_t sizes[][2] = {{0, 0}, {1, 4}, {2, 4}, {3, 4}, {4, 8}, {5, 8}, {6, 8}, {7, 12}};
    for (const auto &s : sizes) {
        EXPECT_EQ(XOQ_ENC_BASE64_SIZE(s[0]), s[1]) << s[0];
    }
    const uint8_t in[3] = {1, 2, 3};
    EXPECT_EQ(xoq_enc_base64_encode(in, 3, nullptr, XOQ_ENC_DATA_BASE64), 0u);
    EXPECT_EQ(xoq_enc_base64_decode("AAAA", 4, nullptr, XOQ_ENC_DATA_BASE64), 0u);
}

TEST(Base64DeathTest, UnknownAlphabetAborts)
{
    // EXPECT_DEATH runs its call in a child process, so the abort ends only the child and both
    // calls can be tried in one test.
    const uint8_t in[3] = {1, 2, 3};
    char out[4];
    uint8_t bytes[3];
    EXPECT_DEATH(xoq_enc_base64_encode(in, 3, out, static_cast<xoq_enc_data_type>(7)),
                 "Unknown base64 standard");
    EXPECT_DEATH(xoq_enc_base64_decode("AAAA", 4, bytes, XOQ_ENC_DATA_RAW),
                 "Unknown base64 standard");
}

TEST(Base64, TextCalls)
{
    char *enc = xoq_enc_base64_encode_str("foobar");
    ASSERT_NE(enc, nullptr);
    EXPECT_STREQ(enc, "Zm9vYmFy");
    std::free(enc);
    // An empty text still gives an allocated result that has to be freed; only null input gives
    // null here.
    enc = xoq_enc_base64_encode_str("");
    ASSERT_NE(enc, nullptr);
    EXPECT_STREQ(enc, "");
    std::free(enc);
    EXPECT_EQ(xoq_enc_base64_encode_str(nullptr), nullptr);

    auto *dec = static_cast<uint8_t *>(xoq_enc_base64url_decode_str("-_8="));
    ASSERT_NE(dec, nullptr);
    // Four characters decode to two bytes, but the allocation is twice the text length, and the
    // six bytes after the data must be zero.
    EXPECT_EQ(toHex(dec, 8), "fbff000000000000"); // zero-filled, 2 * 4 bytes
    std::free(dec);
    EXPECT_EQ(xoq_enc_base64url_decode_str(nullptr), nullptr);
    EXPECT_EQ(xoq_enc_base64url_decode_str(""), nullptr);
    EXPECT_EQ(xoq_enc_base64url_decode_str("+/8="), nullptr); // nothing decodes
}

std::vector<uint8_t> countingBytes(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<uint8_t>(i);
    }
    return bytes;
}

TEST(RandomB64, FillsExactlyTheLengthFromWholeGroups)
{
    struct Case {
        uint32_t length;
        const char *expected; // base64 of the stream 00 01 02 ... as the groups draw it
        size_t drawn;         // random bytes taken
    };
    // Each 4 characters take 3 random bytes, and a remainder takes one more group of which only
    // the start is used. For 13, three whole groups use 00 to 08, then 09 0a 0b gives "CQoL" and
    // only 'C' is kept: 12 bytes drawn.
    const Case cases[] = {
        {0, "", 0},
        {3, "AAE", 3}, // only the extra group: 00 01 02 -> "AAEC", first 3
        {4, "AAEC", 3},
        {6, "AAECAw", 6}, // 00 01 02 -> "AAEC", then 03 04 05 -> "AwQF", first 2
        {8, "AAECAwQF", 6},
        {13, "AAECAwQFBgcIC", 12},
    };
    for (const Case &c : cases) {
        xoq_test::StreamSource source(countingBytes(64));
        auto out = guardedWrite(c.length, [&](uint8_t *o) {
            EXPECT_EQ(xoq_random_b64_string(reinterpret_cast<char *>(o), c.length), 0);
        });
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected) << c.length;
        EXPECT_EQ(source.consumed(), c.drawn) << c.length;
    }
}

TEST(RandomB64, FailingRandomSourceFails)
{
    for (int failAt : {0, 1}) {
        xoq_test::FailingSource source(failAt);
        // 14 characters are three whole groups and two characters of a fourth. A failure in the
        // first or the second draw must fail the whole call.
        char buf[16];
        EXPECT_EQ(xoq_random_b64_string(buf, 14), -1) << "failing call " << failAt;
    }
}

TEST(Base64Unpadded, EncodesUrlSafeDecodesEitherAlphabet)
{
    struct Case {
        const char *input; // hex
        const char *text;
    };
    const Case cases[] = {
        {"", ""},
        {"66", "Zg"},
        {"666f", "Zm8"},
        {"666f6f", "Zm9v"},
        {"fbff", "-_8"},
        {"fffffe", "___-"},
        {"666f6f626172", "Zm9vYmFy"},
    };
    for (const Case &c : cases) {
        const auto in = fromHex(c.input);
        const int32_t n = static_cast<int32_t>(in.size());
        auto text = guardedWrite(std::strlen(c.text), [&](uint8_t *o) {
            b64_unpadded_encode(in.data(), n, reinterpret_cast<char *>(o));
        });
        EXPECT_EQ(std::string(text.begin(), text.end()), c.text);
        const size_t len = std::strlen(c.text);
        auto bytes =
            guardedWrite(in.size(), [&](uint8_t *o) { b64_unpadded_decode(c.text, len, o); });
        EXPECT_EQ(toHex(bytes), c.input);
    }
    uint8_t out[4];
    // '+' and '/' have the same values 62 and 63 as '-' and '_', so this gives the bytes of "-_8"
    // above.
    b64_unpadded_decode("+/8", 3, out);
    EXPECT_EQ(toHex(out, 2), "fbff");
    // AAAA gives three zero bytes and B is 1, so the fourth byte is 1 << 2 = 04. The output needs
    // room for it, whereas xoq_enc_base64_decode drops a single leftover character.
    b64_unpadded_decode("AAAAB", 5, out); // a single last character gives its 6 bits << 2
    EXPECT_EQ(toHex(out, 4), "00000004");
}

TEST(Base64Unpadded, SizeBounds)
{
    // The bounds may exceed the exact length. Encoding counts 4 per whole 3 bytes plus 5 + r for a
    // remainder r: 7 gives 8 + 6 = 14. Decoding counts 3 per whole 4 characters plus 2 + r: 5
    // gives 3 + 3 = 6. A negative size, or a bound that does not fit int32_t, gives -1.
    const int32_t cases[][3] = {
        // n, encode bound, decode bound
        {0, 0, 0},  {1, 6, 3}, {2, 7, 4},  {3, 4, 5},    {4, 10, 3},
        {5, 11, 6}, {6, 8, 7}, {7, 14, 8}, {-1, -1, -1}, {INT32_MAX, -1, 1610612738},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(b64_unpadded_size(c[0], 1), c[1]) << c[0];
        EXPECT_EQ(b64_unpadded_size(c[0], 0), c[2]) << c[0];
    }
}

} // namespace
