#include "xoq_tun_handoff.h"

#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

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
    const bool wasEmpty = m_packets.empty();
    if (wasEmpty) {
        m_packets.swap(batch);
    } else {
        for (auto &pkt : batch) {
            m_packets.push_back(std::move(pkt));
        }
    }
    batch.clear();
    m_queued += bytes;
    return wasEmpty;
}

size_t XoqTunHandoff::take(Batch &out)
{
    out.clear();
    size_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        out.swap(m_packets);
        bytes = m_queued.exchange(0);
        // Counted until the stream reports them among its unsent bytes: between the two the
        // gate must not see them nowhere.
        m_inTransit += bytes;
    }
    return bytes;
}

void XoqTunHandoff::clear()
{
    Batch dropped;
    take(dropped);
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
