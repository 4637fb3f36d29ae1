// Null-safe text functions: splitting, joining, searching, stripping, case and the null rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "xoq_strfuncs.h"

namespace {

// The texts under test are released with free(), whereas a plain unique_ptr would use delete.
struct FreeText {
    void operator()(char *p) const { free(p); }
};
using Text = std::unique_ptr<char, FreeText>;

// Takes ownership of a NULL-terminated array of texts and returns its contents.
std::vector<std::string> pieces(char **array)
{
    // The texts are copied out before the array is freed, so the caller must not touch the array
    // afterwards. A null array gives an empty list, which differs from the one empty piece that
    // splitting "" yields.
    std::vector<std::string> out;
    for (char **p = array; p != nullptr && *p != nullptr; p++) {
        out.emplace_back(*p);
    }
    xoq_strfreev(array);
    return out;
}

TEST(StrSplit, CutsAtEachDelimiterUpToTheLimit)
{
    using V = std::vector<std::string>;
    struct Case {
        const char *text;
        const char *delimiter;
        // Limits the cuts, not the pieces: 1 turns "a,b,c" into "a" and "b,c", with the rest left
        // whole. Zero and negative values mean no limit.
        int max_splits;
        V pieces;
    };
    const Case cases[] = {
        {"a,b,c", ",", 0, V{"a", "b", "c"}},
        {"a,b,c", ",", -3, V{"a", "b", "c"}},
        {"a,b,c", ",", 1, V{"a", "b,c"}},
        {"a,b,c", ",", 2, V{"a", "b", "c"}},
        {"a,b,c", ",", 9, V{"a", "b", "c"}},
        {"", ",", 0, V{""}},
        {"abc", ",", 0, V{"abc"}},
        {"a,,", ",", 0, V{"a", "", ""}},
        {",a", ",", 0, V{"", "a"}},
        {"a::b::::c", "::", 0, V{"a", "b", "", "c"}},
        {"a,b", "", 0, V{"a,b"}}, // an empty delimiter never matches
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.text << "\" at \"" << c.delimiter << "\" max " << c.max_splits);
        EXPECT_EQ(pieces(xoq_strsplit(c.text, c.delimiter, c.max_splits)), c.pieces);
    }
    // A null argument gives a null array, not an empty one.
    EXPECT_EQ(xoq_strsplit(nullptr, ",", 0), nullptr);
    EXPECT_EQ(xoq_strsplit("a", nullptr, 0), nullptr);
}

// The last nullptr ends the argument list, so a null piece cannot be passed; only the separator
// may be null.
TEST(StrJoin, JoinsWithTheSeparatorAndTreatsNullAsEmpty)
{
    EXPECT_STREQ(Text(xoq_strjoin(", ", "a", "b", "c", nullptr)).get(), "a, b, c");
    EXPECT_STREQ(Text(xoq_strjoin(nullptr, "a", "b", "c", nullptr)).get(), "abc");
    EXPECT_STREQ(Text(xoq_strjoin("-", "only", nullptr)).get(), "only");
    // With no pieces at all the result is still an allocated, empty text.
    EXPECT_STREQ(Text(xoq_strjoin("-", nullptr)).get(), "");

    char a[] = "x", b[] = "", c[] = "z";
    char *three[] = {a, b, c, nullptr};
    char *none[] = {nullptr};
    // The empty middle piece keeps both of its separators, hence "x//z".
    EXPECT_STREQ(Text(xoq_strjoinv("/", three)).get(), "x//z");
    EXPECT_STREQ(Text(xoq_strjoinv(nullptr, three)).get(), "xz");
    EXPECT_STREQ(Text(xoq_strjoinv("/", none)).get(), "");
    // A null array gives null, unlike the empty array above.
    EXPECT_EQ(xoq_strjoinv("/", nullptr), nullptr);
}

TEST(StrArrays, CopyCountAndFree)
{
    char a[] = "one", b[] = "two";
    char *array[] = {a, b, nullptr};
    char **copy = xoq_strdupv(array);
    ASSERT_NE(copy, nullptr);
    // The texts are copied too, not only the array that points to them.
    EXPECT_NE(copy[0], a);
    EXPECT_EQ(xoq_strv_length(copy), 2u);
    // This frees the copy, so it has to be its last use.
    EXPECT_EQ(pieces(copy), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(xoq_strdupv(nullptr), nullptr);
    EXPECT_EQ(xoq_strv_length(nullptr), 0u);
    xoq_strfreev(nullptr);
}

// A length of -1 means up to the NUL. The match has to fit completely: "abd" covers bytes 3 to 5,
// so it is found with length 6 but not with 5.
TEST(StrStrLen, SearchesWithinTheLengthAndStopsAtNul)
{
    // The NUL sits at offset 6 and "abx" behind it at 7. A length of 10 covers both, yet the
    // search must stop at the NUL. An empty needle matches at offset 0, even within length 0.
    const char hay[] = "abcabd\0abx";
    struct Case {
        ssize_t len;
        const char *needle;
        ssize_t found; // offset into hay, -1 for NULL
    };
    const Case cases[] = {
        {-1, "abd", 3}, {6, "abd", 3}, {5, "abd", -1}, {2, "abc", -1}, {10, "abx", -1},
        {-1, "", 0},    {0, "", 0},    {3, "abc", 0},  {-1, "zz", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.len << " " << c.needle);
        const char *at = xoq_strstr_len(hay, c.len, c.needle);
        EXPECT_EQ(at == nullptr ? -1 : at - hay, c.found);
    }
    EXPECT_EQ(xoq_strstr_len(nullptr, -1, "a"), nullptr);
    EXPECT_EQ(xoq_strstr_len(hay, -1, nullptr), nullptr);
}

// The C library's isspace() counts the vertical tab as white space, so replacing the strip
// functions' own test with it would break the "\v" rows.
TEST(StrStrip, RemovesWhiteSpaceButNotVerticalTab)
{
    struct Case {
        const char *in;
        const char *trailing;
        const char *leading;
    };
    const Case cases[] = {
        {"a \t\f\r\n", "a", "a \t\f\r\n"},
        {" \t\f\r\na", " \t\f\r\na", "a"},
        {"a\v", "a\v", "a\v"},
        {"\va", "\va", "\va"},
        {"  ", "", ""},
        {"", "", ""},
        {" in side ", " in side", "in side "},
    };
    for (const Case &c : cases) {
        // Each function gets its own writable copy, so a change made by one cannot show in the
        // other's result.
        std::string t = c.in, l = c.in;
        EXPECT_STREQ(xoq_str_strip_trailing(t.data()), c.trailing) << '"' << c.in << '"';
        EXPECT_STREQ(xoq_str_strip_leading(l.data()), c.leading) << '"' << c.in << '"';
    }
    EXPECT_EQ(xoq_str_strip_trailing(nullptr), nullptr);
    EXPECT_EQ(xoq_str_strip_leading(nullptr), nullptr);
}

// The length also cuts the result: 3 turns "abcdef" into "ABC", without the unconverted rest. A
// length past the end stops at the NUL, and -1 takes the whole text.
TEST(StrCase, ConvertsACopyOfAtMostTheLength)
{
    EXPECT_STREQ(Text(xoq_strdown("MiXeD 1!", -1)).get(), "mixed 1!");
    EXPECT_STREQ(Text(xoq_strup("MiXeD 1!", -1)).get(), "MIXED 1!");
    EXPECT_STREQ(Text(xoq_strup("abcdef", 3)).get(), "ABC");
    EXPECT_STREQ(Text(xoq_strup("ab", 10)).get(), "AB");
    EXPECT_STREQ(Text(xoq_strdown("AB", 0)).get(), "");
    EXPECT_EQ(xoq_strdown(nullptr, -1), nullptr);
}

TEST(StrMisc, NullRulesAndSmallHelpers)
{
    EXPECT_EQ(xoq_strdup(nullptr), nullptr);
    EXPECT_STREQ(Text(xoq_strdup("copy")).get(), "copy");
    EXPECT_STREQ(Text(xoq_strndup("abcdef", 3)).get(), "abc");
    // The NUL ends the copy before the limit of 5 is reached.
    EXPECT_STREQ(Text(xoq_strndup("ab\0cd", 5)).get(), "ab");
    EXPECT_EQ(xoq_strndup(nullptr, 3), nullptr);

    char buf[16];
    // Returns the place of the terminating NUL, where a next piece could be appended.
    char *end = xoq_stpcpy(buf, "abc");
    EXPECT_EQ(end, buf + 3);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(xoq_stpcpy(nullptr, "a"), nullptr);
    EXPECT_EQ(xoq_stpcpy(buf, nullptr), nullptr);

    EXPECT_EQ(xoq_strlen(nullptr), 0u);
    EXPECT_EQ(xoq_strlen("four"), 4u);
    EXPECT_EQ(xoq_strcmp_safe("a", "a"), 0);
    EXPECT_LT(xoq_strcmp_safe("a", "b"), 0);
    // A null on either side gives -1, so these results do not form an order: swapping the
    // arguments does not swap the sign. Two nulls do not count as equal either.
    EXPECT_EQ(xoq_strcmp_safe(nullptr, "a"), -1);
    EXPECT_EQ(xoq_strcmp_safe("a", nullptr), -1);
    EXPECT_EQ(xoq_strncmp_safe("abX", "abY", 2), 0);
    EXPECT_EQ(xoq_strncmp_safe(nullptr, nullptr, 2), -1);

    EXPECT_STREQ(Text(xoq_strdup_printf("%d-%s", 42, "x")).get(), "42-x");

    // The text is reversed in place, so it needs a writable buffer. Even and odd lengths are both
    // tried, since an odd one has a middle character that stays where it is.
    std::string r = "abcd";
    EXPECT_STREQ(xoq_str_reverse(r.data()), "dcba");
    std::string odd = "abc";
    EXPECT_STREQ(xoq_str_reverse(odd.data()), "cba");
    EXPECT_EQ(xoq_str_reverse(nullptr), nullptr);

    EXPECT_EQ(xoq_str_is_ascii("plain"), 1);
    // The two bytes are one accented letter in UTF-8, both above 0x7F. A null text has no such
    // byte and counts as ASCII.
    EXPECT_EQ(xoq_str_is_ascii("caf\xc3\xa9"), 0);
    EXPECT_EQ(xoq_str_is_ascii(nullptr), 1);
}

} // namespace
