#include "xoq_tun_device.h"

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

XoqTunDevice::XoqTunDevice() : m_stopFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

XoqTunDevice::~XoqTunDevice()
{
    XoqTunDevice::close();
    if (m_stopFd >= 0) {
        ::close(m_stopFd);
    }
}

void XoqTunDevice::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_ifIndex = 0;
}

ssize_t XoqTunDevice::readPacket(void *buf, size_t len)
{
    if (m_fd < 0 || m_stopFd < 0) {
        errno = EBADF;
        return kReadFailed;
    }
    struct pollfd fds[2] = {{m_stopFd, POLLIN, 0}, {m_fd, POLLIN, 0}};
    for (;;) {
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return kReadFailed;
        }
        // The stop event wins over a waiting packet, so a stop is never delayed by traffic.
        if (fds[0].revents & POLLIN) {
            return kReadStopped;
        }
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            return kReadFailed;
        }
        if (!(fds[1].revents & POLLIN)) {
            continue;
        }
        ssize_t got = read(m_fd, buf, len);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        // A zero-length read is no packet; report it as a failure rather than spin on it.
        return got > 0 ? got : kReadFailed;
    }
}

ssize_t XoqTunDevice::writePacket(const void *buf, size_t len)
{
    if (m_fd < 0) {
        return -1;
    }
    ssize_t put;
    do {
        put = write(m_fd, buf, len);
    } while (put < 0 && errno == EINTR);
    return put == static_cast<ssize_t>(len) ? put : -1;
}

void XoqTunDevice::setStop()
{
    // The counter stays above zero until resetStop drains it: a manual-reset event.
    uint64_t one = 1;
    if (write(m_stopFd, &one, sizeof one) < 0) {
        // Only an overflowing counter refuses a write, and that counter is set already.
    }
}

void XoqTunDevice::resetStop()
{
    uint64_t value;
    while (read(m_stopFd, &value, sizeof value) > 0) {
    }
}

bool XoqTunDevice::isStopped() const
{
    struct pollfd p = {m_stopFd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}
