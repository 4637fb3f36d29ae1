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
