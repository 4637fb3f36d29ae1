#ifndef XOQ_TUN_WORKER_ABSTRACT_H
#define XOQ_TUN_WORKER_ABSTRACT_H

#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QWaitCondition>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "xoq_vpn_packet.h"

class XoqTunAbstract;

// The loop on the tunnel thread: it gives the device its address, then reads one IP packet at a
// time and hands each on as a VPN packet (packetOut) until the tunnel stops it or a read fails.
class XoqTunWorkerAbstract : public QObject {
    Q_OBJECT
  public:
    static constexpr size_t kReadBufferSize = 65535;
    using WriteQueue = std::deque<std::unique_ptr<Xoq::Stream::Packet>>;

    XoqTunWorkerAbstract(XoqTunAbstract *tunnel, WriteQueue *writeQueue,
                         QWaitCondition *writeCondition, QReadWriteLock *writeLock);
    ~XoqTunWorkerAbstract() override;

    // The tunnel numbers each start; the loop's setupReported carries the number it ran for, so
    // a report of a start that was already stopped is told apart.
    void setStartNumber(quint64 number) { m_startNumber.store(number); }
    // Wakes a loop blocked in its read; the loop then looks at the device's stop event.
    virtual void wake() = 0;

  signals:
    // A VPN packet of an IP packet read from the device; the receiver owns it.
    void packetOut(Xoq::Stream::Packet *pkt);
    void bytesWrite(qulonglong count);
    void bytesRead(qulonglong count);
    void readPackets();
    void loopStarted();
    void loopStopped();
    void loopError(QString msg);
    // Once per start, when the loop has given the device its address (ok) or failed to.
    void setupReported(quint64 startNumber, bool ok);

  public slots:
    virtual void loop() = 0;
    void setTunSocket(int a_tunSocket) { m_tunSocket = a_tunSocket; }

  protected:
    // Wraps one IP packet read from the device and emits it.
    virtual void procDataFromTun(const uint8_t *data, size_t size);
    // The loop reports the outcome of its address setup once per start.
    void setupFinished(bool ok);

    std::array<uint8_t, kReadBufferSize> m_readBuffer{};
    int m_tunSocket = -1;
    XoqTunAbstract *m_tunnel;
    // The tunnel's queue, condition and lock; the writes go through the tunnel itself.
    WriteQueue *m_writeQueue;
    QWaitCondition *m_writeCondition;
    QReadWriteLock *m_writeLock;

  private:
    std::atomic<quint64> m_startNumber{0};
};

#endif
