// Datums and TSD records against layouts written by hand, and the search for the TSD section of
// token datums whose sizes lie.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "c_log_capture.h"
#include "chain_test_util.h"
#include "xoq_chain_datum.h"

namespace {

using namespace chain_test;

// Checks the bytes xoq_chain_datum_new and xoq_chain_tsd_new write against records assembled by
// hand, then how xoq_chain_token_tsd_find walks a token. The token helpers join a 128-byte header,
// signature blocks and a TSD section, with a size field that may disagree with the real section.
// getLe reads little-endian fields back and is the counterpart of putLe.
uint64_t getLe(const Bytes &b, size_t at, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) {
        v |= static_cast<uint64_t>(b.at(at + i)) << (8 * i);
    }
    return v;
}

TEST(ChainDatum, NewWritesHeaderTimeAndData)
{
    const Bytes data = {'d', 'a', 't', 'u', 'm'};
    const uint64_t before = static_cast<uint64_t>(time(nullptr));
    HeapPtr<uint8_t> datum(xoq_chain_datum_new(0xBEEF, data.data(), data.size()));
    const uint64_t after = static_cast<uint64_t>(time(nullptr));
    ASSERT_TRUE(datum);
    const Bytes got = bytesOf(datum.get(), 16 + data.size());
    Bytes want(16, 0);
    putLe(want, 2, 0xBEEF, 2);
    putLe(want, 4, data.size(), 4);
    // The time cannot be known beforehand, so it is taken from the result here and then checked to
    // lie between the clock readings around the call.
    putLe(want, 8, getLe(got, 8, 8), 8);
    append(want, data);
    EXPECT_EQ(got, want);
    EXPECT_GE(getLe(got, 8, 8), before);
    EXPECT_LE(getLe(got, 8, 8), after);

    HeapPtr<uint8_t> empty(xoq_chain_datum_new(1, nullptr, 0));
    EXPECT_TRUE(empty);
    // Null data is fine with size 0 but refused once a size is claimed.
    EXPECT_EQ(xoq_chain_datum_new(1, nullptr, 3), nullptr);
}

TEST(ChainTsd, NewWritesTypeSizeAndData)
{
    const Bytes data = {1, 2, 3};
    HeapPtr<uint8_t> tsd(xoq_chain_tsd_new(0x0A0B, data.data(), data.size()));
    ASSERT_TRUE(tsd);
    // Type at 0, two zero bytes, size at 4, then the data from byte 8.
    Bytes want(8, 0);
    putLe(want, 0, 0x0A0B, 2);
    putLe(want, 4, 3, 4);
    append(want, data);
    EXPECT_EQ(bytesOf(tsd.get(), want.size()), want);
    EXPECT_EQ(xoq_chain_tsd_new(1, nullptr, 1), nullptr);
}

// A token datum: the 128-byte header (type, TSD size), the signature bytes, the TSD section.
Bytes token(uint16_t type, const Bytes &signs, const Bytes &tsd, uint64_t tsdField)
{
    Bytes t(128, 0);
    putLe(t, 0, type, 2);
    // The field is written apart from the real section, so a row can claim more TSD than the datum
    // holds.
    putLe(t, 20, tsdField, 8);
    append(t, signs);
    append(t, tsd);
    return t;
}

Bytes token(uint16_t type, const Bytes &signs, const Bytes &tsd)
{
    return token(type, signs, tsd, tsd.size());
}

// The section starts at the datum's end minus the TSD size, and the signature blocks from byte 128
// must end exactly there. One block of 24 bytes gives 152, and 32 more give 184.
TEST(ChainToken, TsdFindStepsOverSignaturesWithinTheDatum)
{
    const Bytes tsd(20, 0x7D);
    const Bytes a = fakeSignBlock(0x0102, 4, 4, 0xAA); // 24 bytes
    Bytes two = a;
    append(two, fakeSignBlock(0x0003, 8, 8, 0xBB)); // 32 more
    Bytes wrap = a;
    Bytes w = fakeSignBlock(0x0102, 0, 0, 0xCC);
    w.resize(40, 0xCC);
    // The true sum is 2^32 + 40. Cut to 32 bits it would be 40, just the length of this block, and
    // the walk would seem to end right at the TSD section.
    putLe(w, 8, 0x80000000u + 24, 4); // 16 + S + P is 40 in 32 bits
    putLe(w, 12, 0x80000000u, 4);
    append(wrap, w);
    Bytes fragment = a;
    // Five bytes are too few for a 16-byte block header, so its size fields may not be read.
    append(fragment, Bytes(5, 0));

    const struct {
        const char *name;
        Bytes datum;
        long found; // offset of the result, -1 for NULL
        const char *message;
    } rows[] = {
        {"shorter than the header", Bytes(127, 0), -1, "Token size smaller then header"},
        {"type 1", token(1, {}, tsd), -1, nullptr},
        {"type 4", token(4, a, tsd), -1, nullptr},
        {"no signatures", token(2, {}, tsd), 128, "No signatures at all"},
        {"no signatures, no TSD", token(3, {}, {}), 128, "No signatures at all"},
        {"one signature", token(2, a, tsd), 152, nullptr},
        {"two signatures", token(3, two, tsd), 184, nullptr},
        {"TSD size one past the header", token(2, {}, tsd, tsd.size() + 1), -1,
         "TSD size 21 overlaps with header, corrupted data"},
        {"TSD size of 64 bits", token(2, {}, tsd, ~0ull), -1, "overlaps with header"},
        {"signature size 0", token(2, fakeSignBlock(0x0102, 0, 8, 0), tsd), -1,
         "Corrupted signature, 0 size"},
        {"signature into the TSD", token(2, Bytes(a.begin(), a.end() - 1), tsd), -1,
         "Signatures overlaps with TSD section, corrupted data"},
        {"sizes wrapping in 32 bits", token(2, wrap, tsd), -1, "Signatures overlaps with TSD"},
        {"header fragment before the TSD", token(2, fragment, tsd), -1,
         "Signatures overlaps with TSD"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        xoq_test::CLogCapture log;
        auto heap = heapCopy<uint8_t>(row.datum);
        const uint8_t *got = xoq_chain_token_tsd_find(heap.get(), row.datum.size());
        if (row.found < 0) {
            EXPECT_EQ(got, nullptr);
        } else {
            // Without a TSD section, offset 128 is the end of the datum: a valid pointer, but with
            // nothing to read behind it.
            EXPECT_EQ(got, heap.get() + row.found);
        }
        if (row.message) {
            EXPECT_TRUE(log.contains(row.message)) << log.text();
        }
    }
    EXPECT_EQ(xoq_chain_token_tsd_find(nullptr, 200), nullptr);
}

} // namespace
