// The replay guard's 32-bit serial-number order, and the watch that tells a stream which brings
// frames but delivers none.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "xoq_stream_seq_guard.h"
#include "xoq_stream_stall_watch.h"

#include "stepped_clock.h"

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

namespace {

// One refusal (true) or one delivery (false), after a pause.
struct Event {
    unsigned pauseMs;
    bool refused;
};

struct StallRow {
    const char *name;
    std::vector<Event> events;
    int brokenAt; // index of the event that makes the stream broken, -1 for none
};

std::vector<Event> refusals(int count, unsigned pauseMs = 0)
{
    return std::vector<Event>(size_t(count), Event{pauseMs, true});
}

std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The product's own bounds: 8 refusals in a row and 2 s since the first of them.
TEST(StreamStallWatch, BrokenOnlyWhenRefusalsGoOnLongEnough)
{
    const unsigned past = unsigned(XoqStreamStallWatch::kBrokenAfterMs);
    const std::vector<StallRow> rows = {
        {"a burst of copies, however long, within the time", refusals(200), -1},
        {"the eighth just short of the time", refusals(7) + refusals(1, past - 1), -1},
        {"seven refusals spread wide", refusals(1) + refusals(6, past / 6 + 1), -1},
        {"the eighth after the time", refusals(7) + refusals(1, past), 7},
        {"after the time, the eighth refusal decides",
         refusals(1) + refusals(1, past) + refusals(6), 7},
        {"a delivery between starts the count again",
         refusals(7) + std::vector<Event>{{past, false}} + refusals(7) + refusals(1, past), 15},
    };
    for (const StallRow &row : rows) {
        SteppedClock now;
        XoqStreamStallWatch watch(&now);
        int brokenAt = -1;
        for (size_t i = 0; i < row.events.size(); ++i) {
            const Event &e = row.events[i];
            now.advance(e.pauseMs);
            if (!e.refused) {
                watch.reset();
            } else if (watch.refused()) {
                EXPECT_EQ(brokenAt, -1) << row.name << ": reported twice, at " << i;
                brokenAt = int(i);
            }
        }
        EXPECT_EQ(brokenAt, row.brokenAt) << row.name;
    }
}

// Nobody acted on the report: the stream is reported again after as long, not at every frame.
TEST(StreamStallWatch, AReportStartsTheCountAgain)
{
    SteppedClock now;
    XoqStreamStallWatch watch(&now);
    for (int i = 0; i < 7; ++i) {
        ASSERT_FALSE(watch.refused());
    }
    now.advance(XoqStreamStallWatch::kBrokenAfterMs);
    ASSERT_TRUE(watch.refused());
    EXPECT_EQ(watch.refusedInARow(), 0u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(watch.refused()) << i;
    }
    now.advance(XoqStreamStallWatch::kBrokenAfterMs);
    EXPECT_TRUE(watch.refused());
}
