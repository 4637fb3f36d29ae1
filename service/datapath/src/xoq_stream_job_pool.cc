/*
 * Keeps used jobs so that their buffers can serve again. giveBack sorts them into two lists, jobs
 * with parts and jobs without, from which takeRead and take draw; an empty list yields a new job.
 */
#include "xoq_stream_job_pool.h"

#include <utility>

XoqStreamJobPool::Job XoqStreamJobPool::takeFrom(std::vector<Job> &spare)
{
    if (spare.empty()) {
        return Job();
    }
    Job job = std::move(spare.back());
    spare.pop_back();
    return job;
}

XoqStreamJobPool::Job XoqStreamJobPool::take()
{
    return takeFrom(m_spare);
}

XoqStreamJobPool::Job XoqStreamJobPool::takeRead()
{
    return takeFrom(m_spareReads);
}

void XoqStreamJobPool::giveBack(std::vector<Job> &jobs)
{
    for (Job &job : jobs) {
        const bool read = !job.parts.empty();
        std::vector<Job> &spare = read ? m_spareReads : m_spare;
        const size_t capacity = read ? kKeptReadCapacity : kKeptCapacity;
        // A job over the list's limit, or with an overgrown buffer, is freed by the clear below,
        // which bounds the memory kept.
        if (spare.size() >= (read ? kKeptReads : kKeptJobs) || job.in.capacity() > capacity ||
            job.out.capacity() > capacity) {
            continue;
        }
        job.in.clear();
        job.out.clear();
        job.parts.clear();
        job.outSize = 0;
        job.type = 0;
        spare.push_back(std::move(job));
    }
    jobs.clear();
}
