#ifndef XOQ_TUN_HANDOFF_H
#define XOQ_TUN_HANDOFF_H

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "xoq_vpn_packet.h"

// The packets the tunnel thread read from the device on their way to the event-loop thread, and
// the gate that keeps what waits to be sent bounded. The reader puts whole batches in and wakes
// the consumer only when the queue was empty. The gate counts the queued bytes and the stream's
// unsent bytes together: while they reach the limit the reader leaves the device alone (the
// kernel's queue before it drops, and the flows slow down), and the consumer wakes it through
// resumeFd() once they fall below. (Which thread reads the device is the reader's token,
// XoqTunReader.)
//
// The stream is one queue in order for every flow, so this is the one place where a packet of a
// flow with nothing queued (a ping, an acknowledgement of a flow the other way) can pass a bulk
// flow's backlog. The consumer is handed no more than the release share of the limit less what
// the stream holds unsent, and it is handed the packets flow by flow in turn (a deficit round
// robin over the flows' addresses and ports), each flow's in the order they came; a flow that had
// nothing queued goes first.
class XoqTunHandoff {
  public:
    using Batch = std::vector<std::unique_ptr<Xoq::Stream::Packet>>;
    // About 1.3 ms at 800 Mbit/s beside the socket's own 64 KiB: enough that the stream never
    // runs dry between two wake-ups, and every byte more is waiting time for each packet behind.
    static constexpr size_t kDefaultLimit = 128 * 1024;
    // Flows told apart; flows that share a bucket share its order.
    static constexpr size_t kFlowBuckets = 64;
    // Bytes a flow is handed in its turn: one full-size packet.
    static constexpr long kQuantum = 1514;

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
    // Readable once the gate opens for a reader that waits on it, or after wake().
    int resumeFd() const { return m_resumeFd; }
    // Makes resumeFd() readable whatever the gate says: the reads were handed to the thread.
    void wake();

    // Consumer side. Takes the queued packets that fit the release share (out is replaced), flow by
    // flow in turn, and their IP byte count; the gate goes on counting them until the next
    // setUnsent.
    size_t take(Batch &out);
    // Packets wait that take() would hand over now.
    bool takeable() const;
    // The stream is handed at most this much unsent: half the limit, so that the other half waits
    // here, where flows take turns, and not in the stream, where they cannot.
    size_t releaseLimit() const { return m_limit.load() / 2; }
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
    struct Flow {
        std::deque<std::unique_ptr<Xoq::Stream::Packet>> packets;
        long deficit = 0;
    };
    // Opens the gate for a reader that waits on it.
    void resumeIfOpen();
    // Under the lock.
    void queue(std::unique_ptr<Xoq::Stream::Packet> pkt);
    size_t room() const;

    mutable std::mutex m_lock;
    std::array<Flow, kFlowBuckets> m_flows;
    // The buckets with packets, in their turns' order.
    std::deque<uint8_t> m_active;
    std::atomic<size_t> m_queued{0};
    std::atomic<size_t> m_inTransit{0};
    std::atomic<size_t> m_unsent{0};
    std::atomic<size_t> m_limit{kDefaultLimit};
    std::atomic<bool> m_blocked{false};
    int m_resumeFd;
};

#endif
