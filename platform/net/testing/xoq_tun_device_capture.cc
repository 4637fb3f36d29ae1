/*
 * Replaces the tunnel device with a local socket pair: the object keeps one end as its descriptor,
 * and the test reads and writes packets at the other. Opening creates the pair and passes the near
 * end to adopt(), which first closes whatever was open before. Address, MTU and link changes only
 * update members and the log.
 */
#include "xoq_tun_device_capture.h"

#include <sys/socket.h>
#include <unistd.h>

XoqTunDeviceCapture::XoqTunDeviceCapture(int ifIndex) : m_fixedIfIndex(ifIndex) {}

XoqTunDeviceCapture::~XoqTunDeviceCapture()
{
    // Named with its class because a destructor does not dispatch to overrides in further derived
    // classes.
    XoqTunDeviceCapture::close();
}

bool XoqTunDeviceCapture::open(const QString &name, QString *error)
{
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) < 0) {
        if (error != nullptr) {
            *error = QStringLiteral("socketpair failed");
        }
        return false;
    }
    if (!adopt(sv[0], name, error)) {
        ::close(sv[1]);
        return false;
    }
    // Stored only after adopt(), whose call to close() would otherwise close this new far end at
    // once.
    m_peerFd = sv[1];
    return true;
}

bool XoqTunDeviceCapture::adopt(int fd, const QString &name, QString *)
{
    close();
    m_fd = fd;
    m_name = name;
    // The index is the one given at construction, so it stays the same across reopenings.
    m_ifIndex = m_fixedIfIndex;
    ++m_opens;
    operations << QStringLiteral("open ") + name;
    return true;
}

void XoqTunDeviceCapture::close()
{
    // adopt() closes every time, so without this check a first open would log "close" before
    // "open".
    if (m_fd >= 0) {
        operations << QStringLiteral("close");
        // A closed non-persistent device takes its addresses and link state with it.
        m_addresses.clear();
        m_up = false;
    }
    XoqTunDevice::close();
    if (m_peerFd >= 0) {
        ::close(m_peerFd);
        m_peerFd = -1;
    }
}

XoqNetResult XoqTunDeviceCapture::addAddress(quint32 address, int prefixLength, quint32 routeMetric,
                                             QString *error)
{
    if (failAddAddress) {
        if (error != nullptr) {
            *error = QStringLiteral("refused");
        }
        return XoqNetResult::Failed;
    }
    XoqIfAddress a{address, prefixLength};
    // The metric is logged but not stored, so the same address and prefix length with another
    // metric still counts as existing.
    if (m_addresses.contains(a)) {
        return XoqNetResult::Exists;
    }
    m_addresses.append(a);
    operations << QStringLiteral("addr %1/%2 metric %3")
                      .arg(XoqNet::toText(address))
                      .arg(prefixLength)
                      .arg(routeMetric);
    return XoqNetResult::Ok;
}

bool XoqTunDeviceCapture::deleteAddress(quint32 address, int prefixLength, QString *error)
{
    if (!m_addresses.removeOne({address, prefixLength})) {
        if (error != nullptr) {
            *error = QStringLiteral("no such address");
        }
        return false;
    }
    operations << QStringLiteral("deladdr %1/%2").arg(XoqNet::toText(address)).arg(prefixLength);
    return true;
}

bool XoqTunDeviceCapture::setMtu(int mtu, QString *)
{
    // Unlike addresses and link state, the MTU is not reset by close().
    m_mtu = mtu;
    operations << QStringLiteral("mtu %1").arg(mtu);
    return true;
}

bool XoqTunDeviceCapture::setLinkUp(bool up, QString *)
{
    m_up = up;
    operations << (up ? QStringLiteral("up") : QStringLiteral("down"));
    return true;
}
