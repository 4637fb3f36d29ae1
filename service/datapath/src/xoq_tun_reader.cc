/*
 * Gathers packets from the TUN descriptor into a batch, each copied out of one scratch buffer, and
 * keeps their byte total beside it. read() adds to the batch until it is full or the device has
 * nothing more, and take() hands it over and starts an empty one.
 */
#include "xoq_tun_reader.h"

#include <errno.h>
#include <unistd.h>

#include "xoq_tuntap.h"

XoqTunReader::XoqTunReader() : m_buffer(kBufferSize)
{
    m_batch.reserve(kBatchPackets);
}

std::unique_ptr<Xoq::Stream::Packet> XoqTunReader::wrapIp(const uint8_t *data, size_t size,
                                                          int tunSocket)
{
    std::unique_ptr<Xoq::Stream::Packet> pkt =
        Xoq::Stream::Packet::withData(Xoq::Stream::OpIpFromTunnel, data, size);
    pkt->setSockId(tunSocket);
    return pkt;
}

ssize_t XoqTunReader::read(int fd, int tunSocket)
{
    ssize_t packets = 0;
    while (!full()) {
        const ssize_t got = ::read(fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno == EAGAIN) {
            break;
        }
        if (got < 0) {
            TunTap::reportReadError(errno);
        }
        // Zero bytes is no packet but a hung-up descriptor; it must not be read again.
        if (got <= 0) {
            // Packets gathered before the failure stay in the batch, so take() is still worth
            // calling after -1.
            return -1;
        }
        m_batch.push_back(wrapIp(m_buffer.data(), size_t(got), tunSocket));
        m_batchBytes += size_t(got);
        ++packets;
    }
    return packets;
}

size_t XoqTunReader::take(Batch &out)
{
    out.clear();
    out.swap(m_batch);
    // The swap left m_batch with the caller's old storage, which may be too small for a batch.
    m_batch.reserve(kBatchPackets);
    const size_t bytes = m_batchBytes;
    m_batchBytes = 0;
    return bytes;
}
