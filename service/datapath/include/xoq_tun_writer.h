#ifndef XOQ_TUN_WRITER_H
#define XOQ_TUN_WRITER_H

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "xoq_tun_worker_abstract.h"
#include "xoq_vpn_packet.h"

// The node's packets on their way to the tunnel's device: a locked queue, and a writer thread
// that may write it (start). A write into a TUN carries the packet through the kernel's receive
// path up to its socket before it returns, which would otherwise be the event loop's time. The
// writer writes in the order queued, is woken once per batch (endBatch) and counts what the
// device took on its side; the owner takes the totals (takeTally) and reports them.
//
// Everything but the writer's loop runs on the owner's thread.
class XoqTunWriter {
  public:
    using QueuedWrite = XoqTunWorkerAbstract::QueuedWrite;
    // Writes one packet's IP bytes to the device; called on the writer thread (or on the owner's
    // for a lone packet, the writer waiting), never on both at once.
    using DeviceWrite = std::function<ssize_t(const uint8_t *ip, size_t size)>;
    // Called on the writer thread, the write lock held, when its totals should reach the owner:
    // the owner is to call takeTally on its own thread, soon, without waiting on the writer.
    using TallyPost = std::function<void()>;

    // What the device took, counted where it was written.
    struct Tally {
        quint64 packets = 0;
        quint64 bytes = 0;
        quint64 ipBytesFromNode = 0;
        void add(const QueuedWrite &write, qint64 written);
        Tally &operator+=(const Tally &other);
    };

    // About one socket read of the stream: the writer is woken early when this much waits, and
    // twice this much waiting makes queue wait.
    static constexpr size_t kWakeBytes = 64 * 1024;
    static constexpr size_t kBacklog = 2 * kWakeBytes;

    explicit XoqTunWriter(TallyPost post);
    ~XoqTunWriter();
    XoqTunWriter(const XoqTunWriter &) = delete;
    XoqTunWriter &operator=(const XoqTunWriter &) = delete;

    // Appends a packet under the write lock. While the writer has kBacklog bytes or more still
    // to take, this waits for it: what waits for the device stays bounded.
    void queue(std::unique_ptr<Xoq::Stream::Packet> pkt, bool countedFromNode);
    size_t size() const;
    // The packets of one batch are queued: wakes the writer once for all of them. A lone packet
    // well after the batch before, with the writer idle, is written here instead. What the
    // writer counted so far comes back, that packet's write with it; nothing without a writer.
    Tally endBatch();
    // With a writer running: wakes it when a lot waits already, and true (the queue is its).
    bool leaveToWriter();
    // Takes the first queued packet off; null when the queue is empty or the packet's recorded
    // size claims more bytes than its block holds (it is dropped then).
    QueuedWrite takeWrite();

    // Starts the writer thread over write; the queue is its from now on. No writer may run.
    void start(DeviceWrite write);
    // Drops what waits for the writer: it writes nothing more once its write under way returns.
    void halt();
    // Halts the writer and joins it: nothing is written after the return. False when there was
    // no writer to stop.
    bool stop();
    // What the writer counted and not yet handed over; a post asked for later may come again.
    Tally takeTally();

  private:
    // The writer thread's loop: takes everything queued at once and writes it, until stopped.
    void writePackets();
    // Writes one packet through the device (one that lies about its size is dropped) and counts
    // it in tally. The write lock is not held.
    void writeOne(const QueuedWrite &write, Tally &tally);
    // Waits for packets or the stop; posts the tally once no batch came a while. The write lock
    // is held.
    void waitForPackets(std::unique_lock<std::mutex> &lock);
    // Wakes a writer that ran out of packets; one still writing takes what waits next anyway.
    // The write lock is held.
    void wakeWriter();
    // The writer's totals go to the owner with the next batch's end, or by a post once no batch
    // came a while after the writer ran out of packets. The write lock is held.
    void postTally();
    // The write lock is held.
    Tally takeCounted();

    TallyPost m_post;
    XoqTunWorkerAbstract::WriteQueue m_queue;
    // Taken both to append and to take off. A standard mutex, not Qt's, so that the thread
    // sanitizer sees the writer's hand-over.
    mutable std::mutex m_lock;
    // Packets came for a waiting writer, or it is to stop.
    std::condition_variable m_condition;
    // The writer took what waited.
    std::condition_variable m_room;
    // The rest is guarded by the write lock, but for the stop flag and the thread itself.
    size_t m_queueBytes = 0;
    bool m_running = false;
    bool m_waiting = false;
    bool m_tallyPosted = false;
    Tally m_tally;
    std::atomic<bool> m_stop{false};
    DeviceWrite m_deviceWrite;
    std::thread m_thread;
    // When the last batch was ended; the owner's thread's alone.
    std::chrono::steady_clock::time_point m_lastBatch;
};

#endif
