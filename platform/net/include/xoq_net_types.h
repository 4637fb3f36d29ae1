#ifndef XOQ_NET_TYPES_H
#define XOQ_NET_TYPES_H

#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <array>

// IPv4 addresses are kept in host order everywhere above the kernel calls, so that tests can
// write them as 0xC6120001 and compare them with ==.

// One IPv4 route of the main table as the layers above see it.
struct XoqRoute {
    quint32 destination = 0;
    int prefixLength = 0;
    quint32 gateway = 0; // 0: on-link, no next hop
    int ifIndex = 0;
    quint32 metric = 0;
    int protocol = 0; // the kernel's route protocol (who made the route)
    // The route's link lost its carrier: the kernel keeps the route, but it leads nowhere. Not
    // part of what the route is.
    bool linkDown = false;
    // The largest packet the route takes, for its TCP's segments both ways; 0: the link's. Set
    // when the route is made, not part of what the route is.
    quint32 mtu = 0;

    bool operator==(const XoqRoute &o) const
    {
        return destination == o.destination && prefixLength == o.prefixLength &&
               gateway == o.gateway && ifIndex == o.ifIndex && metric == o.metric &&
               protocol == o.protocol;
    }
    bool operator!=(const XoqRoute &o) const { return !(*this == o); }
};

// An IPv4 address held by an interface.
struct XoqIfAddress {
    quint32 address = 0;
    int prefixLength = 0;
    bool operator==(const XoqIfAddress &o) const
    {
        return address == o.address && prefixLength == o.prefixLength;
    }
};

// One IPv6 route of the main table: only what the tunnel adds and removes (unreachable
// blocks) and what it must tell apart from them.
struct XoqRoute6 {
    std::array<quint8, 16> destination{};
    int prefixLength = 0;
    bool unreachable = false; // otherwise a unicast route
    int ifIndex = 0;          // the kernel puts unreachable routes on the loopback device
    quint32 metric = 0;
    int protocol = 0;

    // The kernel's key of an IPv6 route: destination, prefix length, type and metric.
    bool sameKey(const XoqRoute6 &o) const
    {
        return destination == o.destination && prefixLength == o.prefixLength &&
               unreachable == o.unreachable && metric == o.metric;
    }
    bool operator==(const XoqRoute6 &o) const { return sameKey(o) && protocol == o.protocol; }
    bool operator!=(const XoqRoute6 &o) const { return !(*this == o); }
};

// A network of either family, kept as its first address: a destination the tunnel's guard leaves
// to the machine's own routes.
struct XoqPrefix {
    int family = 4;                    // 4 or 6
    quint32 address = 0;               // IPv4, host order
    std::array<quint8, 16> address6{}; // IPv6
    int prefixLength = 0;

    // The network that holds address/prefixLength, its host bits cleared.
    static XoqPrefix of4(quint32 address, int prefixLength);
    static XoqPrefix of6(const std::array<quint8, 16> &address, int prefixLength);

    bool operator==(const XoqPrefix &o) const
    {
        return family == o.family && prefixLength == o.prefixLength &&
               (family == 4 ? address == o.address : address6 == o.address6);
    }
    bool operator!=(const XoqPrefix &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(XoqRoute)

// The outcome of a change to the kernel's tables; Exists is the "already present" answer.
enum class XoqNetResult { Ok, Exists, Failed };

namespace XoqNet {
// "a.b.c.d" of a host-order address.
QString toText(quint32 address);
// Parses strict dotted IPv4 text; false for anything else (host names included).
bool fromText(const QString &text, quint32 *address);
// Prefix length of a dotted mask, -1 when the mask is not contiguous.
int prefixOfMask(quint32 mask);
// The mask of a prefix length (0 to 32; anything else gives the mask of its nearer end).
quint32 maskOfPrefix(int prefixLength);
// Whether address lies in the network of destination/prefixLength.
bool contains(quint32 destination, int prefixLength, quint32 address);
// "dst/len via gw dev N metric M proto P", for logs and test failures.
QString describe(const XoqRoute &route);
// "unreachable dst/len metric M proto P" (or "dst/len dev N ..." for a unicast route), the
// address in its shortest text form.
QString describe(const XoqRoute6 &route);
// "a.b.c.d/len" or the shortest IPv6 text with "/len".
QString describe(const XoqPrefix &prefix);
} // namespace XoqNet

#endif
