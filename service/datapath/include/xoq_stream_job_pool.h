#ifndef XOQ_STREAM_JOB_POOL_H
#define XOQ_STREAM_JOB_POOL_H

#include <cstddef>
#include <vector>

#include "xoq_stream_crypt_thread.h"

// Cipher jobs the stream has finished with, kept for the next packets: a job's two buffers are
// allocated on the event-loop thread and on a cipher thread and would be freed on the other one,
// which costs every packet two allocations and two frees across threads' heaps. Reused, they keep
// their capacity, so the cipher threads and the event loop allocate nothing per packet once the
// pool has filled. Only jobs of ordinary packet sizes are kept, and a bounded number of them,
// so a burst of large frames leaves no memory behind. Used on the event-loop thread only.
class XoqStreamJobPool {
  public:
    using Job = XoqStreamCryptThread::Job;
    // A buffer above this is freed rather than kept: it held an unusually large frame.
    static constexpr size_t kKeptCapacity = 4096;
    static constexpr size_t kKeptJobs = 512;
    // Jobs of several payloads (a socket read's frames) are kept apart, fewer and larger: as
    // many as the stream has reads on their way at once.
    static constexpr size_t kKeptReadCapacity = 256 * 1024;
    static constexpr size_t kKeptReads = 4;

    // An empty job, with buffers of an earlier one where there is one.
    Job take();
    // The same from the jobs of several payloads.
    Job takeRead();
    // Takes the jobs back (emptied).
    void giveBack(std::vector<Job> &jobs);
    size_t size() const { return m_spare.size(); }

  private:
    static Job takeFrom(std::vector<Job> &spare);

    std::vector<Job> m_spare;
    std::vector<Job> m_spareReads;
};

#endif
