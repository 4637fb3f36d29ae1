#include "xoq_tun_worker_linux.h"

#include <QDebug>

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "tuntap.h"
#include "xoq_process.h"
#include "xoq_tun_abstract.h"
#include "xoq_tun_link.h"

namespace {
// Without a wake-up pipe (no descriptors left when it was made) a blocked read looks at the stop
// event this often instead.
constexpr int kNoPipePollMs = 100;
} // namespace

XoqTunWorkerLinux::XoqTunWorkerLinux(XoqTunAbstract *tunnel, XoqTunLink *link,
                                     WriteQueue *writeQueue, QWaitCondition *writeCondition,
                                     QReadWriteLock *writeLock)
    : XoqTunWorkerAbstract(tunnel, writeQueue, writeCondition, writeLock), m_link(link),
      m_wakeFd(xoq_select_breaker_init())
{
}

void XoqTunWorkerLinux::wake()
{
    // The pipe is shared by the process: a byte left unread only means another loop took it.
    if (xoq_select_breaker_break() != 0) {
        qDebug() << "Wake-up pipe pulse not read back";
    }
}

void XoqTunWorkerLinux::loop()
{
    if (m_link->assignParams(m_tunnel->address(), m_tunnel->gateway(),
                             QStringLiteral("255.255.255.0")) != 0) {
        qCritical() << "Tunnel cannot be setup with provided settings";
        emit loopError(QStringLiteral("Error TUN setup"));
        setupFinished(false);
        return;
    }
    setupFinished(true);
    qDebug() << "Tunnel listen, socket: " << m_tunnel->tunSocket() << ", mtu " << kReadBufferSize;
    for (;;) {
        if (!m_link->isRunning()) {
            qCritical() << "No tun device present!";
            return;
        }
        const ssize_t n = readTun();
        if (n < 0) {
            qWarning() << "[XoqTunWorkerLinux] Error read from tun";
            emit loopError(QStringLiteral("Error read from tun"));
            return;
        }
        emit bytesWrite(qulonglong(n));
        procDataFromTun(m_readBuffer.data(), size_t(n));
    }
}

ssize_t XoqTunWorkerLinux::readTun()
{
    const int fd = m_link->deviceFd();
    if (fd < 0) {
        return kReadFailed;
    }
    struct pollfd fds[2] = {{fd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const nfds_t count = m_wakeFd >= 0 ? 2 : 1;
    const int timeout = m_wakeFd >= 0 ? -1 : kNoPipePollMs;
    for (;;) {
        if (!m_link->isRunning()) {
            return kReadStopped;
        }
        const int ready = poll(fds, count, timeout);
        if (ready < 0 && errno != EINTR) {
            TunTap::reportReadError(errno);
            return kReadFailed;
        }
        // A stop wins over waiting packets, so traffic never delays it.
        if (!m_link->isRunning()) {
            return kReadStopped;
        }
        if (ready <= 0) {
            continue;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t got = read(fd, m_readBuffer.data(), m_readBuffer.size());
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                continue;
            }
            if (got < 0) {
                TunTap::reportReadError(errno);
            }
            // Zero bytes is no packet but a hung-up descriptor; it must not be read again.
            return got > 0 ? got : kReadFailed;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            return kReadFailed;
        }
        // Only the wake-up pipe: a pulse for another loop of the process. Its byte is left for
        // the pulse's sender to take back.
    }
}
