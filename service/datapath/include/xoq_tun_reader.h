#ifndef XOQ_TUN_READER_H
#define XOQ_TUN_READER_H

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "xoq_vpn_packet.h"

// The one reader of the TUN device: its buffer, the batch it fills and the read call, and the
// token that says which thread may call it. At idle the event-loop thread holds the token, so
// that a packet wakes no thread but that one; under load the tunnel thread holds it, and gives it
// back once the device has been quiet a while. Each side hands the token over only while it holds
// it and after its last read, so the two never read at once and the reader's state passes with
// the token.
class XoqTunReader {
  public:
    using Batch = std::vector<std::unique_ptr<Xoq::Stream::Packet>>;
    static constexpr size_t kBufferSize = 65535;
    // At most this many packets, and about this many bytes, go into one batch: the event loop
    // sees the first ones of a burst early, and the gate is looked at between batches.
    static constexpr size_t kBatchPackets = 64;
    static constexpr size_t kBatchBytes = 64 * 1024;

    enum class Holder { Thread, EventLoop };
    Holder holder() const { return m_holder.load(std::memory_order_acquire); }
    // Called by the holder only, after its last read.
    void handTo(Holder holder) { m_holder.store(holder, std::memory_order_release); }

    XoqTunReader();

    // Reads what the non-blocking TUN descriptor fd holds, one whole packet per read, until the
    // device is empty or the batch is full, and wraps each packet under the tun socket number
    // into the batch. Returns the packets this call read (0 when none was there after all), or
    // -1 when a read fails or the descriptor hung up; the packets before a failure stay in the
    // batch.
    ssize_t read(int fd, int tunSocket);
    bool full() const { return m_batch.size() >= kBatchPackets || m_batchBytes >= kBatchBytes; }
    bool empty() const { return m_batch.empty(); }
    // Takes the batch (out is replaced) and returns its IP bytes; the reader's batch is empty.
    size_t take(Batch &out);

    // The VPN packet of one IP packet read from the device, under the tun socket's number.
    static std::unique_ptr<Xoq::Stream::Packet> wrapIp(const uint8_t *data, size_t size,
                                                       int tunSocket);

  private:
    std::vector<uint8_t> m_buffer;
    Batch m_batch;
    size_t m_batchBytes = 0;
    std::atomic<Holder> m_holder{Holder::Thread};
};

#endif
