#ifndef XOQ_TUN_DEVICE_CAPTURE_H
#define XOQ_TUN_DEVICE_CAPTURE_H

#include "xoq_tun_device.h"

#include <QStringList>

// A tunnel device without a kernel interface, for tests without root: packets travel over a
// SOCK_SEQPACKET socket pair (one read is one packet, as on a TUN), whose far end peerFd() the
// test holds; addresses, MTU and link state are kept as data.
class XoqTunDeviceCapture : public XoqTunDevice {
  public:
    explicit XoqTunDeviceCapture(int ifIndex = 40);
    ~XoqTunDeviceCapture() override;

    [[nodiscard]] bool open(const QString &name, QString *error) override;
    [[nodiscard]] bool adopt(int fd, const QString &name, QString *error) override;
    void close() override;
    XoqNetResult addAddress(quint32 address, int prefixLength, quint32 routeMetric,
                            QString *error) override;
    [[nodiscard]] bool deleteAddress(quint32 address, int prefixLength, QString *error) override;
    QList<XoqIfAddress> addresses() override { return m_addresses; }
    [[nodiscard]] bool setMtu(int mtu, QString *error) override;
    int mtu() override { return m_mtu; }
    [[nodiscard]] bool setLinkUp(bool up, QString *error) override;

    int peerFd() const { return m_peerFd; }
    bool linkUp() const { return m_up; }
    int openCount() const { return m_opens; }
    // Every change in order: "open NAME", "addr A/P", "deladdr A/P", "mtu N", "up", "down",
    // "close".
    QStringList operations;
    // Makes the next calls of addAddress fail, as a refused request would.
    bool failAddAddress = false;

  private:
    int m_peerFd = -1;
    int m_fixedIfIndex;
    QList<XoqIfAddress> m_addresses;
    int m_mtu = 1500;
    bool m_up = false;
    int m_opens = 0;
};

#endif
