#ifndef XOQ_TUN_LINUX_H
#define XOQ_TUN_LINUX_H

#include <QSocketNotifier>

#include <memory>

#include "xoq_tun_abstract.h"
#include "xoq_tun_link.h"

// The tunnel over a Linux TUN device: the device, its stop event and the route and name-server
// sequences come from the link. The worker reads the device's descriptor on the tunnel thread
// under load; while traffic is light this thread reads it itself, by a notifier on the
// descriptor, through the same reader (whose token says which of the two holds the reads).
class XoqTunLinux : public XoqTunAbstract {
    Q_OBJECT
  public:
    // Over TunTap and the service's network monitor, the link being an XoqTunTapLink.
    explicit XoqTunLinux(std::unique_ptr<XoqTunLink> link);
    ~XoqTunLinux() override;

    void addUpstreamRoute(const QString &address) override;
    void restoreUpstreamRoute() override;
    bool isOnOtherLink(quint32 address) override;
    QList<XoqRoute> otherLinksRoutes() override;
    QString upstreamResolvedAddress() const { return m_upstreamResolvedAddress; }

  public slots:
    void tunWriteData() override;

  protected:
    void onWorkerStarted() override;
    void tunDeviceCreate() override;
    void tunDeviceDestroy() override;
    void workerPrepare() override;
    void workerStop() override;
    void workerPause() override;
    void monitoringStart() override;
    void monitorAddresses() override;
    void resumeOwnReads() override;
    void stopOwnReads() override;

  private:
    using QueuedWrite = XoqTunWorkerAbstract::QueuedWrite;
    // Takes over what a sequence found into the tunnel's own members.
    void keepState();
    // The notifier saw the device readable: reads a batch here, or hands the reads to the
    // worker when the stream lags behind (the gate among it) or the batch came full.
    void readDevice();
    void handReadsToWorker();

    std::unique_ptr<XoqTunLink> m_link;
    XoqTunLinkState m_state;
    QString m_upstreamResolvedAddress;
    // On the device's descriptor while this thread reads it; a child, let go by deleteLater, as
    // its own signal may be what stops it.
    QSocketNotifier *m_readNotifier = nullptr;
};

#endif
