/*
 * Works through jobs on one thread of its own and returns them in the order they were submitted.
 * submit queues them, run takes up to kWorkJobs at a time and works on them without the lock,
 * publish adds them to the results, and takeResults collects those. m_lock guards the queue,
 * results, key, byte count and flags; m_wake rouses the worker, and m_idle tells finish and setKey
 * that it rests.
 */
#include "xoq_stream_crypt_thread.h"

#include <iterator>

#include <pthread.h>

#include "xoq_key.h"

XoqStreamCryptThread::XoqStreamCryptThread(const char *name, Work work, Ready ready)
    : m_work(std::move(work)), m_ready(std::move(ready)), m_thread([this] { run(); })
{
    // Linux takes at most 15 characters here; a longer name is refused and the thread keeps the
    // one it had.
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
}

void XoqStreamCryptThread::setKey(const XoqKey *key)
{
    std::unique_ptr<XoqKey> copy = key ? std::make_unique<XoqKey>(*key) : nullptr;
    std::unique_lock<std::mutex> lock(m_lock);
    // Dropped before the wait, or the thread would take the next one each time it let go.
    m_jobs.clear();
    m_idle.wait(lock, [this] { return !m_busy; });
    // A run that ended during the wait has published results of the old key. They are dropped
    // here, so a ready call may find nothing to take.
    m_results.clear();
    m_pendingBytes = 0;
    m_key.swap(copy);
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
    // An empty queue is not enough, as the last run leaves it before it is worked on. The results
    // are then published but still have to be taken.
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void XoqStreamCryptThread::takeResults(std::vector<Job> &out)
{
    out.clear();
    std::lock_guard<std::mutex> lock(m_lock);
    out.swap(m_results);
    for (const Job &job : out) {
        // Subtracts what submit added, so the work must leave the size of in unchanged.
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
        // Stopping wins over jobs still queued, which are then never worked on.
        if (m_stop) {
            return;
        }
        while (!m_jobs.empty() && work.size() < kWorkJobs) {
            work.push_back(std::move(m_jobs.front()));
            m_jobs.pop_front();
        }
        // Busy until the run is handed over, so a new key never meets results of the old one.
        m_busy = true;
        // The pointer stays good without the lock, because setKey swaps the key only while m_busy
        // is false.
        XoqKey *key = m_key.get();
        lock.unlock();
        // With no key the jobs still go back, and their size of 0 marks them as failed.
        for (Job &job : work) {
            job.outSize = 0;
        }
        if (key) {
            m_work(*key, work.data(), work.size());
        }
        for (Job &job : work) {
            finishedBytes += job.in.size();
            finished.push_back(std::move(job));
        }
        work.clear();
        lock.lock();
        // Small runs gather until the queue is empty or enough input is done, so the owner is
        // woken less often. m_busy stays true meanwhile.
        if (m_jobs.empty() || finishedBytes >= kPublishBytes) {
            publish(lock, finished);
            finishedBytes = 0;
        }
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
    // Only results added to an empty list call m_ready; later ones are collected by the same
    // takeResults. The lock is let go so that the callback may call back into this object.
    if (first) {
        lock.unlock();
        m_ready();
        lock.lock();
    }
}
