#include "tun_device.h"

#include <cerrno>
#include <cstring>

#include <QSocketNotifier>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testnode {

namespace {

// Room for the largest IPv4 packet.
constexpr int kMaxPacket = 65535;
// Packets taken from the device in one turn: the streams get their turn in between.
constexpr int kPacketsPerTurn = 64;
// What may wait for the writer thread before a caller waits for it: about one read of a stream,
// so the device's writes lag its streams by little.
constexpr qint64 kWriteBacklog = 64 * 1024;
// A packet that comes this long after the batch before it is no part of a flow that keeps the
// writer busy: written at once, it is spared the writer's wake-up.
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
    stopWriting();
    m_notifier.reset();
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
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TunDevice::readPackets);
    m_writer = std::thread([this] { writePackets(); });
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

void TunDevice::setReading(bool on)
{
    if (m_notifier) {
        m_notifier->setEnabled(on);
    }
}

// The notifier fires again while packets are left, after the other sockets had their turn.
void TunDevice::readPackets()
{
    QByteArray buffer(kMaxPacket, '\0');
    for (int i = 0; i < kPacketsPerTurn && m_notifier->isEnabled(); ++i) {
        const ssize_t n = ::read(m_fd, buffer.data(), size_t(buffer.size()));
        if (n <= 0) {
            break; // EAGAIN: all read
        }
        emit packetRead(buffer.left(int(n)));
    }
    emit turnEnded();
}

} // namespace testnode
