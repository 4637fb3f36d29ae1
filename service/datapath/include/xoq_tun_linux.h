#ifndef XOQ_TUN_LINUX_H
#define XOQ_TUN_LINUX_H

#include <memory>

#include "xoq_tun_abstract.h"
#include "xoq_tun_link.h"

// The tunnel over a Linux TUN device: the device, its stop event and the route and name-server
// sequences come from the link; the worker reads the device's descriptor on the tunnel thread.
class XoqTunLinux : public XoqTunAbstract {
    Q_OBJECT
  public:
    // Over TunTap and the service's network monitor, the link being an XoqTunTapLink.
    explicit XoqTunLinux(std::unique_ptr<XoqTunLink> link);
    ~XoqTunLinux() override;

    void addUpstreamRoute(const QString &address) override;
    void restoreUpstreamRoute() override;
    bool isOnOtherLink(quint32 address) override;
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

  private:
    // Takes over what a sequence found into the tunnel's own members.
    void keepState();

    std::unique_ptr<XoqTunLink> m_link;
    XoqTunLinkState m_state;
    QString m_upstreamResolvedAddress;
};

#endif
