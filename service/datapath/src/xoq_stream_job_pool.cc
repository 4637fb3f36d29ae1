#include "xoq_stream_job_pool.h"

#include <utility>

XoqStreamJobPool::Job XoqStreamJobPool::take()
{
    if (m_spare.empty()) {
        return Job();
    }
    Job job = std::move(m_spare.back());
    m_spare.pop_back();
    return job;
}

void XoqStreamJobPool::giveBack(std::vector<Job> &jobs)
{
    for (Job &job : jobs) {
        if (m_spare.size() >= kKeptJobs) {
            break;
        }
        if (job.in.capacity() > kKeptCapacity || job.out.capacity() > kKeptCapacity) {
            continue;
        }
        job.in.clear();
        job.out.clear();
        job.outSize = 0;
        job.type = 0;
        m_spare.push_back(std::move(job));
    }
    jobs.clear();
}
