#include "xoq_tun_handoff.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr uint8_t kProtoTcp = 6;
constexpr uint8_t kProtoUdp = 17;
constexpr size_t kIpv4MinHeader = 20;
constexpr size_t kIpv6Header = 40;

uint32_t mix(uint32_t hash, const uint8_t *bytes, size_t size)
{
    // FNV-1a: spreads addresses and ports well enough for a few dozen buckets.
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 16777619u;
    }
    return hash;
}

// The bucket of an IP packet's flow: its protocol, addresses and, for TCP and UDP, its ports.
// Anything else (too short to parse, not IP) shares bucket 0.
size_t bucketOf(const Xoq::Stream::Packet &pkt)
{
    const uint8_t *ip = pkt.opData();
    const size_t size = pkt.opDataSize();
    if (size < kIpv4MinHeader) {
        return 0;
    }
    uint32_t hash = 2166136261u;
    uint8_t proto = 0;
    size_t ports = 0;
    // Only a header whose length field tells the packet's own size is taken as one: anything
    // else keeps the order of everything else that is not IP.
    const size_t announced = (size_t(ip[2]) << 8) | ip[3];
    const size_t announced6 = ((size_t(ip[4]) << 8) | ip[5]) + kIpv6Header;
    if ((ip[0] >> 4) == 4 && (ip[0] & 0x0f) >= 5 && announced == size) {
        proto = ip[9];
        hash = mix(hash, ip + 9, 1);
        hash = mix(hash, ip + 12, 8);
        const size_t headerSize = size_t(ip[0] & 0x0f) * 4;
        // Only the first fragment carries the ports.
        const bool laterFragment = ((ip[6] & 0x1f) | ip[7]) != 0;
        ports = laterFragment ? 0 : headerSize;
    } else if ((ip[0] >> 4) == 6 && size >= kIpv6Header && announced6 == size) {
        proto = ip[6];
        hash = mix(hash, ip + 6, 1);
        hash = mix(hash, ip + 8, 32);
        ports = kIpv6Header;
    } else {
        return 0;
    }
    if ((proto == kProtoTcp || proto == kProtoUdp) && ports > 0 && ports + 4 <= size) {
        hash = mix(hash, ip + ports, 4);
    }
    return hash % XoqTunHandoff::kFlowBuckets;
}

} // namespace

XoqTunHandoff::XoqTunHandoff() : m_resumeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

XoqTunHandoff::~XoqTunHandoff()
{
    if (m_resumeFd >= 0) {
        ::close(m_resumeFd);
    }
}

bool XoqTunHandoff::put(Batch &batch, size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const bool wasEmpty = m_active.empty();
    for (auto &pkt : batch) {
        if (pkt) {
            queue(std::move(pkt));
        }
    }
    batch.clear();
    m_queued += bytes;
    return wasEmpty;
}

void XoqTunHandoff::queue(std::unique_ptr<Xoq::Stream::Packet> pkt)
{
    const size_t bucket = bucketOf(*pkt);
    Flow &flow = m_flows[bucket];
    if (flow.packets.empty()) {
        // A flow with nothing queued goes ahead of the backlogs, for one turn.
        flow.deficit = kQuantum;
        m_active.push_front(uint8_t(bucket));
    }
    flow.packets.push_back(std::move(pkt));
}

size_t XoqTunHandoff::room() const
{
    const size_t held = m_inTransit.load() + m_unsent.load();
    const size_t release = releaseLimit();
    return held < release ? release - held : 0;
}

bool XoqTunHandoff::takeable() const
{
    if (room() == 0) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_active.empty();
}

size_t XoqTunHandoff::take(Batch &out)
{
    out.clear();
    size_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const size_t room = this->room();
        while (bytes < room && !m_active.empty()) {
            Flow &flow = m_flows[m_active.front()];
            if (flow.deficit <= 0) {
                flow.deficit += kQuantum;
                m_active.push_back(m_active.front());
                m_active.pop_front();
                continue;
            }
            std::unique_ptr<Xoq::Stream::Packet> pkt = std::move(flow.packets.front());
            flow.packets.pop_front();
            const size_t size = pkt->opDataSize();
            flow.deficit -= long(size);
            bytes += size;
            out.push_back(std::move(pkt));
            if (flow.packets.empty()) {
                m_active.pop_front();
            }
        }
        m_queued -= bytes;
        // Counted until the stream reports them among its unsent bytes: between the two the
        // gate must not see them nowhere.
        m_inTransit += bytes;
    }
    return bytes;
}

void XoqTunHandoff::clear()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Flow &flow : m_flows) {
            flow.packets.clear();
        }
        m_active.clear();
        m_queued.store(0);
    }
    m_inTransit.store(0);
    resumeIfOpen();
}

bool XoqTunHandoff::full() const
{
    return m_queued.load() + m_inTransit.load() + m_unsent.load() >= m_limit.load();
}

bool XoqTunHandoff::blockUntilResumed()
{
    // Announced first, looked at second: a consumer that opens the gate in between sees the flag
    // and pulses, so the reader never sleeps on an open gate.
    m_blocked.store(true);
    if (!full()) {
        m_blocked.store(false);
        return false;
    }
    return true;
}

void XoqTunHandoff::clearResume()
{
    uint64_t value = 0;
    if (m_resumeFd >= 0 && read(m_resumeFd, &value, sizeof value) < 0) {
        // Nothing to read back: no pulse was sent.
    }
}

void XoqTunHandoff::setUnsent(size_t bytes)
{
    m_unsent.store(bytes);
    m_inTransit.store(0);
    resumeIfOpen();
}

void XoqTunHandoff::setLimit(size_t bytes)
{
    m_limit.store(bytes);
    resumeIfOpen();
}

void XoqTunHandoff::resumeIfOpen()
{
    if (full() || !m_blocked.exchange(false)) {
        return;
    }
    wake();
}

void XoqTunHandoff::wake()
{
    const uint64_t one = 1;
    if (m_resumeFd >= 0 && write(m_resumeFd, &one, sizeof one) < 0) {
        // Only a counter at its maximum refuses, and then the reader is woken already.
    }
}
