#include "xoq_tun_writer.h"

#include <QDebug>

#include <algorithm>

#include <pthread.h>

namespace {
// A packet that comes this long after the batch before it belongs to no flow that keeps the
// writer busy.
constexpr std::chrono::milliseconds kLoneGap(1);
// The writer's totals go with the next batch's end; once no batch came for this long, the
// writer posts them itself. A post per batch would wake the event loop for nothing under load.
constexpr std::chrono::milliseconds kTallyPost(5);

bool sound(const XoqTunWriter::QueuedWrite &write)
{
    if (!write.pkt || !write.pkt->isWhole()) {
        qWarning() << "Queued VPN packet announces more data than it holds, dropped";
        return false;
    }
    return true;
}

// What a queued packet counts against the backlog: one that lies about its size is dropped
// unwritten, so it counts nothing.
size_t backlogBytes(const std::unique_ptr<Xoq::Stream::Packet> &pkt)
{
    return pkt && pkt->isWhole() ? size_t(pkt->opDataSize()) : 0;
}
} // namespace

void XoqTunWriter::Tally::add(const QueuedWrite &write, qint64 written)
{
    // A failed write carries no bytes; counting its -1 would wrap the counters.
    if (written <= 0) {
        return;
    }
    ++packets;
    bytes += quint64(written);
    if (write.countedFromNode && quint64(written) == write.pkt->opDataSize()) {
        ipBytesFromNode += quint64(written);
    }
}

XoqTunWriter::Tally &XoqTunWriter::Tally::operator+=(const Tally &other)
{
    packets += other.packets;
    bytes += other.bytes;
    ipBytesFromNode += other.ipBytesFromNode;
    return *this;
}

XoqTunWriter::XoqTunWriter(TallyPost post) : m_post(std::move(post)) {}

XoqTunWriter::~XoqTunWriter()
{
    stop();
}

void XoqTunWriter::queue(std::unique_ptr<Xoq::Stream::Packet> pkt, bool countedFromNode)
{
    const size_t bytes = backlogBytes(pkt);
    std::unique_lock<std::mutex> lock(m_lock);
    // The writer never waits for the owner's thread, so the wait ends once it took the queue.
    while (m_running && m_queueBytes >= kBacklog) {
        wakeWriter();
        m_room.wait(lock);
    }
    m_queue.push_back({std::move(pkt), countedFromNode});
    m_queueBytes += bytes;
}

size_t XoqTunWriter::size() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_queue.size();
}

bool XoqTunWriter::leaveToWriter()
{
    if (!m_running) {
        return false;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_queueBytes >= kWakeBytes) {
        wakeWriter();
    }
    return true;
}

XoqTunWriter::Tally XoqTunWriter::endBatch()
{
    if (!m_running) {
        return {};
    }
    std::unique_lock<std::mutex> lock(m_lock);
    Tally tally = takeCounted();
    if (m_queue.empty()) {
        return tally;
    }
    // Waking the writer for a lone packet would take longer than its write.
    const auto now = std::chrono::steady_clock::now();
    const bool lone = now - m_lastBatch > kLoneGap;
    m_lastBatch = now;
    if (!lone || m_queue.size() != 1 || !m_waiting) {
        wakeWriter();
        return tally;
    }
    // The writer has written everything before this packet and waits, and only the owner's
    // thread queues: the order holds with the lock let go.
    QueuedWrite write = std::move(m_queue.front());
    m_queue.clear();
    m_queueBytes = 0;
    lock.unlock();
    writeOne(write, tally);
    return tally;
}

XoqTunWriter::QueuedWrite XoqTunWriter::takeWrite()
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_queue.empty()) {
        return {};
    }
    QueuedWrite write = std::move(m_queue.front());
    m_queue.pop_front();
    m_queueBytes -= std::min(m_queueBytes, backlogBytes(write.pkt));
    lock.unlock();
    if (!sound(write)) {
        return {};
    }
    return write;
}

void XoqTunWriter::start(DeviceWrite write)
{
    m_deviceWrite = std::move(write);
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_running = true;
        m_waiting = false;
    }
    m_thread = std::thread([this] { writePackets(); });
    pthread_setname_np(m_thread.native_handle(), "xoq-tun-write");
}

void XoqTunWriter::halt()
{
    if (!m_thread.joinable()) {
        return;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    m_stop.store(true);
    m_queue.clear();
    m_queueBytes = 0;
    m_condition.notify_all();
    m_room.notify_all();
}

bool XoqTunWriter::stop()
{
    if (!m_thread.joinable()) {
        return false;
    }
    halt();
    m_thread.join();
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_running = false;
        m_waiting = false;
    }
    m_stop.store(false);
    return true;
}

XoqTunWriter::Tally XoqTunWriter::takeTally()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_tallyPosted = false;
    return takeCounted();
}

void XoqTunWriter::writePackets()
{
    XoqTunWorkerAbstract::WriteQueue batch;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        waitForPackets(lock);
        if (m_stop.load()) {
            return;
        }
        batch.swap(m_queue);
        m_queueBytes = 0;
        m_room.notify_all();
        lock.unlock();
        Tally tally;
        for (const QueuedWrite &write : batch) {
            if (m_stop.load(std::memory_order_relaxed)) {
                break;
            }
            writeOne(write, tally);
        }
        batch.clear();
        lock.lock();
        m_tally += tally;
    }
}

void XoqTunWriter::writeOne(const QueuedWrite &write, Tally &tally)
{
    if (sound(write)) {
        tally.add(write, qint64(m_deviceWrite(write.pkt->opData(), write.pkt->opDataSize())));
    }
}

void XoqTunWriter::waitForPackets(std::unique_lock<std::mutex> &lock)
{
    while (m_queue.empty() && !m_stop.load()) {
        const bool owed = m_tally.packets > 0 && !m_tallyPosted;
        m_waiting = true;
        bool woken = true;
        if (owed) {
            woken = m_condition.wait_for(lock, kTallyPost) == std::cv_status::no_timeout;
        } else {
            m_condition.wait(lock);
        }
        // Also after a spurious wake-up: only a writer in its wait may be passed by a lone
        // packet.
        m_waiting = false;
        if (!woken && m_tally.packets > 0) {
            postTally();
        }
    }
}

void XoqTunWriter::wakeWriter()
{
    if (m_waiting) {
        m_waiting = false;
        m_condition.notify_one();
    }
}

void XoqTunWriter::postTally()
{
    if (m_tallyPosted) {
        return;
    }
    m_tallyPosted = true;
    m_post();
}

XoqTunWriter::Tally XoqTunWriter::takeCounted()
{
    const Tally tally = m_tally;
    m_tally = Tally();
    return tally;
}
