#ifndef XOQ_TUN_WORKER_ABSTRACT_H
#define XOQ_TUN_WORKER_ABSTRACT_H

#include <QObject>
#include <QReadWriteLock>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <memory>

#include "xoq_tun_reader.h"
#include "xoq_vpn_packet.h"

class XoqTunAbstract;

// The loop on the tunnel thread: it gives the device its address, then, while it holds the
// reader's token, reads the IP packets the device holds in batches through the reader and puts
// every batch into the tunnel's hand-off, waking the event-loop thread (readPackets) only when
// nothing was waiting there, until the tunnel stops it or a read fails.
class XoqTunWorkerAbstract : public QObject {
    Q_OBJECT
  public:
    // A packet of the node on its way to the device, and whether its IP bytes count as traffic
    // from the node once the device took it whole (judged when it was queued).
    struct QueuedWrite {
        std::unique_ptr<Xoq::Stream::Packet> pkt;
        bool countedFromNode = false;
    };
    using WriteQueue = std::deque<QueuedWrite>;

    XoqTunWorkerAbstract(XoqTunAbstract *tunnel, WriteQueue *writeQueue,
                         QWaitCondition *writeCondition, QReadWriteLock *writeLock);
    ~XoqTunWorkerAbstract() override;

    // The tunnel numbers each start; the loop's setupReported carries the number it ran for, so
    // a report of a start that was already stopped is told apart.
    void setStartNumber(quint64 number) { m_startNumber.store(number); }
    // The device's one reader; the event-loop thread calls it too while it holds the token.
    XoqTunReader &reader() { return m_reader; }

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
    // Hands the reader's batch over to the tunnel; true when it went into an empty hand-off.
    bool flushBatch();
    // The loop reports the outcome of its address setup once per start.
    void setupFinished(bool ok);

    XoqTunReader m_reader;
    int m_tunSocket = -1;
    XoqTunAbstract *m_tunnel; // not owned: it owns this worker
    // The tunnel's queue, condition and lock; the writes go through the tunnel itself.
    WriteQueue *m_writeQueue;         // not owned
    QWaitCondition *m_writeCondition; // not owned
    QReadWriteLock *m_writeLock;      // not owned

  private:
    std::atomic<quint64> m_startNumber{0};
};

#endif
