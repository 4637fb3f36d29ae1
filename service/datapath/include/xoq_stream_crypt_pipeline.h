#ifndef XOQ_STREAM_CRYPT_PIPELINE_H
#define XOQ_STREAM_CRYPT_PIPELINE_H

#include <QObject>

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "xoq_stream_crypt_thread.h"
#include "xoq_stream_job_pool.h"

class XoqKey;

// The stream's cipher work both ways, on the owner's event-loop thread. A packet or frame with
// nothing ahead of it is sealed or opened at once, which spares it the two thread wake-ups of a
// hand-off; a burst goes to a cipher thread of its own for each way, so the event loop goes on
// reading and writing meanwhile. Either way the results leave in the order their jobs came in:
// sealed frames through the write end, opened payloads through the deliver end.
class XoqStreamCryptPipeline : public QObject {
    Q_OBJECT
  public:
    using Job = XoqStreamCryptThread::Job;
    // Frames read at once up to this many payload bytes are opened here when the opening thread
    // has nothing queued: a packet or two of an interactive flow.
    static constexpr size_t kInlineOpenBytes = 4 * 1024;

    struct Ends {
        // Sealed frames in their order, each with its header, so that a run of them can leave in
        // one call; their bytes are valid only during the call.
        std::function<void(const iovec *frames, size_t count)> write;
        // Whether frames written before still wait downstream (the socket's buffer). They mark a
        // turn of the event loop: the rest of a burst goes behind its first packet.
        std::function<bool()> writeWaits;
        // One opened payload, size 0 when it could not be decrypted; valid only during the call.
        std::function<void(const uint8_t *plain, size_t size)> deliver;
        // The opening thread's results were delivered: the owner may read on.
        std::function<void()> openedDrained;
    };
    // How many packets each way were sealed or opened here and how many went through the
    // cipher threads.
    struct Paths {
        uint64_t sealedInline = 0;
        uint64_t sealedHandedOff = 0;
        uint64_t openedInline = 0;
        uint64_t openedHandedOff = 0;
    };

    explicit XoqStreamCryptPipeline(Ends ends);
    ~XoqStreamCryptPipeline() override;

    // Drops whatever waits under the key before and takes a copy of the new one (null: none;
    // nothing is sealed or opened here then, and the threads' jobs fail).
    void rekey(const XoqKey *key);
    // An empty job whose buffers an earlier one left.
    Job job() { return m_jobPool.take(); }
    // The same for a job of several payloads, with buffers the size of a socket read.
    Job readJob() { return m_jobPool.takeRead(); }
    // The job's in holds a channel packet and its type the frame type.
    void seal(Job job);
    // Opens the frames' payloads (the vector is emptied), a job's parts in their order; true
    // when they were delivered before the return, false when the opening thread has them.
    bool open(std::vector<Job> &frames);
    // Seals whatever waits and writes it, the threads' work included, before the return.
    void flushSeals();
    // The packets taken that are not yet written, in their input bytes.
    size_t unsealedBytes() const;
    // The frames handed to the opening thread and not yet delivered, in their input bytes.
    size_t unopenedBytes() const { return m_opener->pendingBytes(); }
    Paths paths() const { return m_paths; }
#ifdef XOQ_TEST_SEAMS
    XoqStreamCryptThread *openingThread() const;
#endif

  private:
    bool sealsInline() const;
    bool opensInline(const std::vector<Job> &frames) const;
    struct Payloads {
        size_t count = 0;
        size_t bytes = 0;
    };
    static Payloads payloadsOf(const std::vector<Job> &frames);
    void submitSeals();
    void sealedReady();
    void openedReady();
    void writeSealed(std::vector<Job> &sealed);
    void deliverOpened(std::vector<Job> &opened);

    Ends m_ends;
    XoqStreamJobPool m_jobPool;
    // The stream key for the packets sealed and opened on this thread.
    std::unique_ptr<XoqKey> m_key;
    std::vector<Job> m_inlineRun;
    std::vector<iovec> m_writeRun;
    int m_delivering = 0;
    Paths m_paths;
    // Packets taken in this turn of the event loop, handed to the sealing thread together.
    std::vector<Job> m_sealBatch;
    size_t m_sealBatchBytes = 0;
    // Last, so that they stop before anything they report to goes.
    std::unique_ptr<XoqStreamCryptThread> m_sealer;
    std::unique_ptr<XoqStreamCryptThread> m_opener;
};

#endif
