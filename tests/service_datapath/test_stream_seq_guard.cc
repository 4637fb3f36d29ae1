// The replay guard's 32-bit serial-number order. The stall watch's cases are built into this
// program too (stream_stall_watch_cases.cc).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "xoq_stream_seq_guard.h"

namespace {

struct Step {
    uint64_t id;
    bool taken;
};

struct GuardRow {
    const char *name;
    std::vector<Step> steps;
};

} // namespace

// Each row is one connection. The verdicts are worked out by hand from the serial-number rule
// (ahead by 1 to 2^16 modulo 2^32 is new; ahead by more is refused and leaves the guard where it
// was; behind, or ahead by 2^31 or more, is a copy), not from the guard.
TEST(StreamSeqGuard, IdsCompareAsSerialNumbersOf32Bits)
{
    const std::vector<GuardRow> rows = {
        {"in order, copies and an older one",
         {{0, true}, {1, true}, {1, false}, {0, false}, {2, true}, {5, true}, {3, false}}},
        {"any first id is taken", {{0x12345678, true}, {0x12345679, true}}},
        {"the 32-bit wrap, zero-extended",
         {{0xfffffffe, true}, {0xffffffff, true}, {0, true}, {1, true}, {0xffffffff, false}}},
        {"the 32-bit wrap of a node counting in 64 bits",
         {{0xffffffff, true}, {0x100000000, true}, {0x100000001, true}, {0xffffffff, false}}},
        {"the high word does not count",
         {{7, true}, {0xabcd000000000007, false}, {0xabcd000000000008, true}, {9, true}}},
        {"ahead by 2^16 is new, by 2^16+1 is not",
         {{10, true}, {10 + 0x10001ull, false}, {10 + 0x10000ull, true}, {11, false}}},
        {"ahead by 2^31-1 or by 2^31 is not new",
         {{10, true}, {10 + 0x7fffffffull, false}, {10 + 0x80000000ull, false}, {11, true}}},
        {"a gap across the wrap", {{0xfffffff0, true}, {0x10, true}, {0xfffffff8, false}}},
        {"a flipped bit 30 of the id leaves the guard, and the ids after it are taken",
         {{3, true}, {3 + 0x40000000ull, false}, {4, true}, {5, true}}},
        {"a flipped bit 31 of the id never counts as new",
         {{3, true}, {3 + 0x80000000ull, false}, {4, true}, {5, true}}},
        // Before the bound, these two took the guard past half the space, and the frames
        // recorded before them looked new again.
        {"bit 30 on one frame, bit 31 on the next, then replays",
         {{0, true},
          {1, true},
          {2, true},
          {3 + 0x40000000ull, false},
          {4 + 0x80000000ull, false},
          {0, false},
          {1, false},
          {2, false},
          {5, true}}},
        {"a flipped bit 15 is within the bound: the ids after it look old",
         {{3, true}, {3 + 0x8000ull, true}, {4, false}, {5, false}}},
    };
    for (const GuardRow &row : rows) {
        XoqStreamSeqGuard guard;
        guard.restart();
        uint64_t copies = 0;
        for (size_t i = 0; i < row.steps.size(); ++i) {
            const Step &s = row.steps[i];
            EXPECT_EQ(guard.isNew(s.id), s.taken) << row.name << ", step " << i;
            EXPECT_EQ(guard.admit(s.id), s.taken) << row.name << ", step " << i;
            copies += s.taken ? 0 : 1;
        }
        EXPECT_EQ(guard.dropped(), copies) << row.name;
    }
}

// The ids skipped before each one taken, by hand: what the stream reports as lost.
TEST(StreamSeqGuard, LostBeforeLastCountsTheGapOfEachIdTaken)
{
    struct Row {
        const char *name;
        std::vector<uint64_t> ids; // each one is taken
        std::vector<uint32_t> lost;
    };
    const std::vector<Row> rows = {
        {"in order from 0", {0, 1, 2}, {0, 0, 0}},
        {"gaps", {0, 3, 4, 0x10004}, {0, 2, 0, 0xffff}},
        {"the first id counts the ids below it", {5, 6}, {5, 0}},
        {"a first id beyond the bound counts nothing", {0x10001, 0x10002}, {0, 0}},
        {"across the wrap", {0xfffffffe, 1}, {0, 2}},
    };
    for (const Row &row : rows) {
        XoqStreamSeqGuard guard;
        for (size_t i = 0; i < row.ids.size(); ++i) {
            ASSERT_TRUE(guard.admit(row.ids[i])) << row.name << ", step " << i;
            EXPECT_EQ(guard.lostBeforeLast(), row.lost[i]) << row.name << ", step " << i;
        }
    }
}

TEST(StreamSeqGuard, ANewConnectionTakesAnyFirstIdAgain)
{
    XoqStreamSeqGuard guard;
    ASSERT_TRUE(guard.admit(100));
    EXPECT_FALSE(guard.admit(50));
    guard.restart();
    EXPECT_EQ(guard.last(), -1);
    EXPECT_TRUE(guard.admit(50));
    EXPECT_EQ(guard.last(), 50);
}
