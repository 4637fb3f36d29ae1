#include "tun_device.h"

#include <cerrno>
#include <cstring>

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testnode {

namespace {

// Room for the largest IPv4 packet.
constexpr int kMaxPacket = 65535;
// Packets handed on in one turn of the loop, and read in one go by the reader: the streams get
// their turn in between.
constexpr int kPacketsPerTurn = 64;
// Packets the loop finds waiting in one turn that make a flow for the reader thread: a ping or
// two never are; a bulk flow at the pace the loop turns always is.
constexpr int kFlowPackets = 16;
// What the reader may have read ahead of the loop before it waits: a few turns, so the loop
// always finds the next one ready, and what the device holds stays in the device.
constexpr qint64 kReadAhead = 256 * 1024;
// What may wait for the writer thread before a caller waits for it: about one read of a stream,
// so the device's writes lag its streams by little.
constexpr qint64 kWriteBacklog = 64 * 1024;
// A packet that comes this long after the batch before it is no part of a flow that keeps the
// writer busy: written at once, it is spared the writer's wake-up. The reader, once the device
// stayed empty this long, hands its reads back to the loop.
constexpr std::chrono::milliseconds kLoneGap(1);

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(strerror(errno)));
}

void setAddress(struct sockaddr *out, quint32 hostOrder)
{
    struct sockaddr_in in {};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = htonl(hostOrder);
    memcpy(out, &in, sizeof in);
}

} // namespace

TunDevice::TunDevice(QObject *parent) : QObject(parent) {}

TunDevice::~TunDevice()
{
    stopReading();
    stopWriting();
    m_notifier.reset();
    if (m_stopFd >= 0) {
        ::close(m_stopFd);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool TunDevice::open(const QString &name, const QHostAddress &address, int prefix, QString *error)
{
    const QByteArray ifName = name.toLocal8Bit();
    if (ifName.isEmpty() || ifName.size() >= IFNAMSIZ) {
        *error = QStringLiteral("bad TUN name: %1").arg(name);
        return false;
    }
    m_fd = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        *error = systemError("cannot open /dev/net/tun");
        return false;
    }
    struct ifreq ifr {};
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    memcpy(ifr.ifr_name, ifName.constData(), size_t(ifName.size()));
    if (ioctl(m_fd, TUNSETIFF, &ifr) < 0) {
        *error = systemError("cannot create the TUN device");
        return false;
    }
    if (!configure(ifName, address, prefix, error)) {
        return false;
    }
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        *error = systemError("no eventfd for the TUN reader");
        return false;
    }
    m_loopBuffer.resize(kMaxPacket);
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TunDevice::readOnLoop);
    m_writer = std::thread([this] { writePackets(); });
    m_reader = std::thread([this] { readPackets(); });
    return true;
}

bool TunDevice::configure(const QByteArray &name, const QHostAddress &address, int prefix,
                          QString *error)
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        *error = systemError("no socket to configure the TUN with");
        return false;
    }
    struct ifreq ifr {};
    memcpy(ifr.ifr_name, name.constData(), size_t(name.size()));
    setAddress(&ifr.ifr_addr, address.toIPv4Address());
    bool ok = ioctl(s, SIOCSIFADDR, &ifr) == 0;
    setAddress(&ifr.ifr_netmask, prefix == 0 ? 0 : ~quint32(0) << (32 - prefix));
    ok = ok && ioctl(s, SIOCSIFNETMASK, &ifr) == 0;
    ok = ok && ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags = short(ifr.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ok && ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
    if (!ok) {
        *error = systemError("cannot give the TUN its address or bring it up");
    }
    ::close(s);
    return ok;
}

void TunDevice::write(const QByteArray &ipPacket)
{
    if (!m_writer.joinable()) {
        return;
    }
    std::unique_lock<std::mutex> lock(m_writeMutex);
    m_writeRoom.wait(lock, [this] { return m_toWriteBytes < kWriteBacklog; });
    m_toWrite.push_back(ipPacket);
    m_toWriteBytes += ipPacket.size();
    if (m_toWriteBytes >= kWriteBacklog) {
        wakeWriter();
    }
}

void TunDevice::endWrites()
{
    const auto now = std::chrono::steady_clock::now();
    const bool lone = now - m_lastBatch > kLoneGap;
    m_lastBatch = now;
    const std::lock_guard<std::mutex> lock(m_writeMutex);
    if (lone && m_toWrite.size() == 1 && m_writerWaiting) {
        // A lone packet (a ping) would wait longer for the writer to wake than its write takes.
        // The writer wrote all before it and cannot start while the lock is held, so the order
        // holds.
        writeToDevice(m_toWrite.front());
        m_toWrite.clear();
        m_toWriteBytes = 0;
    } else if (!m_toWrite.empty()) {
        wakeWriter();
    }
}

void TunDevice::writeToDevice(const QByteArray &packet)
{
    if (::write(m_fd, packet.constData(), size_t(packet.size())) != ssize_t(packet.size())) {
        qWarning("the TUN refused a packet of %d bytes: %s", int(packet.size()), strerror(errno));
    }
}

// Only a writer that ran out of packets sleeps; one still writing takes what waits next anyway.
void TunDevice::wakeWriter()
{
    if (m_writerWaiting) {
        m_writerWaiting = false;
        m_writeWork.notify_one();
    }
}

void TunDevice::writePackets()
{
    std::vector<QByteArray> batch;
    std::unique_lock<std::mutex> lock(m_writeMutex);
    for (;;) {
        while (m_toWrite.empty() && !m_stopWriting) {
            m_writerWaiting = true;
            m_writeWork.wait(lock);
        }
        if (m_toWrite.empty()) {
            return; // stopped, and everything handed over is written
        }
        batch.swap(m_toWrite);
        m_toWriteBytes = 0;
        m_writeRoom.notify_all();
        lock.unlock();
        for (const QByteArray &packet : batch) {
            writeToDevice(packet);
        }
        batch.clear();
        lock.lock();
    }
}

void TunDevice::stopWriting()
{
    if (!m_writer.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_writeMutex);
        m_stopWriting = true;
        m_writeWork.notify_one();
    }
    m_writer.join();
}

void TunDevice::stopReading()
{
    if (!m_reader.joinable()) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_readMutex);
        m_stopReader = true;
        m_readRoom.notify_one();
    }
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
    m_reader.join();
}

void TunDevice::setReading(bool on)
{
    if (!m_reader.joinable()) {
        return;
    }
    m_reading = on;
    const std::lock_guard<std::mutex> lock(m_readMutex);
    m_readingOn = on;
    m_notifier->setEnabled(on && !m_readerActive);
    if (on) {
        if (m_readerWaiting && m_readerActive) {
            m_readRoom.notify_one();
        }
        // What was taken before reading went off goes first, in a turn of its own, as the
        // device's readiness would have come back after the other sockets had theirs.
        if (m_takenAt < m_taken.size() || !m_readOut.empty()) {
            postDelivery();
        }
    }
}

void TunDevice::postDelivery()
{
    if (!m_deliveryPosted) {
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(this, &TunDevice::deliverPackets, Qt::QueuedConnection);
    }
}

void TunDevice::readPackets()
{
    std::vector<char> buffer(kMaxPacket);
    std::vector<QByteArray> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_readMutex);
            while (!m_stopReader &&
                   (!m_readerActive || !m_readingOn || m_readOutBytes >= kReadAhead)) {
                m_readerWaiting = true;
                m_readRoom.wait(lock);
            }
            m_readerWaiting = false;
            if (m_stopReader) {
                return;
            }
        }
        qint64 bytes = 0;
        int failure = EAGAIN;
        while (int(batch.size()) < kPacketsPerTurn) {
            const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
            if (n <= 0) {
                failure = n < 0 ? errno : EAGAIN;
                break;
            }
            batch.emplace_back(buffer.data(), int(n));
            bytes += n;
        }
        if (batch.empty()) {
            if (failure != EAGAIN && failure != EINTR) {
                qWarning("the TUN cannot be read any more: %s", strerror(failure));
                return;
            }
            struct pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
            const int ready = poll(fds, 2, int(kLoneGap.count()));
            if (ready < 0 && errno != EINTR) {
                qWarning("cannot wait for the TUN: %s", strerror(errno));
                return;
            }
            if (ready == 0) {
                // The flow paused: whatever comes next, the loop reads at once.
                const std::lock_guard<std::mutex> lock(m_readMutex);
                m_readerActive = false;
                QMetaObject::invokeMethod(this, &TunDevice::resumeLoopReads, Qt::QueuedConnection);
            }
            continue;
        }
        const std::lock_guard<std::mutex> lock(m_readMutex);
        if (m_readOut.empty()) {
            m_readOut.swap(batch);
        } else {
            for (QByteArray &packet : batch) {
                m_readOut.push_back(std::move(packet));
            }
            batch.clear();
        }
        m_readOutBytes += bytes;
        postDelivery();
    }
}

// Packets the reader took before it handed back go first; the notifier fires again for the
// device. A turn of kFlowPackets or more is a flow that keeps the device busy: the reader takes
// it over.
void TunDevice::readOnLoop()
{
    {
        const std::lock_guard<std::mutex> lock(m_readMutex);
        if (m_readerActive) {
            return;
        }
        if (m_takenAt < m_taken.size() || !m_readOut.empty()) {
            postDelivery();
            return;
        }
    }
    int read = 0;
    while (read < kPacketsPerTurn && m_reading) {
        const ssize_t n = ::read(m_fd, m_loopBuffer.data(), m_loopBuffer.size());
        if (n <= 0) {
            break; // EAGAIN: all read
        }
        ++read;
        emit packetRead(QByteArray(m_loopBuffer.data(), int(n)));
    }
    emit turnEnded();
    if (read >= kFlowPackets && m_reading) {
        m_notifier->setEnabled(false);
        const std::lock_guard<std::mutex> lock(m_readMutex);
        m_readerActive = true;
        m_readRoom.notify_one();
    }
}

void TunDevice::resumeLoopReads()
{
    const std::lock_guard<std::mutex> lock(m_readMutex);
    if (m_reading && !m_readerActive) {
        m_notifier->setEnabled(true);
    }
}

// One turn of packets, and another turn posted while some are left, so that the sockets get
// theirs in between; once reading is off, the rest waits for it to come on.
void TunDevice::deliverPackets()
{
    {
        const std::lock_guard<std::mutex> lock(m_readMutex);
        m_deliveryPosted = false;
    }
    int handed = 0;
    while (m_reading && handed < kPacketsPerTurn) {
        if (m_takenAt == m_taken.size()) {
            m_taken.clear();
            m_takenAt = 0;
            const std::lock_guard<std::mutex> lock(m_readMutex);
            m_taken.swap(m_readOut);
            m_readOutBytes = 0;
            if (m_readerWaiting && m_readingOn) {
                m_readRoom.notify_one();
            }
            if (m_taken.empty()) {
                break;
            }
        }
        const QByteArray packet = std::move(m_taken[m_takenAt++]);
        emit packetRead(packet);
        ++handed;
    }
    if (handed > 0) {
        emit turnEnded();
    }
    const std::lock_guard<std::mutex> lock(m_readMutex);
    if (m_reading && (m_takenAt < m_taken.size() || !m_readOut.empty())) {
        postDelivery();
    }
}

} // namespace testnode
