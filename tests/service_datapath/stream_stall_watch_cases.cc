// The watch that tells a stream which brings frames but delivers none.
#include <gtest/gtest.h>

#include <vector>

#include "xoq_stream_stall_watch.h"

#include "stepped_clock.h"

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
