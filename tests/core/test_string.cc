// The growable text: buffer growth, insertion (also of its own text), overwrite, erase, sizes,
// formatting, UTF-8 of code points and the hash. UTF-8 and hash values come from Python.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "xoq_string.h"

namespace {

// Passes 1 so that the character buffer goes together with the struct; with 0 xoq_string_free
// hands the buffer to the caller, and a Str leaving its scope would leak it.
struct StringDeleter {
    void operator()(xoq_string_t *s) const { xoq_string_free(s, 1); }
};
using Str = std::unique_ptr<xoq_string_t, StringDeleter>;

// Copies by length, not up to the first NUL, so embedded NULs reach the comparison. Each call also
// checks two invariants: a terminator at str[len], and len strictly below allocated, because the
// capacity counts the terminator.
std::string bytes(const xoq_string_t *s)
{
    EXPECT_EQ(s->str[s->len], '\0') << "always terminated at its length";
    EXPECT_LT(s->len, s->allocated);
    return std::string(s->str, s->len);
}

std::string hex(const std::string &bytes)
{
    std::string out;
    char two[3];
    // The bytes are taken as unsigned: a negative char would widen to ffffffc3 for 0xC3, and the
    // three-byte buffer would cut that to "ff".
    for (unsigned char b : bytes) {
        snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

// Capacity includes the terminator: "abc" needs 4 bytes and just fits, while "abcd" needs 5 and
// doubles the buffer to 8.
TEST(String, BuffersGrowInPowersOfTwoFromFour)
{
    Str s(xoq_string_new(""));
    EXPECT_EQ(s->allocated, 4u);
    xoq_string_append(s.get(), "abc");
    EXPECT_EQ(s->allocated, 4u);
    xoq_string_append_c(s.get(), 'd');
    EXPECT_EQ(s->allocated, 8u);
    EXPECT_EQ(bytes(s.get()), "abcd");

    struct Case {
        size_t size;
        size_t allocated;
    };
    // The requested size excludes the terminator, so 3 needs 4 bytes and stays at 4, 4 needs 5 and
    // gets 8, and 100 needs 101 and gets 128.
    for (const Case &c : {Case{0, 4}, Case{2, 4}, Case{3, 4}, Case{4, 8}, Case{100, 128}}) {
        Str sized(xoq_string_sized_new(c.size));
        EXPECT_EQ(sized->allocated, c.allocated) << c.size;
        EXPECT_EQ(bytes(sized.get()), "");
    }
    Str from_text(xoq_string_new("hello"));
    EXPECT_EQ(from_text->allocated, 8u);
    EXPECT_EQ(bytes(from_text.get()), "hello");
    Str from_null(xoq_string_new(nullptr));
    EXPECT_EQ(bytes(from_null.get()), "");
}

TEST(String, NewLenKeepsEmbeddedNuls)
{
    Str s(xoq_string_new_len("a\0b\0c", 5));
    EXPECT_EQ(bytes(s.get()), std::string("a\0b\0c", 5));
    // A length of -1 means that the text is measured up to its NUL.
    Str whole(xoq_string_new_len("abc", -1));
    EXPECT_EQ(bytes(whole.get()), "abc");
    // With no text the length is only a reservation: the string stays empty but has room for 20
    // characters and the terminator.
    Str room(xoq_string_new_len(nullptr, 20));
    EXPECT_EQ(bytes(room.get()), "");
    EXPECT_GE(room->allocated, 21u);
}

TEST(String, InsertAtPositions)
{
    struct Case {
        ssize_t pos;
        const char *val;
        ssize_t len;
        const char *result;
    };
    // Position -1 means the end. Position 6 lies past the end of the five characters and leaves
    // the text alone, as do a length of 0 and a null text, even one given with length 3.
    const Case cases[] = {
        {0, "XY", -1, "XYhello"},  {2, "XY", -1, "heXYllo"}, {5, "XY", -1, "helloXY"},
        {-1, "XY", -1, "helloXY"}, {6, "XY", -1, "hello"},   {2, "XY", 1, "heXllo"},
        {2, "XY", 0, "hello"},     {2, nullptr, 3, "hello"}, {2, "", -1, "hello"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " " << (c.val ? c.val : "(null)"));
        Str s(xoq_string_new("hello"));
        xoq_string_insert_len(s.get(), c.pos, c.val, c.len);
        EXPECT_EQ(bytes(s.get()), c.result);
    }
    // The text goes from "ab" to "a\0b", "<a\0b", "<a\0bx\0y" and at last "[<a\0bx\0y", which is 8
    // bytes with both NULs counted.
    Str n(xoq_string_new("ab"));
    xoq_string_insert_c(n.get(), 1, '\0');
    xoq_string_prepend_c(n.get(), '<');
    xoq_string_append_len(n.get(), "x\0y", 3);
    xoq_string_prepend(n.get(), "[");
    EXPECT_EQ(bytes(n.get()), std::string("[<a\0bx\0y", 8));
}

TEST(String, InsertingItsOwnTextEqualsInsertingACopy)
{
    // Every source range of the text itself, at every position: the buffer grows on the way, so
    // the source moves too.
    const std::string base = "abcdefg";
    for (size_t from = 0; from <= base.size(); from++) {
        for (size_t len = 0; from + len <= base.size(); len++) {
            // When the position falls inside the source range, moving the tail splits the source
            // in two. Taking "bcd" (from 1, length 3) to position 2 must give "ab" + "bcd" +
            // "cdefg".
            for (size_t pos = 0; pos <= base.size(); pos++) {
                Str s(xoq_string_new(base.c_str()));
                std::string expected = base;
                // substr makes a separate copy first, so the expected text cannot suffer from the
                // overlap that is being tested.
                expected.insert(pos, base.substr(from, len));
                xoq_string_insert_len(s.get(), (ssize_t)pos, s->str + from, (ssize_t)len);
                ASSERT_EQ(bytes(s.get()), expected)
                    << "from " << from << " len " << len << " at " << pos;
            }
        }
    }
}

TEST(String, OverwriteExtendsOnlyPastTheEnd)
{
    struct Case {
        ssize_t pos;
        const char *val;
        const char *result;
    };
    // "LOWORLD" at 3 replaces the last two characters and adds five, for a length of 3 + 7 = 10.
    // Position -1 appends, and 6 is out of range and changes nothing.
    const Case cases[] = {
        {0, "HE", "HEllo"},    {3, "LOWORLD", "helLOWORLD"},
        {5, "!", "hello!"},    {-1, "!", "hello!"},
        {6, "!", "hello"},     {1, "", "hello"},
        {1, nullptr, "hello"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pos);
        Str s(xoq_string_new("hello"));
        xoq_string_overwrite(s.get(), c.pos, c.val);
        EXPECT_EQ(bytes(s.get()), c.result);
    }
    // Source and target overlap here. A plain forward byte copy would read bytes it had just
    // written and give "abababab"; the right result is the old six characters placed after "ab".
    Str self(xoq_string_new("abcdef"));
    xoq_string_overwrite_len(self.get(), 2, self->str, 6);
    EXPECT_EQ(bytes(self.get()), "ababcdef");
}

TEST(String, EraseChangesNothingOutOfRange)
{
    struct Case {
        ssize_t pos;
        ssize_t len;
        const char *result;
    };
    // Length -1 erases to the end. A range that runs over the end is refused, not shortened: 3 + 3
    // is 6, past length 5, so "hello" stays. Unlike in insert and overwrite, position -1 is out of
    // range here, while position 5 is valid and has nothing to erase.
    const Case cases[] = {
        {0, 2, "llo"},   {1, -1, "h"},     {2, 3, "he"},    {5, 0, "hello"}, {5, -1, "hello"},
        {3, 3, "hello"}, {-1, 1, "hello"}, {6, 0, "hello"}, {0, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " " << c.len);
        Str s(xoq_string_new("hello"));
        xoq_string_erase(s.get(), c.pos, c.len);
        EXPECT_EQ(bytes(s.get()), c.result);
    }
}

TEST(String, TruncateSetSizeAndAssign)
{
    Str s(xoq_string_new("hello"));
    // Truncating to more than the current length does not extend the text.
    xoq_string_truncate(s.get(), 10);
    EXPECT_EQ(bytes(s.get()), "hello");
    xoq_string_truncate(s.get(), 2);
    EXPECT_EQ(bytes(s.get()), "he");
    xoq_string_set_size(s.get(), 40);
    EXPECT_EQ(s->len, 40u);
    EXPECT_GE(s->allocated, 41u);
    // Only the first two bytes are compared, since growing by set_size promises here just that the
    // old text is kept, not what the added bytes hold.
    EXPECT_EQ(std::string(s->str, 2), "he");
    xoq_string_set_size(s.get(), 1);
    EXPECT_EQ(bytes(s.get()), "h");

    xoq_string_assign(s.get(), "replaced");
    EXPECT_EQ(bytes(s.get()), "replaced");
    // Assigning the string to itself must not clear the buffer before the text has been read.
    xoq_string_assign(s.get(), s->str);
    EXPECT_EQ(bytes(s.get()), "replaced");
    // A text inside its own buffer is copied like any other text.
    xoq_string_assign(s.get(), s->str + 2);
    EXPECT_EQ(bytes(s.get()), "placed");
}

TEST(String, PrintfAppendsAndReplaces)
{
    Str s(xoq_string_new("n="));
    xoq_string_append_printf(s.get(), "%d/%s", 42, "x");
    EXPECT_EQ(bytes(s.get()), "n=42/x");
    std::string big(5000, 'q');
    xoq_string_append_printf(s.get(), "%s", big.c_str());
    EXPECT_EQ(bytes(s.get()), "n=42/x" + big);
    xoq_string_printf(s.get(), "[%03u]", 7u);
    EXPECT_EQ(bytes(s.get()), "[007]");
    // The %c with 0 writes a NUL into the middle, so the new length must come from the formatter's
    // count and not from strlen: 5 + 2 = 7.
    xoq_string_append_printf(s.get(), "%c%c", 0, 'z');
    EXPECT_EQ(bytes(s.get()), std::string("[007]\0z", 7));

    // Arguments may be the string's own text, even when the append makes the buffer move.
    Str self(xoq_string_new("abcdefg"));
    // The result has 7 + 1 + 7 + 1 + 7 = 23 characters, so the old text must be formatted before
    // its buffer is given up or overwritten.
    xoq_string_append_printf(self.get(), "-%s-%s", self->str, self->str);
    EXPECT_EQ(bytes(self.get()), "abcdefg-abcdefg-abcdefg");
}

TEST(String, CodePointsAsUtf8)
{
    struct Case {
        uint32_t code_point;
        const char *hex;
    };
    // The rows sit on both sides of the points where the encoding gets longer, such as 0x7FF with
    // two bytes and 0x800 with three. Surrogates are encoded like other values, and values above
    // 0x10FFFF go on into the old five- and six-byte forms up to 0x7FFFFFFF.
    const Case cases[] = {
        {0x41, "41"},
        {0x7F, "7f"},
        {0x80, "c280"},
        {0x7FF, "dfbf"},
        {0x800, "e0a080"},
        {0x20AC, "e282ac"},
        {0xD800, "eda080"},
        {0xFFFF, "efbfbf"},
        {0x10000, "f0908080"},
        {0x10FFFF, "f48fbfbf"},
        {0x1FFFFF, "f7bfbfbf"},
        {0x200000, "f888808080"},
        {0x3FFFFFF, "fbbfbfbfbf"},
        {0x4000000, "fc8480808080"},
        {0x7FFFFFFF, "fdbfbfbfbfbf"},
    };
    for (const Case &c : cases) {
        Str s(xoq_string_new(""));
        xoq_string_append_unichar(s.get(), c.code_point);
        EXPECT_EQ(hex(bytes(s.get())), c.hex) << std::hex << c.code_point;
    }
    Str mixed(xoq_string_new("ab"));
    xoq_string_prepend_unichar(mixed.get(), 0xE9);
    // Positions count bytes, not characters: 0xE9 takes two bytes and 'a' one, so 3 lies between
    // 'a' and 'b'.
    xoq_string_insert_unichar(mixed.get(), 3, 0x20AC);
    EXPECT_EQ(hex(bytes(mixed.get())), "c3a961e282ac62");
}

TEST(String, HashTakesBytesAsSigned)
{
    struct Case {
        std::string bytes;
        uint32_t hash;
    };
    std::string all;
    for (int i = 0; i < 256; i++) {
        all += (char)i;
    }
    // The short rows follow h = h * 31 + byte from 0, in 32 bits. "a\0b" gives 97 * 961 + 0 + 98 =
    // 93315 = 0x16c83, so the NUL takes part, and "\xff" counts as -1 and gives 0xffffffff.
    const Case cases[] = {
        {"", 0x0},
        {"\xff", 0xffffffff},
        {"hello", 0x5e918d2},
        {std::string("a\0b", 3), 0x16c83},
        {all, 0xe9f70080},
    };
    for (const Case &c : cases) {
        Str s(xoq_string_new_len(c.bytes.data(), (ssize_t)c.bytes.size()));
        EXPECT_EQ(xoq_string_hash(s.get()), c.hash) << hex(c.bytes);
    }
}

TEST(String, EqualCaseAndFree)
{
    Str a(xoq_string_new_len("Ab\0c", 4));
    Str b(xoq_string_new_len("Ab\0c", 4));
    // This text matches the other two up to their NUL, so a comparison that stopped there would
    // wrongly call them equal.
    Str c(xoq_string_new("Ab"));
    EXPECT_EQ(xoq_string_equal(a.get(), b.get()), 1);
    EXPECT_EQ(xoq_string_equal(a.get(), c.get()), 0);
    EXPECT_EQ(xoq_string_equal(a.get(), nullptr), 0);
    xoq_string_up(a.get());
    EXPECT_EQ(bytes(a.get()), std::string("AB\0C", 4));
    xoq_string_down(a.get());
    EXPECT_EQ(bytes(a.get()), std::string("ab\0c", 4));

    // With 0 only the struct is released; the text is returned, and the caller must release it
    // with free().
    char *kept = xoq_string_free(xoq_string_new("kept"), 0);
    EXPECT_STREQ(kept, "kept");
    free(kept);
    EXPECT_EQ(xoq_string_free(xoq_string_new("gone"), 1), nullptr);
    EXPECT_EQ(xoq_string_free(nullptr, 1), nullptr);
}

} // namespace
