// Number and byte texts: hexadecimal, 64-bit values, 128-bit parse and print, decimal, time,
// little- and big-endian load and store. Expected 128-bit values were computed with Python
// integers.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "hex_util.h"
#include "xoq_bendian.h"
#include "xoq_lendian.h"
#include "xoq_strconv.h"

namespace {

using u128 = xoq_uint128_t;
using i128 = xoq_int128_t;

// Builds a 128-bit value from two halves, as there are no literals of that width. The cast must
// come before the shift: shifting a 64-bit value by 64 is undefined.
constexpr u128 u(uint64_t hi, uint64_t lo)
{
    return (u128)hi << 64 | lo;
}
const u128 kU128Max = ~(u128)0;
// Shifting all ones right by one clears the sign bit, which leaves 2^127 - 1.
const i128 kI128Max = (i128)(kU128Max >> 1);
// Written as -max - 1 because the magnitude, 2^127, does not fit the signed type.
const i128 kI128Min = -kI128Max - 1;

// The result counts characters, two for each byte. The '#' fill proves that nothing follows them:
// the fifth character is still '#', not a NUL.
TEST(Bin2Hex, UpperCaseHighHalfFirstWithoutTerminator)
{
    char out[8];
    memset(out, '#', sizeof out);
    const uint8_t bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(xoq_bin2hex(out, bytes, 2), 2u);
    EXPECT_EQ(std::string(out, 5), "0AFF#");
    EXPECT_EQ(xoq_bin2hex(nullptr, bytes, 2), 0u);
    EXPECT_EQ(xoq_bin2hex(out, nullptr, 2), 0u);
}

// The result counts the hex digits used, not the bytes written: "0aFF" gives 4 for two bytes. One
// bad digit or an odd length rejects the whole text, and even the good first pair of "12 4" leaves
// the output untouched.
TEST(Hex2Bin, AcceptsOnlyEvenRunsOfHexDigits)
{
    struct Case {
        const char *hex;
        size_t result;
        const char *bytes; // lower-case hex of what was written, "" when nothing
    };
    const Case cases[] = {
        {"0aFF", 4, "0aff"}, {"00", 2, "00"}, {"", 0, ""},     {"abc", 0, ""},
        {"0g", 0, ""},       {"12 4", 0, ""}, {"zz00", 0, ""}, {"DEADbeef", 8, "deadbeef"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        std::vector<uint8_t> out(8, 0xEE);
        size_t n = xoq_hex2bin(out.data(), c.hex, strlen(c.hex));
        EXPECT_EQ(n, c.result);
        std::vector<uint8_t> written(out.begin(), out.begin() + n / 2);
        EXPECT_EQ(xoq_test::toHex(written), c.bytes);
        for (size_t i = n / 2; i < out.size(); i++) {
            EXPECT_EQ(out[i], 0xEE) << "nothing written past the bytes, at " << i;
        }
    }
    uint8_t one;
    EXPECT_EQ(xoq_hex2bin(nullptr, "00", 2), 0u);
    EXPECT_EQ(xoq_hex2bin(&one, nullptr, 2), 0u);
}

// The number is stored lowest byte first and cut or zero-filled to the size: "258" is 0x0102 and
// gives 02 01 and then zeros. The 0xEE fill shows that the bytes past the eighth are cleared too.
TEST(U64FromText, LowBytesLittleEndianAfterClearing)
{
    struct Case {
        // Chooses xoq_u64_from_groups. There the first group is the top 16 bits and absent groups
        // are zero: "ffff::1" is 0xffff000100000000. So "7" lands in the top bytes, and a 4-byte
        // output shows only zeros. With a 0x prefix the text is one plain number instead.
        bool groups;
        const char *text;
        size_t size;
        const char *bytes;
    };
    const Case cases[] = {
        {false, "258", 8, "0201000000000000"},
        {false, "0x0102", 4, "02010000"},
        {false, "0X0102", 2, "0201"},
        {false, "18446744073709551615", 10, "ffffffffffffffff0000"},
        {false, "12abc", 2, "0c00"},
        {false, "x", 3, "000000"},
        {true, "0001::0002::0003::0004", 8, "0400030002000100"},
        {true, "ffff::1", 8, "000000000100ffff"},
        {true, "0x10", 8, "1000000000000000"},
        {true, "7", 4, "00000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> out(c.size, 0xEE);
        (c.groups ? xoq_u64_from_groups : xoq_u64_from_text)(c.text, out.data(), c.size);
        EXPECT_EQ(xoq_test::toHex(out), c.bytes);
    }
    // A null text returns before the clearing, so the old byte stays.
    uint8_t untouched = 0xEE;
    xoq_u64_from_text(nullptr, &untouched, 1);
    xoq_u64_from_groups(nullptr, &untouched, 1);
    EXPECT_EQ(untouched, 0xEE);
}

// The conversion to std::string copies the digits before the local buffer goes away. A bad base
// gives an empty string.
std::string u128Text(u128 v, int base)
{
    char out[XOQ_INT128_TEXT_MAX];
    return xoq_utoa128(out, v, base);
}

std::string i128Text(i128 v, int base)
{
    char out[XOQ_INT128_TEXT_MAX];
    return xoq_itoa128(out, v, base);
}

// Base 0 takes the base from the prefix, so "017" is 15. A "0x" without a hex digit after it is
// just the number 0, with the end at the x. A minus sign wraps without an error, as with strtoull:
// "-1" is the largest value. On overflow the value saturates, but the remaining digits are still
// consumed, so the 43 digits before " tail" all count.
TEST(StrToU128, ParsesLikeStrtoullOver128Bits)
{
    struct Case {
        const char *text;
        int base;
        u128 value;
        int err;       // errno afterwards (0: untouched)
        // 0 also when no digit was found: leading spaces are then not counted as consumed.
        size_t end_at; // characters consumed
    };
    const Case cases[] = {
        {"0", 10, 0, 0, 1},
        {"  +42xyz", 10, 42, 0, 5},
        {"340282366920938463463374607431768211455", 10, kU128Max, 0, 39},
        {"340282366920938463463374607431768211456", 10, kU128Max, ERANGE, 39},
        {"9999999999999999999999999999999999999999999 tail", 10, kU128Max, ERANGE, 43},
        {"0xffffffffffffffffffffffffffffffff", 0, kU128Max, 0, 34},
        {"0x1F", 16, 31, 0, 4},
        {"0x", 0, 0, 0, 1},
        {"0xg", 16, 0, 0, 1},
        {"017", 0, 15, 0, 3},
        {"12345678901234567890123456789", 0, u(0x27e41b32, 0x46bec9b16e398115), 0, 29},
        {"zz", 36, 1295, 0, 2},
        {"-1", 10, kU128Max, 0, 2},
        {"xyz", 10, 0, 0, 0},
        {"   ", 10, 0, 0, 0},
        {"12", 1, 0, EINVAL, 0},
        {"12", 37, 0, EINVAL, 0},
        {"102", 2, 2, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" base " << c.base);
        char *end = nullptr;
        // A successful parse leaves errno alone, so an old value has to be cleared first.
        errno = 0;
        u128 v = xoq_strtou128(c.text, &end, c.base);
        EXPECT_EQ(errno, c.err);
        // Compared as text, so that a mismatch prints readable digits.
        EXPECT_EQ(u128Text(v, 16), u128Text(c.value, 16));
        EXPECT_EQ(end - c.text, (ptrdiff_t)c.end_at);
    }
}

// The negative range reaches one further than the positive one: the magnitude ending in 728
// overflows without a sign but is exact with a minus. No end pointer is asked for here, so null
// must be accepted.
TEST(StrToI128, SaturatesAtBothEnds)
{
    struct Case {
        const char *text;
        i128 value;
        int err;
    };
    const Case cases[] = {
        {"170141183460469231731687303715884105727", kI128Max, 0},
        {"170141183460469231731687303715884105728", kI128Max, ERANGE},
        {"-170141183460469231731687303715884105728", kI128Min, 0},
        {"-170141183460469231731687303715884105729", kI128Min, ERANGE},
        {"-999999999999999999999999999999999999999999", kI128Min, ERANGE},
        {"-42", -42, 0},
        {" +7", 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        errno = 0;
        i128 v = xoq_strtoi128(c.text, nullptr, 10);
        EXPECT_EQ(errno, c.err);
        EXPECT_EQ(i128Text(v, 10), i128Text(c.value, 10));
    }
}

// Signed values print as a sign and a magnitude, not as two's complement: -255 in base 16 is
// "-FF". Digits above 9 are upper case. Bases outside 2 to 36 give an empty text, without a sign
// even for a negative value.
TEST(ToText128, DigitsInEveryBaseAndNothingForBadBases)
{
    struct Case {
        bool is_signed;
        // Holds signed values as well, as their bit pattern; is_signed decides whether they are
        // cast back before printing.
        u128 bits;
        int base;
        const char *text;
    };
    const Case cases[] = {
        {false, 255, 16, "FF"},
        {false, 0, 10, "0"},
        {false, 255, 1, ""},
        {false, 255, 37, ""},
        {false, kU128Max, 10, "340282366920938463463374607431768211455"},
        {false, kU128Max, 36, "F5LXX1ZZ5PNORYNQGLHZMSP33"},
        {false, kU128Max, 2, nullptr}, // 128 ones, checked below
        {false, u(0x27e41b32, 0x46bec9b16e398115), 7, "1411511345155246313313122560022640"},
        {true, (u128)kI128Min, 10, "-170141183460469231731687303715884105728"},
        {true, (u128)(i128)-255, 16, "-FF"},
        {true, (u128)kI128Max, 36, "7KSYYIZZKUTUDZBV8AQZTECJJ"},
        {true, (u128)(i128)-1, 40, ""},
    };
    for (const Case &c : cases) {
        std::string text = c.is_signed ? i128Text((i128)c.bits, c.base) : u128Text(c.bits, c.base);
        // A null text stands for the largest value in base 2, the longest unsigned result: 128
        // digits.
        std::string expected = c.text != nullptr ? c.text : std::string(128, '1');
        EXPECT_EQ(text, expected);
    }
}

// INT32_MIN is the edge case, since its magnitude, 2147483648, does not fit an int32_t and it
// cannot simply be negated.
TEST(Itoa, DecimalWithSignIncludingTheSmallestValue)
{
    struct Case {
        int32_t value;
        const char *text;
    };
    const Case cases[] = {
        {0, "0"}, {7, "7"}, {-7, "-7"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const Case &c : cases) {
        // The returned text is used before the next call and is not freed here.
        EXPECT_STREQ(xoq_itoa(c.value), c.text);
    }
}

TEST(TimeToStr, FormatsLocalTimeAndRefusesATooSmallBuffer)
{
    const int64_t t = 1589724239; // 2020-05-17 14:03:59 UTC
    struct tm local;
    time_t tt = (time_t)t;
    // The expected text goes through the same local time zone, so the test holds wherever it runs.
    localtime_r(&tt, &local);
    char expected[64];
    size_t expected_len = strftime(expected, sizeof expected, "%a, %d %b %y %H:%M:%S", &local);

    char out[64];
    EXPECT_EQ(xoq_time_to_str(out, sizeof out, t), (int)expected_len);
    EXPECT_STREQ(out, expected);
    // The two failures have different codes: -1 when the text does not fit, and -2 for a time that
    // cannot be converted, here one whose year is too large for struct tm.
    EXPECT_EQ(xoq_time_to_str(out, 5, t), -1);
    EXPECT_EQ(xoq_time_to_str(out, sizeof out, INT64_MAX), -2);
}

// The fields start at the odd offsets 1, 9 and 13, so each access is unaligned. Byte 0 and the
// last two bytes belong to no field and must stay zero, which the leading "00" and trailing "0000"
// of the expected text check.
TEST(Lendian, LowestByteFirstAtAnyPosition)
{
    uint8_t buf[17];
    memset(buf, 0, sizeof buf);
    xoq_lendian_put64(buf + 1, 0x0102030405060708ull);
    xoq_lendian_put32(buf + 9, 0x0A0B0C0Du);
    xoq_lendian_put16(buf + 13, 0xEEFFu);
    EXPECT_EQ(xoq_test::toHex(std::vector<uint8_t>(buf, buf + 17)),
              "0008070605040302010d0c0b0affee0000");
    EXPECT_EQ(xoq_lendian_get64(buf + 1), 0x0102030405060708ull);
    EXPECT_EQ(xoq_lendian_get32(buf + 9), 0x0A0B0C0Du);
    EXPECT_EQ(xoq_lendian_get16(buf + 13), 0xEEFFu);
}

// Network order written out by hand: an IPv4 total length, a port, an address and a cipher word,
// each put at an even and at an odd byte, so neither order nor alignment comes from the host.
TEST(Bendian, HighestByteFirstAtAnyPosition)
{
    struct Case {
        uint32_t value;
        // Bytes in the field: 2 selects the 16-bit calls, any other value the 32-bit ones.
        size_t width;
        const char *bytes;
    };
    /* clang-format off */
    const Case cases[] = {
        {0x0054u,      2, "0054"},
        {0xC350u,      2, "c350"},
        {0xFF01u,      2, "ff01"},
        {0x0A000001u,  4, "0a000001"},
        {0xC0A80102u,  4, "c0a80102"},
        {0x80000000u,  4, "80000000"},
        {0x000000FFu,  4, "000000ff"},
    };
    /* clang-format on */
    for (const Case &c : cases) {
        for (size_t at : {size_t(0), size_t(1)}) {
            SCOPED_TRACE(std::string(c.bytes) + " at " + std::to_string(at));
            // Six bytes leave at least one guard byte behind the widest case: offset 1 plus 4
            // bytes ends at 5.
            uint8_t buf[6];
            memset(buf, 0xA5, sizeof buf);
            if (c.width == 2) {
                xoq_bendian_put16(buf + at, uint16_t(c.value));
                EXPECT_EQ(xoq_bendian_get16(buf + at), c.value);
            } else {
                xoq_bendian_put32(buf + at, c.value);
                EXPECT_EQ(xoq_bendian_get32(buf + at), c.value);
            }
            EXPECT_EQ(xoq_test::toHex(std::vector<uint8_t>(buf + at, buf + at + c.width)), c.bytes);
            // Nothing around the field is written.
            for (size_t i = 0; i < sizeof buf; ++i) {
                // True for guard bytes only. With a 2-byte field at offset 1 these are bytes 0, 3,
                // 4 and 5.
                if (i < at || i >= at + c.width) {
                    EXPECT_EQ(buf[i], 0xA5) << i;
                }
            }
        }
    }
}

} // namespace
