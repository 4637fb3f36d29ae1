#include "xoq_stream_crypt_thread.h"

#include <algorithm>
#include <iterator>

#include <pthread.h>
#include <sched.h>

#include "xoq_key.h"

// One part of a long run, handed to a helper thread with a key copy of its own.
struct XoqStreamCryptThread::Helper {
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    std::unique_ptr<XoqKey> key;
    Job *jobs = nullptr;
    size_t count = 0; // jobs of the part; 0 when it has none
    bool stop = false;
    std::thread thread;
};

namespace {

void runGroups(const XoqStreamCryptThread::Work &work, XoqKey *key, XoqStreamCryptThread::Job *jobs,
               size_t count)
{
    if (!key) {
        return;
    }
    for (size_t at = 0; at < count; at += XoqStreamCryptThread::kWorkJobs) {
        work(*key, jobs + at, std::min(XoqStreamCryptThread::kWorkJobs, count - at));
    }
}

} // namespace

XoqStreamCryptThread::XoqStreamCryptThread(const char *name, Work work, Ready ready, int helpers)
    : m_work(std::move(work)), m_ready(std::move(ready))
{
    for (int i = 0; i < helpers; ++i) {
        m_helpers.push_back(std::make_unique<Helper>());
        Helper *h = m_helpers.back().get();
        h->thread = std::thread([this, h] { helperLoop(*h); });
        pthread_setname_np(h->thread.native_handle(), "xoq-crypt-help");
    }
    m_thread = std::thread([this] { run(); });
    pthread_setname_np(m_thread.native_handle(), name);
}

XoqStreamCryptThread::~XoqStreamCryptThread()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
    for (const std::unique_ptr<Helper> &h : m_helpers) {
        {
            std::lock_guard<std::mutex> lock(h->lock);
            h->stop = true;
        }
        h->wake.notify_one();
        h->thread.join();
    }
}

int XoqStreamCryptThread::defaultHelpers()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0) {
        return 0;
    }
    const int cpus = CPU_COUNT(&set);
    return cpus >= 6 ? 2 : cpus >= 4 ? 1 : 0;
}

void XoqStreamCryptThread::setKey(const XoqKey *key)
{
    std::unique_ptr<XoqKey> copy = key ? std::make_unique<XoqKey>(*key) : nullptr;
    std::unique_lock<std::mutex> lock(m_lock);
    // Dropped before the wait, or the thread would take the next one each time it let go.
    m_jobs.clear();
    m_idle.wait(lock, [this] { return !m_busy; });
    m_results.clear();
    m_pendingBytes = 0;
    m_key.swap(copy);
    // No run is on, so no helper holds a part: each takes its copy now.
    for (const std::unique_ptr<Helper> &h : m_helpers) {
        std::unique_ptr<XoqKey> mine = key ? std::make_unique<XoqKey>(*key) : nullptr;
        std::lock_guard<std::mutex> helperLock(h->lock);
        h->key.swap(mine);
    }
    lock.unlock();
    // The old key is wiped and freed outside the lock.
}

void XoqStreamCryptThread::submit(std::vector<Job> &batch)
{
    if (batch.empty()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Job &job : batch) {
            m_pendingBytes += job.in.size();
            m_jobs.push_back(std::move(job));
        }
    }
    batch.clear();
    m_wake.notify_one();
}

void XoqStreamCryptThread::finish()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void XoqStreamCryptThread::takeResults(std::vector<Job> &out)
{
    out.clear();
    std::lock_guard<std::mutex> lock(m_lock);
    out.swap(m_results);
    for (const Job &job : out) {
        m_pendingBytes -= job.in.size();
    }
}

size_t XoqStreamCryptThread::pendingBytes() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pendingBytes;
}

#ifdef XOQ_TEST_SEAMS
void XoqStreamCryptThread::holdRuns(bool held)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_held = held;
    }
    m_wake.notify_one();
}
#endif

void XoqStreamCryptThread::run()
{
    std::vector<Job> finished;
    std::vector<Job> work;
    size_t finishedBytes = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || (!m_jobs.empty() && !m_held); });
        if (m_stop) {
            return;
        }
        while (!m_jobs.empty() && work.size() < kWorkJobs * (1 + m_helpers.size())) {
            work.push_back(std::move(m_jobs.front()));
            m_jobs.pop_front();
        }
        // Busy until the run is handed over, so a new key never meets results of the old one.
        m_busy = true;
        XoqKey *key = m_key.get();
        lock.unlock();
        for (Job &job : work) {
            job.outSize = 0;
        }
        runSplit(key, work);
        for (Job &job : work) {
            finishedBytes += job.in.size();
            finished.push_back(std::move(job));
        }
        work.clear();
        lock.lock();
        if (m_jobs.empty() || finishedBytes >= kPublishBytes) {
            publish(lock, finished);
            finishedBytes = 0;
        }
    }
}

void XoqStreamCryptThread::runSplit(XoqKey *key, std::vector<Job> &work)
{
    size_t bytes = 0;
    for (const Job &job : work) {
        bytes += job.in.size();
    }
    // Small packets (a flood of datagrams) would cost a helper more to wake than it saves.
    const size_t groups = (work.size() + kWorkJobs - 1) / kWorkJobs;
    const size_t parts =
        std::min({groups, 1 + m_helpers.size(), std::max<size_t>(1, bytes / kHelperPartBytes)});
    if (parts <= 1 || !key) {
        runGroups(m_work, key, work.data(), work.size());
        return;
    }
    // Whole groups per part, the first part this thread's own.
    const size_t perPart = (groups + parts - 1) / parts * kWorkJobs;
    std::vector<Helper *> used;
    for (size_t at = perPart; at < work.size(); at += perPart) {
        Helper *h = m_helpers[used.size()].get();
        {
            std::lock_guard<std::mutex> lock(h->lock);
            h->jobs = work.data() + at;
            h->count = std::min(perPart, work.size() - at);
        }
        h->wake.notify_one();
        used.push_back(h);
    }
    runGroups(m_work, key, work.data(), std::min(perPart, work.size()));
    for (Helper *h : used) {
        std::unique_lock<std::mutex> lock(h->lock);
        h->done.wait(lock, [h] { return h->count == 0; });
    }
}

void XoqStreamCryptThread::helperLoop(Helper &h)
{
    std::unique_lock<std::mutex> lock(h.lock);
    for (;;) {
        h.wake.wait(lock, [&h] { return h.stop || h.count > 0; });
        if (h.stop) {
            return;
        }
        Job *jobs = h.jobs;
        const size_t count = h.count;
        XoqKey *key = h.key.get();
        lock.unlock();
        runGroups(m_work, key, jobs, count);
        lock.lock();
        h.count = 0;
        h.done.notify_one();
    }
}

void XoqStreamCryptThread::publish(std::unique_lock<std::mutex> &lock, std::vector<Job> &finished)
{
    const bool first = m_results.empty();
    m_results.insert(m_results.end(), std::make_move_iterator(finished.begin()),
                     std::make_move_iterator(finished.end()));
    finished.clear();
    m_busy = false;
    m_idle.notify_all();
    if (first) {
        lock.unlock();
        m_ready();
        lock.lock();
    }
}
