// Routes, name servers and the device through a tunnel's life, over the capture layer.
#include "../client/message_capture.h"
#include "tuntap_fixture.h"

namespace {

const int kOwn = XoqRouteTable::ownProtocol();

TEST_F(TunTapFixture, TunnelRoutesAndDnsBeforeDuringAfter)
{
    QStringList before = describeAll(m_table->table);
    openDevice();
    EXPECT_EQ(m_dev->operations,
              QStringList({"open xoqtun0", "up", "mtu 1500", "addr 198.19.0.2/24 metric 101"}))
        << "the tunnel's network route is above the LAN's default route";

    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_EQ(c.oldGateway, "198.18.0.1");
    EXPECT_EQ(c.upstreamResolvedAddress, "198.18.1.10");
    QStringList during = before;
    during << XoqNet::describe(route("0.0.0.0", 1, nullptr, kTunIf, 0, kOwn))
           << XoqNet::describe(route("128.0.0.0", 1, nullptr, kTunIf, 0, kOwn))
           << XoqNet::describe(route("198.18.1.10", 32, "198.18.0.1", kPhysIf, 100, kOwn));
    during.sort();
    EXPECT_EQ(describeAll(m_table->table), during);
    EXPECT_EQ(m_dns->inForce, "xoqtun0 198.19.0.1 ~.");

    tt().disconnectSequence(c);
    EXPECT_EQ(describeAll(m_table->table), before);
    EXPECT_TRUE(m_dns->inForce.isEmpty());
    EXPECT_FALSE(m_dev->isOpen());
    EXPECT_TRUE(tt().createdRoutes().isEmpty());
}

// Cases where the tunnel must not be set up, and nothing may change.
TEST_F(TunTapFixture, NoGatewayOrUnresolvedNodeChangesNothing)
{
    struct Case {
        const char *name;
        bool dropDefault;
        QString node;
    } cases[] = {
        {"no default route", true, "198.18.1.10"},
        {"node address does not resolve", false, ""},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        install({});
        if (k.dropDefault) {
            m_table->table.removeLast();
        }
        QStringList before = describeAll(m_table->table);
        openDevice();
        TunTapConnection c = connection(k.node);
        EXPECT_FALSE(tt().connectSequence(c));
        EXPECT_EQ(describeAll(m_table->table), before);
        EXPECT_TRUE(m_dns->inForce.isEmpty());
        tt().closeDevice();
    }
}

// The host route leaves by the interface of the gateway it goes through.
TEST_F(TunTapFixture, HostRouteFollowsTheBestDefaultRoute)
{
    struct Case {
        const char *name;
        QList<XoqRoute> defaults;
        XoqRoute host;
    } cases[] = {
        {"lowest metric wins, gateway and interface from one row",
         {route("0.0.0.0", 0, "198.18.2.1", 3, 10, kBoot),
          route("0.0.0.0", 0, "198.18.3.1", 4, 25, kBoot)},
         route("198.18.1.10", 32, "198.18.2.1", 3, 10, kOwn)},
        {"a default route without gateway gives an on-link host route",
         {route("0.0.0.0", 0, nullptr, 5, 20, kBoot)},
         route("198.18.1.10", 32, nullptr, 5, 20, kOwn)},
        {"half routes are no default routes",
         {route("0.0.0.0", 1, "198.18.4.1", 6, 1, kBoot),
          route("0.0.0.0", 0, "198.18.2.1", 3, 30, kBoot)},
         route("198.18.1.10", 32, "198.18.2.1", 3, 30, kOwn)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        install({});
        m_table->table.removeLast(); // the fixture's own default route
        m_table->table += k.defaults;
        openDevice();
        TunTapConnection c = connection();
        ASSERT_TRUE(tt().connectSequence(c));
        EXPECT_TRUE(m_table->table.contains(k.host))
            << describeAll(m_table->table).join("\n").toStdString();
        tt().disconnectSequence(c);
    }
}

TEST_F(TunTapFixture, StartRemovesOnlyOurLeftovers)
{
    QList<XoqRoute> leftovers = {route("0.0.0.0", 1, nullptr, 77, 0, kOwn),
                                 route("198.18.1.10", 32, "198.18.0.1", kPhysIf, 100, kOwn)};
    XoqRoute foreign = route("198.18.9.0", 24, "198.18.0.1", kPhysIf, 0, kBoot);
    install(leftovers + QList<XoqRoute>{foreign});
    EXPECT_TRUE(m_table->table.contains(foreign));
    for (const XoqRoute &r : leftovers) {
        EXPECT_FALSE(m_table->table.contains(r));
    }
    EXPECT_EQ(m_table->table.size(), 3);
    EXPECT_EQ(m_dns->operations, QStringList{"leftover"});

    const XoqRoute6 linkPrefix = route6("2001:db8:1::", 64, kPhysIf, 256, kKernel);
    install({}, {route6("::", 1, 0, 1, kOwn), route6("8000::", 1, 0, 1, kOwn), linkPrefix});
    EXPECT_EQ(m_table->table6, QList<XoqRoute6>{linkPrefix});
}

QStringList describeAll(const QList<XoqPrefix> &networks)
{
    return describeSorted(networks);
}

XoqPrefix net4(const char *address, int prefixLength)
{
    quint32 a = 0;
    EXPECT_TRUE(XoqNet::fromText(QString::fromLatin1(address), &a)) << address;
    return XoqPrefix::of4(a, prefixLength);
}

XoqPrefix net6(const char *address, int prefixLength)
{
    std::array<quint8, 16> a{};
    EXPECT_EQ(inet_pton(AF_INET6, address, a.data()), 1) << address;
    return XoqPrefix::of6(a, prefixLength);
}

// What the guard leaves to the other links: the node, and their own networks and routes only
// inside the LAN's fixed private space; never the routes a LAN adds towards the Internet, nor the
// networks of addresses it hands out elsewhere (a lease of 198.18.0.2/24, a /64 of an
// advertisement's choosing).
TEST_F(TunTapFixture, GuardExemptsTheNodeAndTheLinksOwnNetworksOnly)
{
    install({route("0.0.0.0", 2, "198.18.0.1", kPhysIf, 0, kBoot),
             route("64.0.0.0", 2, "198.18.0.1", kPhysIf, 0, kBoot),
             route("203.0.113.0", 24, nullptr, kPhysIf, 0, kBoot),
             route("10.20.0.0", 16, "198.18.0.1", kPhysIf, 0, kBoot),
             route("172.31.4.0", 24, nullptr, kPhysIf, 0, kBoot),
             route("8.8.8.8", 32, "198.18.0.1", kPhysIf, 0, kBoot)});
    m_table->networks = {net4("198.18.0.0", 24), net6("2001:db8:1::", 64), net6("fe80::", 64),
                         net4("128.0.0.0", 1)};
    openDevice();
    EXPECT_FALSE(m_table->guard);
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().raiseGuardAhead({}));
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_TRUE(m_table->guard);
    EXPECT_EQ(m_table->guardTunIf, kTunIf);
    EXPECT_EQ(describeAll(m_table->exempted),
              describeAll(QList<XoqPrefix>{net4("198.18.1.10", 32), net6("fe80::", 64),
                                           net4("10.20.0.0", 16), net4("172.31.4.0", 24)}));
    EXPECT_TRUE(m_filter->table);

    tt().disconnectSequence(c);
    EXPECT_TRUE(m_table->guard) << "the teardown lowered the guard the user's request wants";
    tt().lowerGuard();
    EXPECT_FALSE(m_table->guard);
    EXPECT_TRUE(m_table->exempted.isEmpty());
    EXPECT_FALSE(m_filter->table);
}

// A tunnel in private space: no LAN route, however private, may take its address or gateway
// (its name server) out of it; a wider LAN network stays, the tunnel's own routes winning inside
// it. The filter names the node, the name server and the tunnel's addresses.
TEST_F(TunTapFixture, NoExemptionCoversTheTunnelsOwnNetwork)
{
    install({route("10.8.0.1", 32, "192.168.1.1", kPhysIf, 0, kBoot),
             route("10.0.0.0", 8, "192.168.1.1", kPhysIf, 0, kBoot),
             route("192.168.1.0", 24, nullptr, kPhysIf, 0, kBoot)});
    QString name;
    ASSERT_EQ(tt().createDevice(name), TunTap::kTunSocket);
    ASSERT_EQ(tt().assignParams("10.8.0.2", "10.8.0.1", "255.255.255.0"), 0);
    TunTapConnection c = connection();
    c.gateway = QStringLiteral("10.8.0.1");
    ASSERT_TRUE(tt().raiseGuardAhead({}));
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_EQ(describeAll(m_table->exempted),
              describeAll(QList<XoqPrefix>{net4("198.18.1.10", 32), net4("10.0.0.0", 8),
                                           net4("192.168.1.0", 24)}));
    ASSERT_TRUE(m_filter->table);
    EXPECT_EQ(m_filter->current.tunnelInterface, TunTap::adapterId());
    EXPECT_TRUE(m_filter->current.peers.contains(XoqPeer{net4("198.18.1.10", 32), 8079}));
    EXPECT_EQ(describeAll(m_filter->current.nameServers), QStringList{"10.8.0.1/32"});
    // The address went in alone, its network shared with the LAN's routes.
    QStringList tunnel = describeAll(m_filter->current.tunnelNetworks);
    tunnel.sort();
    EXPECT_EQ(tunnel, (QStringList{"10.8.0.1/32", "10.8.0.2/32"}));
}

// A LAN route is the user's own only while all of it lies inside one block of the kill switch's
// fixed list (RFC 1918, 3927): one that starts in a block but is wider than it reaches the
// Internet beside it, and 10.0.0.0/7 exempted would send 11.0.0.0/8 round the tunnel. Shared
// (RFC 6598) and benchmarking (RFC 2544) space is no LAN's: the filter drops it outside the
// tunnel, so the rules steer it in.
TEST_F(TunTapFixture, GuardExemptsALanRouteOnlyWhileItFitsInsideItsBlock)
{
    struct Row {
        const char *destination;
        int prefixLength;
        bool exempt;
    };
    /* clang-format off */
    const Row rows[] = {
        {"10.0.0.0", 8, true},     {"10.0.0.0", 7, false},     {"10.200.0.0", 24, true},
        {"192.168.0.0", 16, true}, {"192.168.0.0", 15, false}, {"192.168.7.0", 24, true},
        {"169.254.0.0", 16, true}, {"169.254.0.0", 15, false},
        {"172.16.0.0", 12, true},  {"172.0.0.0", 11, false},   {"172.31.255.0", 24, true},
        {"100.64.0.0", 10, false}, {"100.0.0.0", 9, false},    {"100.127.0.0", 16, false},
        {"198.16.0.0", 14, false}, {"198.19.128.0", 17, false},
        {"11.0.0.0", 8, false},    {"172.32.0.0", 16, false},  {"100.128.0.0", 10, false},
    };
    /* clang-format on */
    QList<XoqRoute> lan;
    for (const Row &row : rows) {
        lan << route(row.destination, row.prefixLength, "198.18.0.1", kPhysIf, 0, kBoot);
    }
    install(lan);
    m_table->networks = {net4("198.18.0.0", 24)};
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().raiseGuardAhead({}));
    ASSERT_TRUE(tt().connectSequence(c));
    for (const Row &row : rows) {
        EXPECT_EQ(m_table->exempted.contains(net4(row.destination, row.prefixLength)), row.exempt)
            << row.destination << "/" << row.prefixLength;
    }
    tt().disconnectSequence(c);
    tt().lowerGuard();
}

// The user's Connect raises the guard before any tunnel stands: nothing but the hosts it names
// and the links' private networks is reached while the first login runs.
TEST_F(TunTapFixture, GuardRaisedAheadLetsOnlyItsHostsAndTheLinksPast)
{
    m_table->networks = {net4("198.18.0.0", 24)};
    ASSERT_TRUE(tt().raiseGuardAhead({{"203.0.113.80", 80}, {"198.51.100.7", 80}}));
    EXPECT_TRUE(m_table->guard);
    EXPECT_EQ(describeAll(m_table->exempted),
              describeAll(QList<XoqPrefix>{net4("203.0.113.80", 32), net4("198.51.100.7", 32)}))
        << "the link's 198.18.0.0/24 is no LAN of the fixed list";
    // The tunnel that comes up later keeps them, and adds its node.
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_TRUE(m_table->exempted.contains(net4("203.0.113.80", 32)));
    EXPECT_TRUE(m_table->exempted.contains(net4("198.18.1.10", 32)));
    tt().disconnectSequence(c);
    tt().lowerGuard();
    EXPECT_FALSE(m_table->guard);
    EXPECT_TRUE(m_table->exempted.isEmpty());
}

// A tunnel that comes up with no guard wanted (the user's Disconnect came during the attempt)
// raises none of its own.
TEST_F(TunTapFixture, ATunnelRaisesNoGuardOfItsOwn)
{
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_FALSE(m_table->guard);
    EXPECT_FALSE(tt().guardUp());
}

// The exemptions follow the connection: a server change adds its node, a network that left
// the links (a roam) goes; the guard stays up throughout.
TEST_F(TunTapFixture, GuardExemptionsFollowTheNodeAndTheLinks)
{
    m_table->networks = {net4("192.168.0.0", 24)};
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().raiseGuardAhead({}));
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_TRUE(m_table->exempted.contains(net4("192.168.0.0", 24)));
    ASSERT_TRUE(tt().addUpstreamRoute(c, "198.18.2.20"));
    EXPECT_TRUE(m_table->exempted.contains(net4("198.18.2.20", 32)));
    EXPECT_TRUE(m_filter->current.peers.contains(XoqPeer{net4("198.18.2.20", 32), 8079}));

    m_table->dropInterface(kPhysIf);
    m_table->networks = {net4("192.168.7.0", 24)};
    m_table->table << route("198.18.7.0", 24, nullptr, kPhysIf, 0, kKernel)
                   << route("0.0.0.0", 0, "198.18.7.1", kPhysIf, 100, kBoot);
    ASSERT_TRUE(tt().restoreUpstreamRoute(c));
    EXPECT_TRUE(m_table->guard);
    EXPECT_TRUE(m_table->exempted.contains(net4("192.168.7.0", 24)));
    EXPECT_FALSE(m_table->exempted.contains(net4("192.168.0.0", 24)));
    EXPECT_TRUE(m_table->exempted.contains(net4("198.18.1.10", 32)));
    EXPECT_TRUE(m_filter->current.peers.contains(XoqPeer{net4("198.18.1.10", 32), 8079}));
}

// Raised at the user's Connect before any tunnel: the control servers and the node asked for are
// the peers; the filter stands with them alone, and a later raise without a tunnel keeps what
// the connection named.
TEST_F(TunTapFixture, GuardBeforeTheFirstLoginNamesThePeers)
{
    ASSERT_TRUE(
        tt().raiseGuardAhead({{"192.0.2.10", 80}, {"198.18.1.10", 8079}, {"not an address", 80}}));
    EXPECT_TRUE(m_table->guard);
    EXPECT_LE(m_table->guardTunIf, 0) << "no tunnel yet: IPv4 meets the unreachable route";
    EXPECT_EQ(m_filter->current.peers,
              (QList<XoqPeer>{{net4("192.0.2.10", 32), 80}, {net4("198.18.1.10", 32), 8079}}));
    EXPECT_TRUE(m_table->exempted.contains(net4("192.0.2.10", 32)));
    EXPECT_TRUE(m_filter->current.nameServers.isEmpty()) << "no lookup before the tunnel";

    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    const int raised = m_filter->operations.count("raise");
    ASSERT_TRUE(tt().raiseGuard());
    EXPECT_EQ(describeAll(m_filter->current.nameServers), QStringList{"198.19.0.1/32"})
        << "a raise without a tunnel dropped the one that stands";
    EXPECT_EQ(m_filter->operations.count("raise"), raised) << "the same rules applied again";
    tt().lowerGuard();
    ASSERT_TRUE(tt().raiseGuard(c));
    EXPECT_TRUE(m_filter->table) << "a raise after a lowering found the rules standing";
}

// A guard an earlier run left stays with the new start, the other leftovers go: the user's
// request decides whether it stays (a resume) or goes.
TEST_F(TunTapFixture, StartTakesOverAGuardLeftBehind)
{
    auto routes = std::make_unique<XoqRouteTableCapture>();
    routes->guard = true;
    routes->exempted = {net4("198.18.1.10", 32)};
    routes->table = {route("198.18.1.10", 32, "198.18.0.1", kPhysIf, 100, kOwn)};
    XoqRouteTableCapture *table = routes.get();
    auto filter = std::make_unique<XoqKillSwitchCapture>();
    filter->table = true;
    XoqKillSwitchCapture *left = filter.get();
    auto resolver = std::make_unique<XoqResolverCapture>();
    XoqResolverCapture *names = resolver.get();
    TunTap other(std::make_unique<XoqTunDeviceCapture>(kTunIf), std::move(routes),
                 std::move(resolver), std::move(filter));
    EXPECT_TRUE(names->operations.isEmpty())
        << "the name servers the earlier run kept with its guard were put back at the start";
    EXPECT_TRUE(table->guard);
    EXPECT_TRUE(left->table) << "the packet filter's table of the earlier run";
    EXPECT_TRUE(table->table.isEmpty()) << "the host route of the earlier run stayed";
    EXPECT_TRUE(other.guardUp());
    EXPECT_TRUE(other.removeLeftovers());
    EXPECT_TRUE(table->guard) << "the entry's last clean-up lowered it";
    EXPECT_TRUE(left->table) << "the entry's last clean-up lowered the filter";
    EXPECT_TRUE(names->operations.isEmpty()) << "the entry's last clean-up put them back";
    other.lowerGuard();
    EXPECT_FALSE(table->guard);
    EXPECT_FALSE(left->table);
    EXPECT_EQ(names->operations, QStringList{QStringLiteral("leftover")})
        << "the request's end did not put the user's name servers back";
}

// A stop the user did not ask for while the request is Connect leaves the tunnel's name servers
// named until the request ends.
TEST_F(TunTapFixture, AStopWhileConnectKeepsTheTunnelsNameServers)
{
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().raiseGuardAhead({}));
    ASSERT_TRUE(tt().connectSequence(c));
    const QString named = m_dns->inForce;
    ASSERT_FALSE(named.isEmpty());
    tt().keepNameServers();
    tt().disconnectSequence(c);
    EXPECT_TRUE(tt().removeLeftovers());
    EXPECT_EQ(m_dns->inForce, named) << "the LAN's name servers are back in the gap";
    tt().lowerGuard();
    EXPECT_TRUE(m_dns->inForce.isEmpty()) << "the request's end kept the tunnel's";
}

// A stop the user did not ask for tears the connection down but leaves the guard blocking.
TEST_F(TunTapFixture, TheTeardownLeavesTheGuardToTheUsersRequest)
{
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().raiseGuardAhead({}));
    ASSERT_TRUE(tt().connectSequence(c));
    tt().disconnectSequence(c);
    EXPECT_TRUE(tt().createdRoutes().isEmpty());
    EXPECT_TRUE(m_table->guard);
    EXPECT_TRUE(m_filter->table);
    EXPECT_TRUE(tt().removeLeftovers());
    EXPECT_TRUE(m_table->guard) << "the entry's last clean-up lowered it";
    EXPECT_TRUE(m_filter->table) << "the entry's last clean-up lowered the filter";
}

// After a standby the same device is set up again: no route is listed twice, teardown still
// leaves the table as it was.
TEST_F(TunTapFixture, SecondSetupOnTheSameDeviceKeepsOneRecordPerRoute)
{
    QStringList before = describeAll(m_table->table);
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    QStringList during = describeAll(m_table->table);
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_EQ(describeAll(m_table->table), during);
    EXPECT_EQ(tt().createdRoutes().size(), 3);
    MessageCapture log;
    tt().disconnectSequence(c);
    EXPECT_EQ(describeAll(m_table->table), before);
    EXPECT_FALSE(log.contains(QtCriticalMsg, "Couldn't delete route"));
}

// A link that goes down takes the host route with it; before the reconnect it is put back
// through the gateway the network has now.
TEST_F(TunTapFixture, HostRouteComesBackAfterALinkFlap)
{
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    m_table->dropInterface(kPhysIf);
    m_table->table << route("198.18.0.0", 24, nullptr, kPhysIf, 0, kKernel)
                   << route("0.0.0.0", 0, "198.18.0.254", kPhysIf, 100, kBoot);
    QStringList afterFlap = describeAll(m_table->table);
    afterFlap.removeAll(XoqNet::describe(route("0.0.0.0", 1, nullptr, kTunIf, 0, kOwn)));
    afterFlap.removeAll(XoqNet::describe(route("128.0.0.0", 1, nullptr, kTunIf, 0, kOwn)));

    ASSERT_TRUE(tt().restoreUpstreamRoute(c));
    EXPECT_TRUE(
        m_table->table.contains(route("198.18.1.10", 32, "198.18.0.254", kPhysIf, 100, kOwn)));
    EXPECT_EQ(c.oldGateway, "198.18.0.254");

    tt().disconnectSequence(c);
    EXPECT_EQ(describeAll(m_table->table), afterFlap);
}

// A new router on the same LAN takes the default route over without a flap, of another metric
// or of the one the old route had. The node's host route follows it, and at no step is the node
// without one outside the tunnel: the guard would send the stream's own packets into it.
TEST_F(TunTapFixture, TheNodesHostRouteMovesToANewGatewayWithoutAGap)
{
    for (quint32 metric : {50u, 100u}) {
        SCOPED_TRACE(metric);
        install({});
        openDevice();
        TunTapConnection c = connection();
        ASSERT_TRUE(tt().connectSequence(c));
        const XoqRoute old = route("198.18.1.10", 32, "198.18.0.1", kPhysIf, 100, kOwn);
        ASSERT_TRUE(m_table->table.contains(old));
        for (XoqRoute &r : m_table->table) {
            if (r.destination == 0 && r.prefixLength == 0) {
                r = route("0.0.0.0", 0, "198.18.0.254", kPhysIf, metric, kBoot);
            }
        }
        m_table->operations.clear();

        ASSERT_TRUE(tt().restoreUpstreamRoute(c));
        const XoqRoute moved = route("198.18.1.10", 32, "198.18.0.254", kPhysIf, metric, kOwn);
        EXPECT_TRUE(m_table->table.contains(moved));
        EXPECT_FALSE(m_table->table.contains(old));
        int held = 1;
        for (const QString &op : m_table->operations) {
            if (op.section(' ', 1, 1) == QLatin1String("198.18.1.10/32")) {
                held += op.startsWith("add ") ? 1 : op.startsWith("del ") ? -1 : 0;
                EXPECT_GT(held, 0) << "after " << op.toStdString() << " in\n"
                                   << m_table->operations.join('\n').toStdString();
            }
        }
        tt().disconnectSequence(c);
        for (const XoqRoute &r : m_table->table) {
            EXPECT_NE(r.protocol, kOwn) << XoqNet::describe(r).toStdString();
        }
    }
}

// The network gets another gateway without a flap (a roam): a control server's host route
// through the old one would be found present and lead nowhere.
TEST_F(TunTapFixture, AControlServersHostRouteFollowsANewGateway)
{
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    ASSERT_TRUE(tt().addUpstreamRoute(c, "198.18.5.5"));
    const XoqRoute old = route("198.18.5.5", 32, "198.18.0.1", kPhysIf, 100, kOwn);
    ASSERT_TRUE(m_table->table.contains(old));
    for (XoqRoute &r : m_table->table) {
        if (r.destination == 0 && r.prefixLength == 0) {
            XoqNet::fromText(QStringLiteral("198.18.0.254"), &r.gateway);
        }
    }
    ASSERT_TRUE(tt().restoreUpstreamRoute(c));
    ASSERT_TRUE(tt().addUpstreamRoute(c, "198.18.5.5"));
    EXPECT_TRUE(
        m_table->table.contains(route("198.18.5.5", 32, "198.18.0.254", kPhysIf, 100, kOwn)))
        << describeAll(m_table->table).join("\n").toStdString();
    EXPECT_FALSE(m_table->table.contains(old));
    tt().disconnectSequence(c);
    for (const XoqRoute &r : m_table->table) {
        EXPECT_NE(r.protocol, kOwn) << XoqNet::describe(r).toStdString();
    }
}

TEST_F(TunTapFixture, UpstreamRouteRefusesWhatIsNoAddress)
{
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    int before = m_table->table.size();
    MessageCapture log;
    EXPECT_FALSE(tt().addUpstreamRoute(c, ""));
    EXPECT_FALSE(tt().addRoute(0, "198.18.7", "198.18.0.1", 0, "255.255.255.255", true));
    EXPECT_FALSE(tt().addRoute(0, "198.18.7.1", "198.18.0.1", 0, "255.0.255.0", true));
    EXPECT_EQ(m_table->table.size(), before);
    EXPECT_TRUE(tt().addUpstreamRoute(c, "198.18.5.5"));
    EXPECT_TRUE(m_table->table.contains(route("198.18.5.5", 32, "198.18.0.1", kPhysIf, 100, kOwn)));
    tt().disconnectSequence(c);
    EXPECT_FALSE(tt().addUpstreamRoute(c, "198.18.5.6")) << "no device, no route";
}

TEST_F(TunTapFixture, AssignParamsResults)
{
    QString name;
    ASSERT_EQ(tt().createDevice(name), TunTap::kTunSocket);
    EXPECT_EQ(name, "xoqtun0.tap");
    EXPECT_EQ(tt().assignParams("198.19.0.2", "198.19.0.1", "255.255.255.0"), 0);
    EXPECT_EQ(tt().assignParams("198.19.0.2", "198.19.0.1", "255.255.255.0"), 0)
        << "present counts";
    EXPECT_EQ(tt().assignParams("tunnel", "198.19.0.1", "255.255.255.0"), -1);
    EXPECT_EQ(tt().assignParams("198.19.0.2", "198.19.0.1", "255.0.255.0"), -1);
    m_dev->failAddAddress = true;
    EXPECT_EQ(tt().assignParams("198.19.0.3", "198.19.0.1", "255.255.255.0"), 1);
    EXPECT_EQ(TunTap::remoteNetwork("198.19.0.1"), "198.19.0.0");
    EXPECT_EQ(TunTap::remoteNetwork("198.19.0.254"), "198.19.0.0");
}

// The kernel's route to the tunnel's network must lose every tie with a route of another link,
// whichever of the machine's routes has the highest metric.
TEST_F(TunTapFixture, TunnelNetworkRouteMetricIsAboveEveryOtherLink)
{
    struct Case {
        const char *name;
        QList<XoqRoute> extra;
        const char *operation;
    } cases[] = {
        {"above the default route", {}, "addr 198.19.0.2/24 metric 101"},
        {"above a second LAN",
         {route("10.7.0.0", 16, nullptr, 7, 600, kKernel)},
         "addr 198.19.0.2/24 metric 601"},
        {"our own routes and the tunnel's do not count",
         {route("10.9.0.0", 16, nullptr, kTunIf, 900, kBoot),
          route("10.8.0.0", 16, nullptr, kPhysIf, 800, kOwn)},
         "addr 198.19.0.2/24 metric 101"},
        {"no higher than the highest metric there is",
         {route("10.7.0.0", 16, "198.18.0.1", kPhysIf, 0xFFFFFFFFu, kBoot)},
         "addr 198.19.0.2/24 metric 4294967295"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        install(k.extra);
        openDevice();
        EXPECT_EQ(m_dev->operations.last(), k.operation);
        tt().closeDevice();
    }
}

// Connected or routed, a network of another link counts; the default route, the tunnel's own
// routes and ours do not.
TEST_F(TunTapFixture, OtherLinksNetworksAreTold)
{
    install({route("198.18.9.0", 24, "198.18.0.1", kPhysIf, 0, kBoot),
             route("10.8.0.0", 16, nullptr, kPhysIf, 0, kOwn),
             route("10.9.0.0", 16, nullptr, kTunIf, 0, kBoot),
             route("192.0.2.64", 26, nullptr, 9, 0, kBoot)});
    openDevice();
    struct Case {
        const char *address;
        bool onOtherLink;
    } cases[] = {
        {"198.18.0.7", true},
        {"198.18.0.255", true},
        {"192.0.2.65", true},
        {"192.0.2.63", false},
        {"198.18.9.5", true},
        {"10.8.1.1", false},
        {"10.9.1.1", false},
        {"198.19.0.1", false},
        // The carrier's shared address space is a network as any other: no route has it here.
        {"100.64.0.1", false},
        {"100.127.255.254", false},
        {"100.63.255.255", false},
        {"100.128.0.1", false},
    };
    for (const Case &k : cases) {
        quint32 a = 0;
        ASSERT_TRUE(XoqNet::fromText(k.address, &a));
        EXPECT_EQ(tt().isOnOtherLink(a), k.onOtherLink) << k.address;
    }
}

// A name server outside the tunnel's network would be reached by whichever route covers it: it
// gets a host route on the device for the connection's time, at the tunnel network's metric, so
// that it loses a tie with a host route another link gains.
TEST_F(TunTapFixture, NameServerOutsideTheTunnelNetworkIsRoutedIntoIt)
{
    QStringList before = describeAll(m_table->table);
    openDevice();
    TunTapConnection c = connection();
    c.gateway = QStringLiteral("203.0.113.53");
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_TRUE(m_table->table.contains(route("203.0.113.53", 32, nullptr, kTunIf, 101, kOwn)))
        << describeAll(m_table->table).join('\n').toStdString();
    EXPECT_EQ(m_dns->inForce, "xoqtun0 203.0.113.53 ~.");
    // A reconnect keeps it, as it keeps every other route of the tunnel.
    m_table->operations.clear();
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_TRUE(m_table->operations.isEmpty()) << m_table->operations.join('\n').toStdString();
    tt().disconnectSequence(c);
    EXPECT_EQ(describeAll(m_table->table), before);

    openDevice();
    c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_EQ(tt().createdRoutes().size(), 3) << "inside the tunnel's network: no host route";
    tt().disconnectSequence(c);
}

// The tunnel's network route never takes addresses from a route of another link: where they
// overlap the address goes in alone, and the gateway gets its host route on the device.
TEST_F(TunTapFixture, TunnelNetworkOverlappingAnotherLinkGoesInAsAHostAddress)
{
    struct Case {
        const char *name;
        QList<XoqRoute> extra;
        const char *operation;
    } cases[] = {
        {"no overlap", {}, "addr 198.19.0.2/24 metric 101"},
        {"a connected LAN inside the tunnel's network",
         {route("198.19.0.128", 25, nullptr, 7, 0, kKernel)},
         "addr 198.19.0.2/32 metric 101"},
        {"a connected LAN holding it",
         {route("198.16.0.0", 14, nullptr, 7, 0, kKernel)},
         "addr 198.19.0.2/32 metric 101"},
        {"a network routed through a gateway",
         {route("198.19.0.0", 16, "198.18.0.1", kPhysIf, 0, kBoot)},
         "addr 198.19.0.2/32 metric 101"},
        {"a host route",
         {route("198.19.0.77", 32, "198.18.0.1", kPhysIf, 0, kBoot)},
         "addr 198.19.0.2/32 metric 101"},
        {"a network beside it",
         {route("198.19.1.0", 24, nullptr, 7, 0, kKernel)},
         "addr 198.19.0.2/24 metric 101"},
        {"a route of ours",
         {route("198.19.0.0", 16, nullptr, kPhysIf, 0, kOwn)},
         "addr 198.19.0.2/24 metric 101"},
    };
    // The carrier's shared address space is a network as any other: the address goes in alone
    // only where a route of the machine covers it, as a carrier's link has.
    struct Shared {
        const char *address;
        QList<XoqRoute> extra;
        const char *operation;
    } shared[] = {
        {"100.64.0.2", {}, "addr 100.64.0.2/24 metric 101"},
        {"100.127.255.2", {}, "addr 100.127.255.2/24 metric 101"},
        {"100.64.0.2",
         {route("100.64.0.0", 10, "198.18.0.1", kPhysIf, 0, kBoot)},
         "addr 100.64.0.2/32 metric 101"},
        {"100.127.255.2",
         {route("100.64.0.0", 10, nullptr, 7, 0, kKernel)},
         "addr 100.127.255.2/32 metric 101"},
        {"100.63.255.2",
         {route("100.64.0.0", 10, "198.18.0.1", kPhysIf, 0, kBoot)},
         "addr 100.63.255.2/24 metric 101"},
    };
    for (const Shared &k : shared) {
        SCOPED_TRACE(k.address);
        install(k.extra);
        QString name;
        ASSERT_EQ(tt().createDevice(name), TunTap::kTunSocket);
        ASSERT_EQ(tt().assignParams(k.address, "198.19.0.1", "255.255.255.0"), 0);
        EXPECT_EQ(m_dev->operations.last(), k.operation);
        tt().closeDevice();
    }
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        install(k.extra);
        QStringList before = describeAll(m_table->table);
        openDevice();
        EXPECT_EQ(m_dev->operations.last(), k.operation);
        TunTapConnection c = connection();
        ASSERT_TRUE(tt().connectSequence(c));
        const bool alone = QString::fromLatin1(k.operation).contains("/32");
        EXPECT_EQ(
            tt().createdRoutes().contains(route("198.19.0.1", 32, nullptr, kTunIf, 101, kOwn)),
            alone)
            << "the gateway needs a route of its own only without the network route";
        tt().disconnectSequence(c);
        EXPECT_EQ(describeAll(m_table->table), before);
    }
}

// While connected IPv6 to global addresses has nowhere to go but its unreachable halves; the
// link's own prefixes are more specific and stay. The halves come before the IPv4 ones, stay
// through a second set-up on the same device and go at disconnect.
TEST_F(TunTapFixture, Ipv6IsBlockedWhileConnected)
{
    const QList<XoqRoute6> link = {route6("fe80::", 64, kPhysIf, 256, kKernel),
                                   route6("2001:db8:1::", 64, kPhysIf, 256, kKernel),
                                   route6("::", 0, kPhysIf, 1024, kBoot)};
    install({}, link);
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    const QStringList blocks = {"unreachable ::/1 metric 1 proto 212",
                                "unreachable 8000::/1 metric 1 proto 212"};
    QStringList during = describeAll(link) + blocks;
    during.sort();
    EXPECT_EQ(describeAll(m_table->table6), during);
    ASSERT_GE(m_table->operations.size(), 3);
    EXPECT_EQ(m_table->operations.mid(0, 3),
              QStringList({"add " + blocks[0], "add " + blocks[1],
                           "add 0.0.0.0/1 dev 40 metric 0 proto 212"}));

    m_table->operations.clear();
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_TRUE(m_table->operations.isEmpty()) << m_table->operations.join('\n').toStdString();

    tt().disconnectSequence(c);
    EXPECT_EQ(m_table->table6, link);
    EXPECT_TRUE(tt().createdRoutes6().isEmpty());
}

// Blocks found there are ours only with our protocol number: another program's stay.
TEST_F(TunTapFixture, Ipv6BlocksOfAnotherProgramStay)
{
    const QList<XoqRoute6> foreign = {route6("::", 1, 0, 1, kBoot)};
    install({}, foreign);
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    EXPECT_EQ(describeAll(tt().createdRoutes6()),
              QStringList{"unreachable 8000::/1 metric 1 proto 212"});
    tt().disconnectSequence(c);
    EXPECT_EQ(m_table->table6, foreign);
}

TEST_F(TunTapFixture, TwoOpensGiveTheSameSocketNumber)
{
    QString name;
    EXPECT_EQ(tt().createDevice(name), TunTap::kTunSocket);
    EXPECT_EQ(tt().createDevice(name), TunTap::kTunSocket);
    EXPECT_EQ(m_dev->openCount(), 2);
    tt().closeDevice();
    EXPECT_FALSE(m_dev->isOpen());
}

} // namespace
