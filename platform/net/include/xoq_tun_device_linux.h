#ifndef XOQ_TUN_DEVICE_LINUX_H
#define XOQ_TUN_DEVICE_LINUX_H

#include "xoq_tun_device.h"

// The kernel's TUN driver: /dev/net/tun with IFF_TUN | IFF_NO_PI (bare IP packets, no
// packet-information header), never made persistent; address, MTU and link state over rtnetlink.
class XoqTunDeviceLinux : public XoqTunDevice {
  public:
    // The character device open() uses; tests and odd systems may point elsewhere.
    explicit XoqTunDeviceLinux(const QString &clonePath = QStringLiteral("/dev/net/tun"));
    ~XoqTunDeviceLinux() override;

    [[nodiscard]] bool open(const QString &name, QString *error) override;
    [[nodiscard]] bool adopt(int fd, const QString &name, QString *error) override;
    XoqNetResult addAddress(quint32 address, int prefixLength, quint32 routeMetric,
                            QString *error) override;
    [[nodiscard]] bool deleteAddress(quint32 address, int prefixLength, QString *error) override;
    QList<XoqIfAddress> addresses() override;
    [[nodiscard]] bool setMtu(int mtu, QString *error) override;
    int mtu() override;
    [[nodiscard]] bool setLinkUp(bool up, QString *error) override;

  private:
    [[nodiscard]] bool changeLink(int mtu, int up, QString *error);

    QString m_clonePath;
};

#endif
