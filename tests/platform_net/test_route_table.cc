// What the route table's shared rules pick, and the strict address texts.
#include "xoq_route_table_capture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

namespace {

XoqRoute r(quint32 dst, int prefix, quint32 gw, int ifIndex, quint32 metric, int protocol)
{
    XoqRoute x;
    x.destination = dst;
    x.prefixLength = prefix;
    x.gateway = gw;
    x.ifIndex = ifIndex;
    x.metric = metric;
    x.protocol = protocol;
    return x;
}

TEST(RouteTable, DefaultRoutePicksTheLowestMetricOutsideTheTunnel)
{
    XoqRouteTableCapture t;
    t.table = {r(0, 0, 0xC6120001, 2, 25, 3), r(0, 0, 0xC6120101, 3, 10, 3), r(0, 0, 0, 40, 1, 212),
               r(0, 1, 0xC6120201, 4, 0, 3), r(0, 0, 0xC6120301, 5, 10, 3)};
    XoqRoute out;
    ASSERT_TRUE(t.defaultRoute(40, &out));
    EXPECT_EQ(out, t.table[1]) << "metric 10 and the earlier of the tie";
    t.table.removeAt(1);
    ASSERT_TRUE(t.defaultRoute(40, &out));
    EXPECT_EQ(out, t.table[3]);
    t.table = {r(0, 1, 0xC6120201, 4, 0, 3)};
    EXPECT_FALSE(t.defaultRoute(40, &out));
}

// The wired uplink's far end went away: the kernel keeps its default route, flagged, and the
// wifi's with the higher metric is the one that leads out.
TEST(RouteTable, DefaultRouteSkipsALinkWithoutItsCarrier)
{
    XoqRouteTableCapture t;
    t.table = {r(0, 0, 0xC6120001, 2, 100, 3), r(0, 0, 0xC6120201, 3, 600, 3)};
    t.table[0].linkDown = true;
    XoqRoute out;
    ASSERT_TRUE(t.defaultRoute(40, &out));
    EXPECT_EQ(out.gateway, 0xC6120201u);
    EXPECT_EQ(out.ifIndex, 3);
    t.table[1].linkDown = true;
    EXPECT_FALSE(t.defaultRoute(40, &out)) << "no uplink has its carrier";
}

TEST(RouteTable, RemoveOwnTakesOnlyOurProtocol)
{
    const int own = XoqRouteTable::ownProtocol();
    XoqRouteTableCapture t;
    t.table = {r(0, 1, 0, 40, 0, own), r(0x80000000, 1, 0, 40, 0, own),
               r(0xC6120A0A, 32, 0xC6120001, 2, 0, own), r(0xC6120000, 24, 0, 2, 0, 2),
               r(0, 0, 0xC6120001, 2, 0, 3)};
    EXPECT_EQ(t.removeOwn(40), 2);
    EXPECT_EQ(t.table.size(), 3);
    int failures = -1;
    EXPECT_EQ(t.removeOwn(0, &failures), 1);
    EXPECT_EQ(failures, 0);
    for (const XoqRoute &x : t.table) {
        EXPECT_NE(x.protocol, own);
    }
}

XoqRoute6 block(quint8 top, int protocol)
{
    XoqRoute6 x;
    x.destination[0] = top;
    x.prefixLength = 1;
    x.unreachable = true;
    x.ifIndex = 1;
    x.metric = 1;
    x.protocol = protocol;
    return x;
}

TEST(RouteTable, RemoveOwnTakesOurIpv6RoutesToo)
{
    const int own = XoqRouteTable::ownProtocol();
    XoqRouteTableCapture t;
    XoqRoute6 linkPrefix;
    linkPrefix.destination = {0x20, 0x01, 0x0d, 0xb8};
    linkPrefix.prefixLength = 64;
    linkPrefix.ifIndex = 2;
    linkPrefix.protocol = 2;
    t.table6 = {block(0, own), block(0x80, own), block(0, 3), linkPrefix};
    t.table = {r(0, 1, 0, 40, 0, own)};
    int failures = -1;
    EXPECT_EQ(t.removeOwn(0, &failures), 3);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(t.table6, (QList<XoqRoute6>{block(0, 3), linkPrefix}));
    EXPECT_EQ(t.operations, QStringList({"del 0.0.0.0/1 dev 40 metric 0 proto 212",
                                         "del unreachable ::/1 metric 1 proto 212",
                                         "del unreachable 8000::/1 metric 1 proto 212"}));
}

// Which routes of other links a network shares addresses with: either holding the other.
TEST(RouteTable, OverlappingRouteOfAnotherLink)
{
    const int own = XoqRouteTable::ownProtocol();
    XoqRouteTableCapture t;
    t.table = {r(0, 0, 0xC6120001, 2, 0, 3),           // default route: never counts
               r(0xC6120000, 24, 0, 2, 0, 2),          // connected LAN 198.18.0.0/24
               r(0xC6124000, 18, 0xC6120001, 2, 0, 3), // routed 198.18.64.0/18
               r(0xC6130063, 32, 0xC6120001, 2, 0, 3), // host route 198.19.0.99
               r(0xC6140000, 16, 0, 40, 0, 3),         // on the tunnel itself
               r(0xC6150000, 16, 0, 2, 0, own)};       // one of ours
    struct Case {
        const char *name;
        quint32 destination;
        int prefix;
        int found; // index into the table, -1 for none
    } cases[] = {
        {"address in the connected LAN", 0xC6120007, 32, 1},
        {"network holding the connected LAN", 0xC6100000, 14, 1},
        {"network inside the routed one", 0xC6124D00, 24, 2},
        {"address of the routed one's last block", 0xC6127FFF, 32, 2},
        {"network just past the routed one", 0xC6128000, 24, -1},
        {"network holding the host route", 0xC6130000, 24, 3},
        {"the host route's neighbour", 0xC6130062, 32, -1},
        {"only the tunnel's own route holds it", 0xC6140001, 32, -1},
        {"only one of ours holds it", 0xC6150001, 32, -1},
        {"only the default route holds it", 0xCB007101, 32, -1},
    };
    for (const Case &k : cases) {
        XoqRoute out;
        const bool found = t.overlappingRoute(k.destination, k.prefix, 40, &out);
        EXPECT_EQ(found, k.found >= 0) << k.name;
        if (found && k.found >= 0) {
            EXPECT_EQ(out, t.table[k.found]) << k.name;
        }
    }
}

// A point-to-point uplink (PPP, LTE) has a default route without a gateway: no network, so it
// holds no address, connected or overlapping; the link's far end, a connected host route, does.
// The shared address space of carriers is a network only where a route names it.
TEST(RouteTable, ConnectedAndOverlappingOnAPointToPointUplink)
{
    const int own = XoqRouteTable::ownProtocol();
    XoqRouteTableCapture t;
    t.table = {r(0, 0, 0, 3, 0, 3),                    // default dev ppp0
               r(0x0A404040, 32, 0, 3, 0, 2),          // the far end, 10.64.64.64 dev ppp0
               r(0xC6120000, 24, 0, 2, 0, 2),          // connected LAN 198.18.0.0/24
               r(0xC6124000, 18, 0xC6120001, 2, 0, 3), // routed 198.18.64.0/18
               r(0, 1, 0, 40, 0, own)};                // the tunnel's half, ours
    struct Case {
        const char *name;
        quint32 address;
        int connected;   // index of the connected route that holds it, -1 for none
        int overlapping; // index of the route that holds it, -1 for none
    } cases[] = {
        {"the node's tunnel address", 0xC6130002, -1, -1},
        {"a far host", 0xCB007101, -1, -1},
        {"the shared address space", 0x64400002, -1, -1},
        {"the uplink's far end", 0x0A404040, 1, 1},
        {"beside the far end", 0x0A404041, -1, -1},
        {"the LAN's router", 0xC6120001, 2, 2},
        {"a host of the LAN", 0xC612004D, 2, 2},
        {"a host behind the LAN's router", 0xC6124D01, -1, 3},
    };
    for (const Case &k : cases) {
        XoqRoute out;
        const bool connected = t.connectedRoute(k.address, 40, &out);
        EXPECT_EQ(connected, k.connected >= 0) << k.name;
        if (connected && k.connected >= 0) {
            EXPECT_EQ(out, t.table[k.connected]) << k.name;
        }
        const bool overlapping = t.overlappingRoute(k.address, 32, 40, &out);
        EXPECT_EQ(overlapping, k.overlapping >= 0) << k.name;
        if (overlapping && k.overlapping >= 0) {
            EXPECT_EQ(out, t.table[k.overlapping]) << k.name;
        }
    }
    EXPECT_EQ(t.otherLinksRoutes(40), (QList<XoqRoute>{t.table[1], t.table[2], t.table[3]}));

    // A carrier's link that routes the shared space: an address in it is on that link.
    t.table.append(r(0x64400000, 10, 0xC6120001, 2, 0, 3));
    XoqRoute out;
    EXPECT_TRUE(t.overlappingRoute(0x64400002, 32, 40, &out));
    EXPECT_EQ(out, t.table.last());
    EXPECT_FALSE(t.connectedRoute(0x64400002, 40, &out)) << "routed, not connected";
}

TEST(NetTypes, AddressTextsAreStrict)
{
    struct Case {
        const char *text;
        bool ok;
        quint32 value;
    } cases[] = {
        {"198.18.0.1", true, 0xC6120001},
        {"0.0.0.0", true, 0},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"198.18.1", false, 0},
        {"1", false, 0},
        {"node.example", false, 0},
        {"", false, 0},
        {"1.2.3.4.5", false, 0},
        {"256.1.1.1", false, 0},
        {" 1.2.3.4", false, 0},
    };
    for (const Case &k : cases) {
        quint32 v = 0;
        EXPECT_EQ(XoqNet::fromText(k.text, &v), k.ok) << k.text;
        if (k.ok) {
            EXPECT_EQ(v, k.value) << k.text;
            EXPECT_EQ(XoqNet::toText(v), k.text);
        }
    }
    EXPECT_EQ(XoqNet::prefixOfMask(0xFFFFFF00), 24);
    EXPECT_EQ(XoqNet::prefixOfMask(0), 0);
    EXPECT_EQ(XoqNet::prefixOfMask(0xFFFFFFFF), 32);
    EXPECT_EQ(XoqNet::prefixOfMask(0xFF00FF00), -1);
}

// A network is kept as its first address: the host bits of any address in it cleared. The
// expected networks are those Python's ipaddress module gives for the same texts.
TEST(NetTypes, PrefixesKeepTheirNetworksFirstAddress)
{
    struct Case {
        const char *address;
        int length;
        const char *network;
    } cases[] = {
        {"2001:db8:1:2:3::9", 64, "2001:db8:1:2::/64"},
        {"fe80::1:2", 10, "fe80::/10"},
        {"ffff:ffff::1", 3, "e000::/3"},
        {"2001:db8::ff", 0, "::/0"},
        {"2001:db8::ff", 128, "2001:db8::ff/128"},
        {"2001:db8:abcd:12ff::1", 60, "2001:db8:abcd:12f0::/60"},
        {"2001:db8:abcd:12ff::1", 57, "2001:db8:abcd:1280::/57"},
        {"198.18.0.77", 24, "198.18.0.0/24"},
        {"10.1.2.3", 8, "10.0.0.0/8"},
        {"255.255.255.255", 1, "128.0.0.0/1"},
        {"172.31.255.1", 12, "172.16.0.0/12"},
        {"1.2.3.4", 0, "0.0.0.0/0"},
        {"1.2.3.4", 32, "1.2.3.4/32"},
        {"192.168.77.130", 25, "192.168.77.128/25"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.address);
        quint32 v4 = 0;
        std::array<quint8, 16> v6{};
        XoqPrefix p;
        if (XoqNet::fromText(QString::fromLatin1(k.address), &v4)) {
            p = XoqPrefix::of4(v4, k.length);
        } else {
            ASSERT_EQ(inet_pton(AF_INET6, k.address, v6.data()), 1);
            p = XoqPrefix::of6(v6, k.length);
        }
        EXPECT_EQ(XoqNet::describe(p).toStdString(), k.network);
    }
}

} // namespace
