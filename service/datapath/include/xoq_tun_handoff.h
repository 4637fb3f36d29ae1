#ifndef XOQ_TUN_HANDOFF_H
#define XOQ_TUN_HANDOFF_H

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "xoq_vpn_packet.h"

// The packets the tunnel thread read from the device on their way to the event-loop thread, and
// the gate that keeps what waits to be sent bounded. The reader puts whole batches in and wakes
// the consumer only when the queue was empty; the consumer takes everything at once. The gate
// counts the queued bytes and the stream's unsent bytes together: while they reach the limit the
// reader leaves the device alone (the kernel's queue before it drops, and the flows slow down),
// and the consumer wakes it through resumeFd() once they fall below.
//
// It also says who reads the device. At idle the event-loop thread reads it itself, so that a
// packet wakes no thread but that one; under load it hands the reads to the reader thread, which
// gives them back once the device has been quiet a while. Each side changes the owner only while
// it holds the reads, so the two never read at once, and a reader that gives them back has put
// every batch it read before the consumer can see the change.
class XoqTunHandoff {
  public:
    using Batch = std::vector<std::unique_ptr<Xoq::Stream::Packet>>;
    // About 1.3 ms at 800 Mbit/s beside the socket's own 64 KiB: enough that the stream never
    // runs dry between two wake-ups, and every byte more is waiting time for each packet behind.
    static constexpr size_t kDefaultLimit = 128 * 1024;

    XoqTunHandoff();
    ~XoqTunHandoff();
    XoqTunHandoff(const XoqTunHandoff &) = delete;
    XoqTunHandoff &operator=(const XoqTunHandoff &) = delete;

    // Reader side. Appends the batch (emptied) of bytes IP bytes; true when the consumer has to
    // be woken (nothing was waiting for it before).
    bool put(Batch &batch, size_t bytes);
    // True while the queued and the unsent bytes together reach the limit.
    bool full() const;
    // Called by the reader before it waits on resumeFd(): false when the gate opened meanwhile,
    // so it must not wait. The eventfd is readable once the gate opens after a true answer.
    bool blockUntilResumed();
    // Reads the resume pulse back.
    void clearResume();
    // Readable once the gate opens for a reader that waits on it, or the reads are handed to it.
    int resumeFd() const { return m_resumeFd; }

    enum class Reader { Thread, EventLoop };
    Reader reader() const { return m_reader.load(std::memory_order_acquire); }
    // The reader thread gives the reads to the event loop: its batches are all in already.
    void handToEventLoop() { m_reader.store(Reader::EventLoop, std::memory_order_release); }
    // The event loop gives the reads to the reader thread and wakes it.
    void handToThread();
    // Before a start: the reader thread begins with the reads.
    void resetReader() { m_reader.store(Reader::Thread, std::memory_order_release); }

    // Consumer side. Takes every queued packet (out is replaced) and their IP byte count; the
    // gate goes on counting them until the next setUnsent.
    size_t take(Batch &out);
    // The stream's unsent bytes as seen on the event-loop thread, the packets taken since the
    // last call among them.
    void setUnsent(size_t bytes);
    void setLimit(size_t bytes);
    size_t limit() const { return m_limit.load(); }
    size_t queuedBytes() const { return m_queued.load(); }
    // Nothing is queued, on its way or unsent: the stream keeps up with the device.
    bool idle() const { return m_queued.load() + m_inTransit.load() + m_unsent.load() == 0; }
    // Drops everything queued; for a stop.
    void clear();

  private:
    // Opens the gate for a reader that waits on it.
    void resumeIfOpen();
    void pulse();

    mutable std::mutex m_lock;
    Batch m_packets;
    std::atomic<size_t> m_queued{0};
    std::atomic<size_t> m_inTransit{0};
    std::atomic<size_t> m_unsent{0};
    std::atomic<size_t> m_limit{kDefaultLimit};
    std::atomic<bool> m_blocked{false};
    std::atomic<Reader> m_reader{Reader::Thread};
    int m_resumeFd;
};

#endif
