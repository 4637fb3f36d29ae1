#ifndef XOQ_TUN_ABSTRACT_H
#define XOQ_TUN_ABSTRACT_H

#include <QObject>
#include <QReadWriteLock>
#include <QString>

#include <deque>
#include <memory>

#include "xoq_vpn_packet.h"

// The tunnel the VPN channel feeds: it takes the IP packets the node sends through a locked
// write queue (queueWrite, then tunWriteData writes one), hands the IP packets it reads to the
// channel as packetOut, and is created, started, paused and destroyed by the channel. What
// does not depend on the device lives here; a derived class supplies the device operations.
class XoqTunAbstract : public QObject {
    Q_OBJECT
  public:
    XoqTunAbstract();
    ~XoqTunAbstract() override;

    // Stores the assigned address and gateway, the node's address and port and the stream's
    // socket descriptor (or -1), then opens the device.
    void create(const QString &address, const QString &gateway, const QString &nodeAddress,
                quint16 nodePort, int upstreamSocket);
    // Stops the worker and tears the device down; only when a device is held.
    void destroy();
    // Stops the worker and keeps the device, its address and routes.
    void standby();
    bool isCreated() const { return m_deviceCreated; }
    virtual void workerStart();
    virtual void addUpstreamRoute(const QString &address) = 0;

    // Appends a packet of the node to the write queue under the write lock; the tunnel owns it.
    void queueWrite(std::unique_ptr<Xoq::Stream::Packet> pkt);
    size_t writeQueueSize() const;

    int tunSocket() const { return m_tunSocket; }
    QString address() const { return m_address; }
    QString gateway() const { return m_gateway; }
    int upstreamSocket() const { return m_upstreamSocket; }

  signals:
    void nativeCreateRequest();
    void nativeDestroyRequest();
    void created();
    void destroyed();
    void error(QString msg);
    void sendCmd(QString cmd);
    // An IP packet read from the device; the receiver owns it.
    void packetOut(Xoq::Stream::Packet *pkt);
    void bytesRead(qulonglong count);
    void bytesWrite(qulonglong count);
    void sigStartWorkerLoop();

  public slots:
    QString upstreamAddress() const { return m_nodeAddress; }
    void setUpstreamAddress(QString address) { m_nodeAddress = address; }
    short upstreamPort() const { return m_nodePort; }
    void setUpstreamPort(short port) { m_nodePort = port; }
    // Writes the first queued packet to the device, if there is one.
    virtual void tunWriteData() = 0;

  protected slots:
    virtual void onWorkerStarted();
    virtual void onWorkerStopped();
    virtual void afterTunDeviceDestroyed();

  protected:
    virtual void tunDeviceCreate() = 0;
    virtual void tunDeviceDestroy() = 0;
    // Starts the worker's read loop on the device (m_tunSocket is above 0).
    virtual void workerRun() = 0;
    virtual void workerStop() = 0;
    virtual void workerPause() = 0;
    // Takes the first queued packet off under the write lock; null when the queue is empty.
    std::unique_ptr<Xoq::Stream::Packet> takeWrite();

    int m_tunSocket = -1;
    bool m_deviceCreated = false;
    QString m_address;
    QString m_gateway;
    QString m_nodeAddress;
    short m_nodePort = 0;
    int m_upstreamSocket = -1;

  private:
    std::deque<std::unique_ptr<Xoq::Stream::Packet>> m_writeQueue;
    mutable QReadWriteLock m_writeLock;
};

#endif
