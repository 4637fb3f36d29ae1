// The stream's spare cipher jobs: reused with their buffers, and bounded, so that a burst of
// large frames or a long queue leaves no memory behind once it is over.
#include <gtest/gtest.h>

#include "xoq_stream_job_pool.h"

namespace {

using Job = XoqStreamJobPool::Job;

std::vector<Job> jobsOf(size_t count, size_t bytes)
{
    std::vector<Job> jobs(count);
    for (Job &job : jobs) {
        job.in.assign(bytes, 0x5a);
        job.out.assign(bytes + 45, 0xa5);
        job.outSize = bytes + 45;
        job.type = 0x11;
    }
    return jobs;
}

} // namespace

TEST(StreamJobPool, AJobComesBackEmptyWithItsBuffers)
{
    XoqStreamJobPool pool;
    std::vector<Job> done = jobsOf(1, 1400);
    const uint8_t *buffer = done[0].out.data();
    pool.giveBack(done);
    EXPECT_TRUE(done.empty());
    Job job = pool.take();
    EXPECT_TRUE(job.in.empty());
    EXPECT_TRUE(job.out.empty());
    EXPECT_EQ(job.outSize, 0u);
    EXPECT_EQ(job.type, 0);
    job.out.resize(1400 + 45);
    EXPECT_EQ(job.out.data(), buffer) << "the buffer was not reused";
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_TRUE(pool.take().in.empty()) << "an empty pool makes a new job";
}

TEST(StreamJobPool, LargeFramesAndLongQueuesAreNotKept)
{
    XoqStreamJobPool pool;
    std::vector<Job> large = jobsOf(64, 65000);
    pool.giveBack(large);
    EXPECT_EQ(pool.size(), 0u);
    std::vector<Job> many = jobsOf(XoqStreamJobPool::kKeptJobs + 100, 1400);
    pool.giveBack(many);
    EXPECT_TRUE(many.empty());
    EXPECT_EQ(pool.size(), XoqStreamJobPool::kKeptJobs);
}

// A socket read's job holds many frames in buffers the size of the read: it comes back with its
// parts gone, is never handed out for a single packet, and only a few of them are kept.
TEST(StreamJobPool, ReadsAreKeptApartAndFewer)
{
    XoqStreamJobPool pool;
    std::vector<Job> reads = jobsOf(XoqStreamJobPool::kKeptReads + 3, 65535);
    for (Job &read : reads) {
        read.parts = {{37, 1400, 1380}, {1474, 1400, 1380}};
    }
    const uint8_t *buffer = reads[0].in.data();
    std::vector<Job> huge = jobsOf(1, XoqStreamJobPool::kKeptReadCapacity + 1);
    huge[0].parts = {{37, 1400, 1380}};
    pool.giveBack(huge);
    pool.giveBack(reads);
    EXPECT_EQ(pool.size(), 0u) << "a read was kept for single packets";
    EXPECT_EQ(pool.take().in.capacity(), 0u);
    bool reused = false;
    for (size_t i = 0; i < XoqStreamJobPool::kKeptReads; ++i) {
        Job read = pool.takeRead();
        EXPECT_TRUE(read.parts.empty());
        EXPECT_TRUE(read.in.empty());
        EXPECT_GE(read.in.capacity(), 65535u);
        EXPECT_LE(read.in.capacity(), XoqStreamJobPool::kKeptReadCapacity);
        reused = reused || read.in.data() == buffer;
    }
    EXPECT_TRUE(reused) << "no read's buffer came back";
    EXPECT_EQ(pool.takeRead().in.capacity(), 0u) << "more reads kept than the bound";
}
