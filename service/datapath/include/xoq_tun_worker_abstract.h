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
#include <vector>

#include "xoq_vpn_packet.h"

class XoqTunAbstract;

// The loop on the tunnel thread: it gives the device its address, then reads the IP packets the
// device holds in batches, wraps each in a VPN packet and puts every batch into the tunnel's
// hand-off, waking the event-loop thread (readPackets) only when nothing was waiting there, until
// the tunnel stops it or a read fails.
class XoqTunWorkerAbstract : public QObject {
    Q_OBJECT
  public:
    static constexpr size_t kReadBufferSize = 65535;
    using WriteQueue = std::deque<std::unique_ptr<Xoq::Stream::Packet>>;

    // At most this many packets, and about this many bytes, go into one batch: the event loop
    // sees the first ones of a burst early, and the gate is looked at between batches.
    static constexpr size_t kBatchPackets = 64;
    static constexpr size_t kBatchBytes = 64 * 1024;

    XoqTunWorkerAbstract(XoqTunAbstract *tunnel, WriteQueue *writeQueue,
                         QWaitCondition *writeCondition, QReadWriteLock *writeLock);
    ~XoqTunWorkerAbstract() override;

    // The tunnel numbers each start; the loop's setupReported carries the number it ran for, so
    // a report of a start that was already stopped is told apart.
    void setStartNumber(quint64 number) { m_startNumber.store(number); }
    // The VPN packet of one IP packet read from the device, under the tun socket's number.
    static std::unique_ptr<Xoq::Stream::Packet> wrapIp(const uint8_t *data, size_t size,
                                                       int tunSocket);

  signals:
    // A VPN packet of an IP packet read from the device; the receiver owns it. The Linux worker
    // hands its packets over through the tunnel's hand-off instead.
    void packetOut(Xoq::Stream::Packet *pkt);
    void bytesWrite(qulonglong count);
    void bytesRead(qulonglong count);
    // A batch waits in the tunnel's hand-off where none waited before, or the reads of the device
    // were handed back to the tunnel's thread.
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
    // Wraps one IP packet read from the device into the batch being filled.
    virtual void procDataFromTun(const uint8_t *data, size_t size);
    // Hands the batch over to the tunnel; true when it went into an empty hand-off.
    bool flushBatch();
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
    std::vector<std::unique_ptr<Xoq::Stream::Packet>> m_batch;
    size_t m_batchBytes = 0;
};

#endif
