#include "xoq_tun_worker_linux.h"

#include <QDebug>
#include <QHostAddress>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>

#include "xoq_tuntap.h"
#include "xoq_tun_abstract.h"
#include "xoq_tun_link.h"

namespace {
// Without a stop descriptor (none could be made) a blocked wait looks at the stop event this
// often instead.
constexpr int kNoStopFdPollMs = 100;

// Reads after the first of a batch must not block; writes to a TUN never wait either way.
bool makeNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && ((flags & O_NONBLOCK) || fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0);
}
} // namespace

XoqTunWorkerLinux::XoqTunWorkerLinux(XoqTunAbstract *tunnel, XoqTunLink *link,
                                     WriteQueue *writeQueue, QWaitCondition *writeCondition,
                                     QReadWriteLock *writeLock)
    : XoqTunWorkerAbstract(tunnel, writeQueue, writeCondition, writeLock), m_link(link)
{
}

void XoqTunWorkerLinux::loop()
{
    const QString mask =
        QHostAddress(0xFFFFFFFFu << (32 - XoqTunAbstract::kNetworkPrefixLength)).toString();
    if (m_link->assignParams(m_tunnel->address(), m_tunnel->gateway(), mask) != 0) {
        qCritical() << "Tunnel cannot be setup with provided settings";
        emit loopError(QStringLiteral("Error TUN setup"));
        setupFinished(false);
        return;
    }
    setupFinished(true);
    m_nonBlockingFd = -1; // a device of an earlier run may have had the same number
    qDebug() << "Tunnel listen, socket: " << m_tunnel->tunSocket() << ", mtu "
             << XoqTunReader::kBufferSize;
    for (;;) {
        if (!m_link->isRunning()) {
            qCritical() << "No tun device present!";
            return;
        }
        const int fd = m_link->deviceFd();
        // Once per descriptor: a system call on every wake-up costs each packet at low rates.
        if (fd >= 0 && fd != m_nonBlockingFd && makeNonBlocking(fd)) {
            m_nonBlockingFd = fd;
        }
        ssize_t n = fd >= 0 && fd == m_nonBlockingFd ? waitReadable(fd) : kReadFailed;
        if (n == 0) {
            n = readBatch(fd);
        }
        // Packets read before a failure are whole: they go on all the same.
        if (flushBatch()) {
            emit readPackets();
        }
        if (n < 0) {
            qWarning() << "[XoqTunWorkerLinux] Error read from tun";
            emit loopError(QStringLiteral("Error read from tun"));
            return;
        }
    }
}

ssize_t XoqTunWorkerLinux::waitReadable(int fd)
{
    const int stopFd = m_link->stopFd();
    for (;;) {
        if (!m_link->isRunning()) {
            return kReadStopped;
        }
        const bool watching = watchesDevice();
        const int timeout = watching ? kQuietMs : stopFd >= 0 ? -1 : kNoStopFdPollMs;
        struct pollfd fds[kPollFds] = {{watching ? fd : -1, POLLIN, 0},
                                       {m_tunnel->handoff().resumeFd(), POLLIN, 0},
                                       {stopFd, POLLIN, 0}};
        const ssize_t outcome = pollOutcome(fds, poll(fds, kPollFds, timeout), watching);
        if (outcome != kWaitAgain) {
            return outcome;
        }
    }
}

bool XoqTunWorkerLinux::watchesDevice()
{
    if (m_reader.holder() != XoqTunReader::Holder::Thread) {
        return false;
    }
    // While the gate is closed the device is not looked at: its packets wait in the kernel.
    XoqTunHandoff &gate = m_tunnel->handoff();
    return !(gate.full() && gate.blockUntilResumed());
}

ssize_t XoqTunWorkerLinux::pollOutcome(const struct pollfd (&fds)[kPollFds], int ready,
                                       bool watching)
{
    if (ready < 0 && errno != EINTR) {
        TunTap::reportReadError(errno);
        return kReadFailed;
    }
    // A stop wins over waiting packets, so traffic never delays it.
    if ((fds[2].revents & POLLIN) || !m_link->isRunning()) {
        return kReadStopped;
    }
    // Taken back only once it came: the gate is looked at again before the next wait, so a
    // pulse left from an earlier opening costs one turn, never a missed one.
    if (fds[1].revents & POLLIN) {
        m_tunnel->handoff().clearResume();
    }
    if (!watching || ready < 0) {
        return kWaitAgain;
    }
    if (ready == 0) {
        handReadsBack();
        return kWaitAgain;
    }
    if (fds[0].revents & POLLIN) {
        return 0;
    }
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        return kReadFailed;
    }
    return kWaitAgain;
}

void XoqTunWorkerLinux::handReadsBack()
{
    // Every batch of this worker is in the hand-off already; the event loop takes them before it
    // reads the device itself.
    m_reader.handTo(XoqTunReader::Holder::EventLoop);
    emit readPackets();
}

ssize_t XoqTunWorkerLinux::readBatch(int fd)
{
    const ssize_t packets = m_reader.read(fd, m_tunSocket);
    return packets < 0 ? kReadFailed : packets;
}
