// The watch that tells a stream which carries nothing while bytes wait to go.
#include <gtest/gtest.h>

#include <vector>

#include "xoq_stream_progress_watch.h"

namespace {

using Sample = XoqStreamProgressWatch::Sample;

struct ProgressRow {
    const char *name;
    // Each sample: whether bytes wait, the bytes acknowledged so far, the time.
    std::vector<Sample> samples;
    // The samples that find the stream stalled.
    std::vector<size_t> stalledAt;
};

constexpr qint64 kBound = XoqStreamProgressWatch::kStalledAfterMs;

} // namespace

TEST(StreamProgressWatch, StalledOnlyWhileBytesWaitWithNoneAcknowledgedForTheBound)
{
    const std::vector<ProgressRow> rows = {
        {"an idle stream, however long", {{false, 10, 0}, {false, 10, kBound * 10}}, {}},
        {"bytes acknowledged at every look",
         {{true, 10, 0}, {true, 20, kBound}, {true, 30, 2 * kBound}, {true, 40, 3 * kBound}},
         {}},
        {"nothing acknowledged for just under the bound",
         {{true, 10, 0}, {true, 10, kBound - 1}},
         {}},
        {"nothing acknowledged for the bound", {{true, 10, 0}, {true, 10, kBound}}, {1}},
        // Waiting counts from the first look that saw the bytes, not from the last progress.
        {"bytes after a long idle",
         {{false, 10, 0}, {true, 10, kBound}, {true, 10, 2 * kBound - 1}},
         {}},
        {"one acknowledgement starts the count again",
         {{true, 10, 0},
          {true, 10, kBound - 1},
          {true, 11, kBound},
          {true, 11, 2 * kBound - 1},
          {true, 11, 2 * kBound}},
         {4}},
        {"a stall is told once, then after as long again",
         {{true, 10, 0},
          {true, 10, kBound},
          {true, 10, kBound + 1},
          {true, 10, 2 * kBound},
          {true, 10, 2 * kBound + 1}},
         {1, 4}},
        {"the queue emptied between two looks",
         {{true, 10, 0}, {false, 10, kBound}, {true, 10, kBound + 1}},
         {}},
    };
    for (const ProgressRow &row : rows) {
        XoqStreamProgressWatch watch;
        std::vector<size_t> stalledAt;
        for (size_t i = 0; i < row.samples.size(); ++i) {
            if (watch.stalled(row.samples[i])) {
                stalledAt.push_back(i);
            }
        }
        EXPECT_EQ(stalledAt, row.stalledAt) << row.name;
    }
}

TEST(StreamProgressWatch, ANewConnectionForgetsTheOldOnesCount)
{
    XoqStreamProgressWatch watch;
    EXPECT_FALSE(watch.stalled({true, 500, 0}));
    watch.reset();
    // The new connection's count starts low: that is progress of its own, not a stall.
    EXPECT_FALSE(watch.stalled({true, 0, kBound}));
    EXPECT_FALSE(watch.stalled({true, 0, 2 * kBound - 1}));
    EXPECT_TRUE(watch.stalled({true, 0, 2 * kBound}));
}
