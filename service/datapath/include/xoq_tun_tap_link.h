#ifndef XOQ_TUN_TAP_LINK_H
#define XOQ_TUN_TAP_LINK_H

#include "xoq_tun_link.h"

class XoqNetworkMonitorAbstract;

// The tunnel's link over the process-wide TunTap and the service's network monitor: the real
// device, routes and name servers, or whatever backends TunTap was given.
class XoqTunTapLink : public XoqTunLink {
  public:
    // The monitor is not owned and must outlive the link.
    explicit XoqTunTapLink(XoqNetworkMonitorAbstract *monitor) : m_monitor(monitor) {}

    [[nodiscard]] int createDevice(QString &deviceName) override;
    int deviceFd() const override;
    [[nodiscard]] int assignParams(const QString &address, const QString &gateway,
                                   const QString &mask) override;
    [[nodiscard]] bool deleteStaleAddresses() override;
    ssize_t writeTun(const void *buf, size_t len) override;
    void setStopEvent() override;
    void resetStopEvent() override;
    bool isRunning() const override;
    int stopFd() const override;
    [[nodiscard]] bool connectSequence(XoqTunLinkState &state) override;
    void disconnectSequence(XoqTunLinkState &state) override;
    [[nodiscard]] bool addUpstreamRoute(XoqTunLinkState &state, const QString &address) override;
    [[nodiscard]] bool restoreUpstreamRoute(XoqTunLinkState &state) override;
    bool isOnOtherLink(quint32 address) override;
    QList<XoqRoute> otherLinksRoutes() override;
    void monitoringStart() override;
    void setMonitorAddresses(const QString &serverAddress, const QString &tunnelDestination,
                             const QString &tunnelGateway) override;

  private:
    XoqNetworkMonitorAbstract *const m_monitor; // not owned
};

#endif
