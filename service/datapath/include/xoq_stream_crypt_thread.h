#ifndef XOQ_STREAM_CRYPT_THREAD_H
#define XOQ_STREAM_CRYPT_THREAD_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "xoq_uninit_bytes.h"

class XoqKey;

// A thread of the stream's own that runs its cipher, so that the event loop only frames and
// moves bytes: jobs go in on the event-loop thread and come back in the order they went in. It
// works with a copy of the stream key that setKey takes, so a key the session replaces is never
// used under the thread. Finished jobs are handed over in runs: when no job is left or once a run
// holds kPublishBytes of input. The owner hears of them through the ready call, made on this
// thread once whenever results wait where none waited; it takes them all with takeResults. So a
// queue that is never empty costs the owner one wake-up per run, not one per job.
class XoqStreamCryptThread {
  public:
    using Bytes = XoqUninitBytes;
    // One payload of a job that holds several: its bytes at at in in, its result at at in out.
    struct Part {
        size_t at = 0;
        size_t size = 0;
        // 0 when the part failed.
        size_t outSize = 0;
    };
    struct Job {
        Bytes in;
        Bytes out;
        // The bytes of out that hold the result; 0 when the job failed.
        size_t outSize = 0;
        uint8_t type = 0;
        // Empty: in is one payload. Otherwise the payloads in holds among other bytes (a socket
        // read's frames among their headers), each with a result of its own.
        std::vector<Part> parts;
    };
    // Runs on this thread with the key copy over a run of count jobs (at most kWorkJobs, taken
    // from the queue at once, so that a cipher may work on them side by side); fills each job's
    // out and outSize.
    using Work = std::function<void(XoqKey &key, Job *jobs, size_t count)>;
    using Ready = std::function<void()>;
    // Small enough that the socket behind the sealing thread does not run dry while a run grows.
    static constexpr size_t kPublishBytes = 32 * 1024;
    static constexpr size_t kWorkJobs = 4;

    // name (at most 15 characters) tells the thread apart in a profile.
    XoqStreamCryptThread(const char *name, Work work, Ready ready);
    ~XoqStreamCryptThread();
    XoqStreamCryptThread(const XoqStreamCryptThread &) = delete;
    XoqStreamCryptThread &operator=(const XoqStreamCryptThread &) = delete;

    // Waits for the jobs being run, drops every job and result of the key before and copies the
    // new one (null: none; jobs then fail).
    void setKey(const XoqKey *key);
    // Takes every job of the batch (emptied), with one wake-up for all of them.
    void submit(std::vector<Job> &batch);
    // Waits until every job submitted so far has its result.
    void finish();
    // Every finished job, oldest first (out is replaced).
    void takeResults(std::vector<Job> &out);
    // The input bytes of the jobs not yet taken back.
    size_t pendingBytes() const;
#ifdef XOQ_TEST_SEAMS
    // While held no run starts: the jobs wait in the queue as behind a cipher slower than the
    // link, and the next run starts once released.
    void holdRuns(bool held);
#endif

  private:
    void run();
    // Under the lock: hands the run over and tells the owner when nothing waited for it.
    void publish(std::unique_lock<std::mutex> &lock, std::vector<Job> &finished);

    Work m_work;
    Ready m_ready;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::vector<Job> m_results;
    std::unique_ptr<XoqKey> m_key;
    size_t m_pendingBytes = 0;
    bool m_busy = false;
    bool m_stop = false;
    bool m_held = false;
    std::thread m_thread;
};

// Calls f(at, size, outSize) for each payload a job to be opened holds: its parts, or its in whole
// (at 0, with the job's outSize). The result of each lies at at in out, outSize bytes long.
template <typename Job, typename Visit> void xoqForEachPayload(Job &job, Visit &&f)
{
    if (job.parts.empty()) {
        f(size_t(0), job.in.size(), job.outSize);
        return;
    }
    for (auto &part : job.parts) {
        f(part.at, part.size, part.outSize);
    }
}

#endif
