#ifndef XOQ_TUN_QUEUE_H
#define XOQ_TUN_QUEUE_H

#include <QByteArray>
#include <QList>

#include <functional>

#include "xoq_tun_abstract.h"

// A tunnel without a device: the IP packets the node sends are collected (or handed to a sink)
// instead of being written to an interface, and IP packets are fed in by feed() as if read from
// one. It lets the data path run where no TUN device can be opened: tests and benchmarks.
class XoqTunQueue : public XoqTunAbstract {
    Q_OBJECT
  public:
    // The socket number the queue reports while its "device" is open.
    static constexpr int kQueueSocket = 1;

    using Sink = std::function<void(const uint8_t *ip, size_t size)>;

    // Replaces the collecting of written packets by a call per packet.
    void setSink(Sink sink) { m_sink = std::move(sink); }
    // The IP packets written so far, oldest first; the list is emptied.
    QList<QByteArray> takeWritten();

    // Sends one IP packet as the tunnel's worker would after reading it from the device.
    void feed(const QByteArray &ip);
    void feed(const void *ip, size_t size);

    void addUpstreamRoute(const QString &address) override;
    QStringList upstreamRoutes() const { return m_routes; }
    void restoreUpstreamRoute() override { ++m_restores; }
    // How often the host route was put back.
    int upstreamRestores() const { return m_restores; }

  public slots:
    void tunWriteData() override;

  protected:
    void onWorkerStarted() override;
    void tunDeviceCreate() override;
    void tunDeviceDestroy() override;
    void workerPrepare() override {}
    void workerStop() override;
    void workerPause() override {}

  private:
    Sink m_sink;
    QList<QByteArray> m_written;
    QStringList m_routes;
    int m_restores = 0;
};

#endif
