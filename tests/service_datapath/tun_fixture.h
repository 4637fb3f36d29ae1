#ifndef XOQ_TESTS_TUN_FIXTURE_H
#define XOQ_TESTS_TUN_FIXTURE_H

// A TUN-like device for the tunnel without root: a SOCK_SEQPACKET socket pair gives one whole
// packet per read as a TUN does; the test holds the far end. What the tunnel asks of the device
// and the network configuration is recorded in order.
#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <thread>

#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hang_bound.h"
#include "xoq_tun_link.h"

class FakeTunLink : public XoqTunLink {
  public:
    static constexpr int kTunSocket = 100;

    ~FakeTunLink() override
    {
        closePair();
        ::close(m_stopFd);
    }

    int createDevice(QString &deviceName) override
    {
        note(QStringLiteral("create"));
        if (failCreate) {
            return -1;
        }
        closePair();
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
            return -1;
        }
        m_fd = sv[0];
        m_peer = sv[1];
        clearStop();
        m_running = true;
        deviceName = QStringLiteral("xoqtest0.tap");
        return kTunSocket;
    }
    int deviceFd() const override { return m_fd; }
    int assignParams(const QString &address, const QString &, const QString &mask) override
    {
        note(QStringLiteral("assign ") + address + QLatin1Char('/') + mask);
        // A gate holds the set-up until the test opens it; one never opened fails it in the end.
        for (int i = 0; assignGate && !assignGate->load() && i < kGateWaitMs; ++i) {
            QThread::msleep(1);
        }
        return failAssign || (assignGate && !assignGate->load()) ? 1 : 0;
    }
    bool deleteStaleAddresses() override
    {
        note(QStringLiteral("deleteStale"));
        return true;
    }
    ssize_t writeTun(const void *buf, size_t len) override
    {
        ++writeCalls;
        const Writing writing(m_writing);
        if (!m_running) {
            ++writesAfterStop;
            return -1;
        }
        // A gate holds a write of another thread than the test's (as a slow kernel would) until
        // the test opens it or the stop event comes; the write then goes through.
        const bool gated = writeGate && std::this_thread::get_id() != m_testThread;
        inWriteGate = gated;
        for (int i = 0; gated && !writeGate->load() && m_running && i < kGateWaitMs; ++i) {
            QThread::msleep(1);
        }
        inWriteGate = false;
        if (failWrite) {
            return -1;
        }
        // The worker makes the descriptor non-blocking; a TUN takes a write all the same, so
        // the pair waits for room instead of refusing.
        for (;;) {
            const ssize_t n = send(m_fd, buf, len, MSG_NOSIGNAL);
            if (n >= 0 || (errno != EAGAIN && errno != EINTR)) {
                return n;
            }
            struct pollfd out = {m_fd, POLLOUT, 0};
            poll(&out, 1, kGateWaitMs);
        }
    }
    void setStopEvent() override
    {
        note(QStringLiteral("stop"));
        m_running = false;
        const uint64_t one = 1;
        (void)!write(m_stopFd, &one, sizeof one);
    }
    void resetStopEvent() override
    {
        note(QStringLiteral("resetStop"));
        clearStop();
        m_running = m_fd >= 0;
    }
    bool isRunning() const override { return m_running.load(); }
    int stopFd() const override { return m_stopFd; }
    bool connectSequence(XoqTunLinkState &state) override
    {
        note(QStringLiteral("connect ") + state.nodeAddress);
        state.oldGateway = QStringLiteral("198.18.0.1");
        state.upstreamResolvedAddress = state.nodeAddress;
        state.defaultMetric = 11;
        return !noGateway;
    }
    void disconnectSequence(XoqTunLinkState &) override
    {
        // The device may only close once the worker has left its read for good.
        const bool workerGone = !tunThread || !tunThread->isRunning();
        note(m_writing.load() > 0 ? QStringLiteral("disconnect under writer")
             : workerGone         ? QStringLiteral("disconnect")
                                  : QStringLiteral("disconnect under reader"));
        closePair();
    }
    bool addUpstreamRoute(XoqTunLinkState &, const QString &address) override
    {
        note(QStringLiteral("upstream ") + address);
        return m_fd >= 0;
    }

    int peerFd() const { return m_peer; }
    QStringList ops()
    {
        QMutexLocker lock(&m_lock);
        return m_ops;
    }
    QStringList takeOps()
    {
        QMutexLocker lock(&m_lock);
        QStringList out;
        out.swap(m_ops);
        return out;
    }

    static inline const int kGateWaitMs = hangBoundMs();
    std::atomic<bool> *assignGate = nullptr;
    std::atomic<bool> *writeGate = nullptr;
    std::atomic<bool> inWriteGate{false};
    std::atomic<int> writeCalls{0};
    // Writes begun once the stop event was set; refused.
    std::atomic<int> writesAfterStop{0};
    bool failCreate = false;
    bool failAssign = false;
    std::atomic<bool> failWrite{false};
    bool noGateway = false;
    QThread *tunThread = nullptr;

  private:
    struct Writing {
        explicit Writing(std::atomic<int> &count) : m_count(count) { ++m_count; }
        ~Writing() { --m_count; }
        std::atomic<int> &m_count;
    };
    void note(const QString &op)
    {
        QMutexLocker lock(&m_lock);
        m_ops.append(op);
    }
    void clearStop()
    {
        uint64_t value = 0;
        (void)!read(m_stopFd, &value, sizeof value);
    }
    void closePair()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::close(m_peer);
        }
        m_fd = m_peer = -1;
        m_running = false;
    }

    QMutex m_lock;
    QStringList m_ops;
    int m_fd = -1;
    int m_peer = -1;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_writing{0};
    const std::thread::id m_testThread = std::this_thread::get_id();
    const int m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
};

// Writes one packet into the device's far end, as the kernel would hand it to a reader.
inline bool sendToTun(int peer, const QByteArray &ip)
{
    return send(peer, ip.constData(), size_t(ip.size()), MSG_NOSIGNAL) == ip.size();
}

// Reads one packet the tunnel wrote to the device; empty when none comes in time.
inline QByteArray readFromTun(int peer, int timeoutMs = 2000)
{
    struct timeval tv = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    QByteArray buf(65536, '\0');
    const ssize_t n = recv(peer, buf.data(), size_t(buf.size()), 0);
    return n > 0 ? buf.left(int(n)) : QByteArray();
}

#endif
