// The "0x" hexadecimal hash texts carried through base58.
#include "c_log_capture.h"
#include "hex_util.h"
#include "xoq_enc_base58.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using xoq_test::fromHex;
using xoq_test::toHex;

// Takes over the allocated text: copies it, frees it and returns the copy. Null becomes "(null)",
// whose parentheses occur in neither base58 nor hex texts, so a refusal can't pass for a result.
std::string ownedText(char *text)
{
    if (text == nullptr) {
        return "(null)";
    }
    std::string s = text;
    std::free(text);
    return s;
}

// The expected text comes from the byte encoder, so the hex calls are held to what
// xoq_enc_base58_encode_to_str gives for the parsed bytes.
std::string base58Of(const std::string &hex)
{
    const auto bytes = fromHex(hex);
    return ownedText(xoq_enc_base58_encode_to_str(bytes.data(), bytes.size()));
}

TEST(Base58, HexTexts)
{
    EXPECT_EQ(ownedText(xoq_enc_base58_from_hex_str("0x0001ff")), base58Of("0001ff"));
    EXPECT_EQ(ownedText(xoq_enc_base58_from_hex_str("0x00")), "1");
    // In turn: no digits, odd counts of digits (1 and 3), characters that are not hex digits, no
    // prefix, a prefix with a capital X, and the empty text.
    const char *refused[] = {"0x", "0x1", "0x001", "0xzz", "0x0g", "ab12", "0X12", ""};
    for (const char *text : refused) {
        EXPECT_EQ(ownedText(xoq_enc_base58_from_hex_str(text)), "(null)") << '"' << text << '"';
    }
    EXPECT_EQ(xoq_enc_base58_from_hex_str(nullptr), nullptr);

    EXPECT_EQ(ownedText(xoq_enc_base58_to_hex_str(base58Of("0102030405060708").c_str())),
              "0x0102030405060708");
    EXPECT_EQ(
        ownedText(xoq_enc_base58_to_hex_str(base58Of("00ff00ff00ff00ffab0a0b0c0d0e0f10").c_str())),
        "0x00FF00FF00FF00FFAB0A0B0C0D0E0F10");
    // A byte count that is no multiple of 8 is refused. The first two hold 7 and 9 bytes; a
    // leading '1' is one zero byte, so the next two hold 7 and 9 as well; the last contains '0',
    // which is outside the alphabet.
    const std::string notMultiples[] = {base58Of("01020304050607"), base58Of("010203040506070809"),
                                        "1111111", "111111111", "2m0000000"};
    for (const auto &text : notMultiples) {
        EXPECT_EQ(ownedText(xoq_enc_base58_to_hex_str(text.c_str())), "(null)") << text;
    }
    EXPECT_EQ(ownedText(xoq_enc_base58_to_hex_str("11111111")), "0x0000000000000000");
    EXPECT_EQ(xoq_enc_base58_to_hex_str(nullptr), nullptr);
}

TEST(Base58, HashParse)
{
    // 33 bytes as hex, one byte more than a hash: substr(2) leaves the 64 digits of 32 bytes,
    // substr(4) the 62 digits of 31.
    const std::string digits64 =
        "00ab0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1eff";
    ASSERT_EQ(digits64.size(), 66u);
    struct Case {
        std::string text;
        int result;
    };
    const Case cases[] = {
        {"0x" + digits64.substr(2), 0},
        {"0x" + std::string(64, '0'), 0},
        {"0x" + digits64.substr(4), -1}, // 62 digits: 31 bytes
        {"0x" + digits64.substr(3), -1}, // 63 digits
        {"0x" + digits64.substr(2) + "00", -1},
        {"0x" + digits64.substr(2, 62) + "zz", -1},
        {digits64.substr(2), -1}, // no "0x"
        // Far too long for a hash: its base conversion would run for hours, so only the
        // length may be looked at.
        {"0x" + std::string(size_t{1} << 21, 'a'), -1},
    };
    for (const Case &c : cases) {
        uint8_t hash[32];
        // 32 bytes of 0xEE print as 64 times 'e', so a refused parse that writes even one other
        // byte shows.
        std::memset(hash, 0xEE, sizeof hash);
        EXPECT_EQ(xoq_enc_base58_hash_parse(c.text.c_str(), hash), c.result)
            << c.text.substr(0, 80);
        if (c.result == 0) {
            EXPECT_EQ("0x" + toHex(hash, 32), c.text);
        } else {
            EXPECT_EQ(toHex(hash, 32), std::string(64, 'e')) << "a refused parse wrote the hash";
        }
    }
    uint8_t hash[32];
    EXPECT_EQ(xoq_enc_base58_hash_parse(nullptr, hash), -1);

    xoq_test::CLogCapture log;
    const std::string short62 = "0x" + digits64.substr(4);
    EXPECT_EQ(xoq_enc_base58_hash_parse(short62.c_str(), hash), -1);
    EXPECT_TRUE(log.contains("[xoq_enc_base58] Wrong hash format: can't parse \"" + short62 +
                             "\", decoded size 31 when expected 32"))
        << log.text();
}

} // namespace
