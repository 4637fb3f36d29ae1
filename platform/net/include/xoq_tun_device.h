#ifndef XOQ_TUN_DEVICE_H
#define XOQ_TUN_DEVICE_H

#include "xoq_net_types.h"

#include <QList>
#include <QString>

#include <sys/types.h>

// The tunnel device: a descriptor that gives one whole IP packet per read and takes one per
// write, with the interface's address, MTU and link state. The descriptor's packet I/O and the
// stop event are common to every implementation; opening and the interface settings are theirs.
//
// The stop event is manual-reset: once set, every readPacket returns XOQ_TUN_READ_STOPPED at once
// until resetStop. Setting it from another thread wakes a readPacket that is blocked, which is
// how a worker is stopped without closing the descriptor under it.
class XoqTunDevice {
  public:
    static constexpr ssize_t kReadStopped = -3;
    static constexpr ssize_t kReadFailed = -1;

    XoqTunDevice();
    virtual ~XoqTunDevice();
    XoqTunDevice(const XoqTunDevice &) = delete;
    XoqTunDevice &operator=(const XoqTunDevice &) = delete;

    // open makes a new non-persistent device named name: it and everything on it vanish when
    // the descriptor closes or the process dies. True on success, with fd(), name() and
    // ifIndex() set; false with a reason in *error. A device held before is closed first.
    [[nodiscard]] virtual bool open(const QString &name, QString *error) = 0;
    // adopt takes over an already opened tunnel descriptor (the device owns it from then on;
    // it is closed by close() even when adopt fails). name is the interface it belongs to.
    [[nodiscard]] virtual bool adopt(int fd, const QString &name, QString *error) = 0;
    // close releases the descriptor; the interface goes with it. Safe to call twice.
    virtual void close();

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    QString name() const { return m_name; }
    int ifIndex() const { return m_ifIndex; }

    // addAddress gives the interface address/prefix, the kernel's route to that prefix taking
    // routeMetric. Exists when it holds it already.
    virtual XoqNetResult addAddress(quint32 address, int prefixLength, quint32 routeMetric,
                                    QString *error) = 0;
    // deleteAddress removes one address; false with *error when it cannot.
    [[nodiscard]] virtual bool deleteAddress(quint32 address, int prefixLength, QString *error) = 0;
    // addresses lists the interface's IPv4 addresses (empty on failure).
    virtual QList<XoqIfAddress> addresses() = 0;
    [[nodiscard]] virtual bool setMtu(int mtu, QString *error) = 0;
    // mtu is the interface's MTU, -1 when it cannot be read.
    virtual int mtu() = 0;
    [[nodiscard]] virtual bool setLinkUp(bool up, QString *error) = 0;

    // readPacket waits for one packet and copies it into buf (a packet longer than len is cut
    // by the kernel). Returns its length (> 0), kReadStopped when the stop event is set, or
    // kReadFailed when the read failed or the descriptor is closed.
    ssize_t readPacket(void *buf, size_t len);
    // writePacket writes one whole packet. Returns len, or -1 when the packet did not go out
    // whole.
    ssize_t writePacket(const void *buf, size_t len);
    void setStop();
    void resetStop();
    bool isStopped() const;
    // The stop event as a descriptor, readable while the event is set, for a reader that waits
    // on the device and other descriptors at once; -1 when it could not be made.
    int stopFd() const { return m_stopFd; }

  protected:
    // The implementations set these on open/adopt.
    int m_fd = -1;
    QString m_name;
    int m_ifIndex = 0;

  private:
    int m_stopFd = -1; // eventfd; readable while the stop event is set
};

#endif
