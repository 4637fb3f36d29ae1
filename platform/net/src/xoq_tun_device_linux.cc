#include "xoq_tun_device_linux.h"

#include "xoq_nl_socket.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/if_addr.h>
#include <linux/if_tun.h>
#include <netlink/attr.h>
#include <netlink/msg.h>
#include <netlink/route/addr.h>
#include <netlink/route/link.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <net/if.h>

namespace {
// The kernel's ring of packets for the reader. A bulk flow keeps it full while the stream is the
// bottleneck, and every packet of every other flow waits behind all of it: 500 packets, the
// driver's own length, are 5 ms at a gigabit. Yet it must take a paced sender's burst whole
// while the reader wakes: a sender of 200 000 small packets a second on a millisecond's timer
// writes 200 at once, and a ring of 100 lost a quarter of them. 256 full-size packets are 3 ms
// at a gigabit; a longer stall drops here and the flows slow down.
constexpr int kTxQueueLength = 256;

// Best effort: a device that keeps the driver's ring still carries every packet. The name is the
// kernel's own answer to TUNSETIFF, ended within the field, so it is copied whole.
void shortenRing(const char (&name)[IFNAMSIZ])
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        return;
    }
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    memcpy(ifr.ifr_name, name, sizeof ifr.ifr_name);
    ifr.ifr_qlen = kTxQueueLength;
    (void)ioctl(s, SIOCSIFTXQLEN, &ifr);
    ::close(s);
}
} // namespace

XoqTunDeviceLinux::XoqTunDeviceLinux(const QString &clonePath) : m_clonePath(clonePath) {}

XoqTunDeviceLinux::~XoqTunDeviceLinux() = default;

bool XoqTunDeviceLinux::open(const QString &name, QString *error)
{
    close();
    QByteArray ifname = name.toLatin1();
    if (ifname.isEmpty() || ifname.size() >= IFNAMSIZ) {
        return XoqNlSocket::fail(error, QStringLiteral("bad interface name \"%1\"").arg(name));
    }
    int fd = ::open(m_clonePath.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return XoqNlSocket::fail(error, QStringLiteral("%1: %2").arg(m_clonePath, strerror(errno)));
    }
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    memcpy(ifr.ifr_name, ifname.constData(), ifname.size());
    if (ioctl(fd, TUNSETIFF, &ifr) < 0) {
        QString reason = QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        return XoqNlSocket::fail(error, QStringLiteral("TUNSETIFF %1: %2").arg(name, reason));
    }
    shortenRing(ifr.ifr_name);
    return adopt(fd, QString::fromLatin1(ifr.ifr_name), error);
}

bool XoqTunDeviceLinux::adopt(int fd, const QString &name, QString *error)
{
    if (fd != m_fd) {
        close();
    }
    m_fd = fd;
    m_name = name;
    m_ifIndex = static_cast<int>(if_nametoindex(name.toLatin1().constData()));
    if (m_ifIndex == 0) {
        QString reason = QString::fromLocal8Bit(strerror(errno));
        close();
        return XoqNlSocket::fail(error, QStringLiteral("no interface %1: %2").arg(name, reason));
    }
    return true;
}

static rtnl_addr *makeAddr(int ifIndex, quint32 address, int prefixLength)
{
    rtnl_addr *a = rtnl_addr_alloc();
    nl_addr *local = XoqNlSocket::ipv4(address, prefixLength);
    if (a == nullptr || local == nullptr) {
        rtnl_addr_put(a);
        nl_addr_put(local);
        return nullptr;
    }
    rtnl_addr_set_ifindex(a, ifIndex);
    rtnl_addr_set_local(a, local);
    nl_addr_put(local);
    return a;
}

// libnl has no setter for the prefix route's metric, so the attribute goes into the request it
// builds.
static int sendAddWithMetric(nl_sock *sk, rtnl_addr *a, quint32 routeMetric)
{
    nl_msg *msg = nullptr;
    int err = rtnl_addr_build_add_request(a, NLM_F_EXCL, &msg);
    if (err < 0) {
        return err;
    }
    if (routeMetric != 0 && nla_put_u32(msg, IFA_RT_PRIORITY, routeMetric) < 0) {
        nlmsg_free(msg);
        return -NLE_NOMEM;
    }
    return nl_send_sync(sk, msg);
}

XoqNetResult XoqTunDeviceLinux::addAddress(quint32 address, int prefixLength, quint32 routeMetric,
                                           QString *error)
{
    XoqNlSocket sk;
    rtnl_addr *a = sk.get() ? makeAddr(m_ifIndex, address, prefixLength) : nullptr;
    if (a == nullptr) {
        XoqNlSocket::fail(error, sk.setUpError());
        return XoqNetResult::Failed;
    }
    int err = sendAddWithMetric(sk.get(), a, routeMetric);
    rtnl_addr_put(a);
    return XoqNlSocket::addOutcome(err, error);
}

bool XoqTunDeviceLinux::deleteAddress(quint32 address, int prefixLength, QString *error)
{
    XoqNlSocket sk;
    rtnl_addr *a = sk.get() ? makeAddr(m_ifIndex, address, prefixLength) : nullptr;
    if (a == nullptr) {
        return XoqNlSocket::fail(error, sk.setUpError());
    }
    int err = rtnl_addr_delete(sk.get(), a, 0);
    rtnl_addr_put(a);
    return XoqNlSocket::succeeded(err, error);
}

QList<XoqIfAddress> XoqTunDeviceLinux::addresses()
{
    QList<XoqIfAddress> out;
    XoqNlSocket sk;
    nl_cache *cache = nullptr;
    if (sk.get() == nullptr || rtnl_addr_alloc_cache(sk.get(), &cache) < 0) {
        return out;
    }
    for (nl_object *o = nl_cache_get_first(cache); o != nullptr; o = nl_cache_get_next(o)) {
        rtnl_addr *a = reinterpret_cast<rtnl_addr *>(o);
        if (rtnl_addr_get_family(a) == AF_INET && rtnl_addr_get_ifindex(a) == m_ifIndex) {
            out.append({XoqNlSocket::ipv4Of(rtnl_addr_get_local(a)), rtnl_addr_get_prefixlen(a)});
        }
    }
    nl_cache_free(cache);
    return out;
}

// mtu < 0 and up < 0 leave that setting as it is.
bool XoqTunDeviceLinux::changeLink(int mtu, int up, QString *error)
{
    XoqNlSocket sk;
    if (sk.get() == nullptr) {
        return XoqNlSocket::fail(error, sk.error());
    }
    rtnl_link *orig = nullptr;
    int err = rtnl_link_get_kernel(sk.get(), m_ifIndex, nullptr, &orig);
    if (!XoqNlSocket::succeeded(err, error)) {
        return false;
    }
    rtnl_link *change = rtnl_link_alloc();
    if (mtu >= 0) {
        rtnl_link_set_mtu(change, static_cast<unsigned>(mtu));
    }
    if (up > 0) {
        rtnl_link_set_flags(change, IFF_UP);
    } else if (up == 0) {
        rtnl_link_unset_flags(change, IFF_UP);
    }
    err = rtnl_link_change(sk.get(), orig, change, 0);
    rtnl_link_put(change);
    rtnl_link_put(orig);
    return XoqNlSocket::succeeded(err, error);
}

bool XoqTunDeviceLinux::setMtu(int mtu, QString *error)
{
    return changeLink(mtu, -1, error);
}

bool XoqTunDeviceLinux::setLinkUp(bool up, QString *error)
{
    return changeLink(-1, up ? 1 : 0, error);
}

int XoqTunDeviceLinux::mtu()
{
    XoqNlSocket sk;
    rtnl_link *link = nullptr;
    if (sk.get() == nullptr || rtnl_link_get_kernel(sk.get(), m_ifIndex, nullptr, &link) < 0) {
        return -1;
    }
    int value = static_cast<int>(rtnl_link_get_mtu(link));
    rtnl_link_put(link);
    return value;
}
