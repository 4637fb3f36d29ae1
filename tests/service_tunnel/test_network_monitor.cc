// The monitor's signals and flags from route and link announcements.
#include "../client/message_capture.h"
#include "hang_bound.h"
#include "xoq_network_monitor_linux.h"
#include "xoq_net_event_source_capture.h"
#include "xoq_route_table_capture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <net/if.h>

#include <functional>

namespace {

// Feeds hand-made route, link, address and rule announcements to XoqNetworkMonitorLinux and checks
// its signals, log lines and gateway flag. The fixtures hand the capture objects to the monitor
// and keep raw pointers to drive them, which are good only as long as the monitor lives. The order
// is to wait for registration, name interface 40 as the tunnel's, and then start monitoring.
// Outside the start test, the case tables run against a single monitor, so each row begins in the
// state the row before left and the order of rows matters.
constexpr unsigned kUsable = IFF_UP | IFF_RUNNING;

// Sets no gateway, which is what makes the route on-link: its /24 is reached directly over the
// interface. Tests that need a routed one copy it and fill in gateway.
XoqRoute onLink(int ifIndex)
{
    XoqRoute r;
    r.destination = 0xC6120000;
    r.prefixLength = 24;
    r.ifIndex = ifIndex;
    return r;
}

class NetworkMonitor : public ::testing::Test {
  protected:
    void SetUp() override
    {
        auto s = std::make_unique<XoqNetEventSourceCapture>();
        // The pointer has to be taken before the move below, which leaves s empty.
        m_source = s.get();
        m_monitor = std::make_unique<XoqNetworkMonitorLinux>(std::move(s));
        // Registration is not taken to be complete when the constructor returns. A fatal failure
        // here also keeps the test body from running on a half-ready monitor.
        ASSERT_TRUE(waitUntil([this] { return m_monitor->isRegistered(); }));
        ASSERT_TRUE(m_source->isStarted());
        // From here on, routes on interface 40 are the tunnel's own and must not count as a
        // network to reach the node by.
        m_monitor->sltSetTapIfIndex(40);
    }

    XoqNetEventSourceCapture *m_source = nullptr; // not owned: m_monitor's
    std::unique_ptr<XoqNetworkMonitorLinux> m_monitor;
};

// The fixture registers the monitor but does not start it. The on-link route used here is the same
// that sets the flag, signals and logs once monitoringStart has run.
TEST_F(NetworkMonitor, SilentBeforeStart)
{
    QSignalSpy defined(m_monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayDefined);
    MessageCapture log;
    m_source->route(XoqNetEventSource::RouteAdded, onLink(2));
    m_source->link(2, "veth0", IFF_UP);
    EXPECT_EQ(defined.count(), 0);
    EXPECT_TRUE(log.messages.isEmpty());
    EXPECT_FALSE(m_monitor->isTunGatewayDefined());
}

TEST_F(NetworkMonitor, RouteAnnouncements)
{
    ASSERT_TRUE(m_monitor->monitoringStart());
    XoqRoute via = onLink(2);
    via.gateway = 0xC6120001;
    // The same gateway, narrowed to the single address 0xC6120001 by the 32 bit prefix.
    XoqRoute toNode = via;
    toNode.destination = 0xC6120001;
    toNode.prefixLength = 32;
    // Destination 0 with length 0 matches every address. Unlike the other routes through a
    // gateway, this one does count as the gateway being there.
    XoqRoute defaultRoute = via;
    defaultRoute.destination = 0;
    defaultRoute.prefixLength = 0;
    XoqRoute tunnelDefault = defaultRoute;
    tunnelDefault.ifIndex = 40;
    // The flag column carries over from row to row: the first row sets it, the next three leave
    // it, the removed on-link route clears it, and only the returning default route sets it again.
    // The last row expects a defined signal although the flag is already true, while the replaced
    // on-link route in the third row gives only a log line.
    struct Case {
        const char *name;
        XoqNetEventSource::RouteChange change;
        XoqRoute route;
        int defined;
        int undefined;
        bool flag;
        const char *log;
    } cases[] = {
        {"on-link route added", XoqNetEventSource::RouteAdded, onLink(2), 1, 0, true,
         "Default gateway is set"},
        {"route through a gateway", XoqNetEventSource::RouteRemoved, via, 0, 0, true, nullptr},
        {"replaced", XoqNetEventSource::RouteReplaced, onLink(2), 0, 0, true,
         "Some changes touched the route table"},
        {"the tunnel's own route goes", XoqNetEventSource::RouteRemoved, onLink(40), 0, 0, true,
         nullptr},
        {"on-link route removed", XoqNetEventSource::RouteRemoved, onLink(2), 0, 1, false,
         "Default gateway is removed from route table"},
        // The service puts this one back itself when it reconnects.
        {"host route through a gateway", XoqNetEventSource::RouteAdded, toNode, 0, 0, false,
         nullptr},
        {"the tunnel's own default route", XoqNetEventSource::RouteAdded, tunnelDefault, 0, 0,
         false, nullptr},
        // A link comes back before its default route: only the route's return says that the
        // tunnel can be set up again.
        {"default route back", XoqNetEventSource::RouteAdded, defaultRoute, 1, 0, true,
         "Default gateway is set"},
        {"default route replaced by a DHCP client", XoqNetEventSource::RouteReplaced, defaultRoute,
         1, 0, true, "Default gateway is set"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // New spies and a new capture for each row, so the counts belong to one announcement,
        // while the monitor's flag runs on.
        QSignalSpy defined(m_monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayDefined);
        QSignalSpy undefined(m_monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayUndefined);
        MessageCapture log;
        m_source->route(k.change, k.route);
        EXPECT_EQ(defined.count(), k.defined);
        EXPECT_EQ(undefined.count(), k.undefined);
        EXPECT_EQ(m_monitor->isTunGatewayDefined(), k.flag);
        if (k.log != nullptr) {
            EXPECT_TRUE(log.contains(QtWarningMsg, k.log));
        } else {
            // A row without a text demands complete silence, not just the absence of a warning.
            EXPECT_TRUE(log.messages.isEmpty());
        }
    }
}

// Linux flushes a downed link's routes without a word: the link itself must say so.
TEST_F(NetworkMonitor, LinkThatStopsBeingUsableTakesTheGateway)
{
    ASSERT_TRUE(m_monitor->monitoringStart());
    // The starting state of the links, so that the first row for each is a change from usable. The
    // loopback flag is given only here; the row for interface 1 carries IFF_UP alone.
    m_source->seed(1, kUsable | IFF_LOOPBACK);
    m_source->seed(2, kUsable);
    m_source->seed(40, kUsable);
    m_source->route(XoqNetEventSource::RouteAdded, onLink(2));
    ASSERT_TRUE(m_monitor->isTunGatewayDefined());
    // Usable means both flags of kUsable. IFF_UP alone is therefore a loss and signals once;
    // dropping to 0 after that is no second loss. The last row still passes kUsable, but its
    // removed argument outweighs the flags and gives another signal. Loopback and the tunnel going
    // down never count.
    struct Case {
        const char *name;
        int ifIndex;
        const char *ifName;
        unsigned flags;
        bool removed;
        int undefined;
    } cases[] = {
        {"loopback down", 1, "lo", IFF_UP, false, 0},   {"tunnel down", 40, "xoqtun0", 0, false, 0},
        {"carrier lost", 2, "veth0", IFF_UP, false, 1}, {"still down", 2, "veth0", 0, false, 0},
        {"back up", 2, "veth0", kUsable, false, 0},     {"removed", 2, "veth0", kUsable, true, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QSignalSpy undefined(m_monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayUndefined);
        m_source->link(k.ifIndex, k.ifName, k.flags, k.removed);
        EXPECT_EQ(undefined.count(), k.undefined);
    }
    EXPECT_FALSE(m_monitor->isTunGatewayDefined());
}

TEST_F(NetworkMonitor, StopSilencesAgain)
{
    ASSERT_TRUE(m_monitor->monitoringStart());
    // False is the expected answer of a stop, where monitoringStart answers true.
    EXPECT_FALSE(m_monitor->monitoringStop());
    QSignalSpy defined(m_monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayDefined);
    m_source->route(XoqNetEventSource::RouteAdded, onLink(2));
    EXPECT_EQ(defined.count(), 0);
}

// A network already up when monitoring starts announces nothing: the table itself must count,
// or a later drop would wait for a network that is there.
TEST(NetworkMonitorStart, ReadsTheGatewayFromTheTable)
{
    XoqRoute via = onLink(2);
    via.gateway = 0xC6120001;
    // Only a route that would count as an announcement counts in the table too, so a lone /24
    // through a gateway leaves the flag false. The last row holds a good on-link route but fails
    // the listing: a table that cannot be read is taken as no gateway, and monitoringStart still
    // succeeds.
    struct Case {
        const char *name;
        QList<XoqRoute> routes;
        bool failListing;
        bool defined;
    } cases[] = {
        {"no routes", {}, false, false},
        {"an on-link route", {onLink(2)}, false, true},
        {"only routes through a gateway", {via}, false, false},
        {"only the tunnel's own route", {onLink(40)}, false, false},
        {"the tunnel and a network", {onLink(40), onLink(2)}, false, true},
        {"unreadable table", {onLink(2)}, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Filled before it is moved into the monitor, since the pointer is empty afterwards.
        auto table = std::make_unique<XoqRouteTableCapture>();
        table->table = k.routes;
        table->failListing = k.failListing;
        XoqNetworkMonitorLinux monitor(std::make_unique<XoqNetEventSourceCapture>(),
                                       std::move(table));
        ASSERT_TRUE(waitUntil([&monitor] { return monitor.isRegistered(); }));
        monitor.sltSetTapIfIndex(40);
        // Attached before monitoringStart, so a signal emitted inside that call would be counted.
        QSignalSpy defined(&monitor, &XoqNetworkMonitorAbstract::sigTunGatewayDefined);
        ASSERT_TRUE(monitor.monitoringStart());
        EXPECT_EQ(monitor.isTunGatewayDefined(), k.defined);
        // Knowing is not a change: nothing may start a reconnect from here.
        EXPECT_EQ(defined.count(), 0);
    }
}

// With the kernel's table beside the announcements, as the service runs it: the news a stream
// must act on, and what is no news.
class NetworkMonitorNews : public ::testing::Test {
  protected:
    void SetUp() override
    {
        auto source = std::make_unique<XoqNetEventSourceCapture>();
        auto table = std::make_unique<XoqRouteTableCapture>();
        m_source = source.get();
        m_table = table.get();
        // The network and its default route are in the table before monitoring starts, so the
        // tests begin with the flag set and with link 2 as the way out.
        m_table->table = {onLink(2), defaultVia(0xC6120001, 2)};
        m_monitor = std::make_unique<XoqNetworkMonitorLinux>(std::move(source), std::move(table));
        ASSERT_TRUE(waitUntil([this] { return m_monitor->isRegistered(); }));
        m_monitor->sltSetTapIfIndex(40);
        m_source->seed(2, kUsable);
        // Link 3 is usable but has no route yet; later cases move the default route there or take
        // an address from it.
        m_source->seed(3, kUsable);
        ASSERT_TRUE(m_monitor->monitoringStart());
        ASSERT_TRUE(m_monitor->isTunGatewayDefined());
    }

    // Leaves destination and prefix length untouched and relies on a new XoqRoute being the route
    // that matches everything.
    static XoqRoute defaultVia(quint32 gateway, int ifIndex)
    {
        XoqRoute r;
        r.gateway = gateway;
        r.ifIndex = ifIndex;
        return r;
    }

    // The tables fill this by position: {1, 0, 1} is one defined, no undefined and one changed.
    struct Counts {
        int defined;
        int undefined;
        int changed;
    };

    // Runs what, then the signals it caused.
    Counts during(const std::function<void()> &what)
    {
        // The spies live only for this call, so earlier signals are not counted. Nothing waits
        // after what(), so only signals emitted while it runs are seen.
        QSignalSpy defined(m_monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayDefined);
        QSignalSpy undefined(m_monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayUndefined);
        QSignalSpy changed(m_monitor.get(), &XoqNetworkMonitorAbstract::sigNetworkChanged);
        what();
        return {int(defined.count()), int(undefined.count()), int(changed.count())};
    }

    XoqNetEventSourceCapture *m_source = nullptr; // not owned: the monitor's
    XoqRouteTableCapture *m_table = nullptr;      // not owned: the monitor's
    std::unique_ptr<XoqNetworkMonitorLinux> m_monitor;
};

// The far end of the link goes down: the routes stay in the table, the carrier alone tells.
TEST_F(NetworkMonitorNews, ACarrierThatComesBackIsTheGatewayBack)
{
    // IFF_UP without IFF_RUNNING is a link without carrier. The table is left alone, so the
    // default route is still there to be found when the carrier returns.
    Counts lost = during([this] { m_source->link(2, "veth0", IFF_UP); });
    EXPECT_EQ(lost.undefined, 1);
    EXPECT_FALSE(m_monitor->isTunGatewayDefined());
    Counts back = during([this] { m_source->link(2, "veth0", kUsable); });
    EXPECT_EQ(back.defined, 1);
    // The way out is the same gateway on the same link as before, so the return is no change of
    // network.
    EXPECT_EQ(back.changed, 0);
    EXPECT_TRUE(m_monitor->isTunGatewayDefined());
}

TEST_F(NetworkMonitorNews, AnotherWayOutIsAChangeOfNetwork)
{
    const XoqRoute same = defaultVia(0xC6120001, 2);
    const XoqRoute otherGateway = defaultVia(0xC6120101, 2);
    const XoqRoute otherLink = defaultVia(0xC6120101, 3);
    // The neighbouring /24, which holds the second gateway 0xC6120101.
    XoqRoute network = onLink(2);
    network.destination = 0xC6120100;
    // The way out is a gateway together with its link. It starts as 0xC6120001 on link 2; the
    // third row moves it to 0xC6120101 and counts as a change. A second default route beside it
    // changes nothing until the first goes: then the gateway address is the same but the link is
    // 3, which is a change again. Losing the last one is reported as undefined, not as changed.
    struct Case {
        const char *name;
        QList<XoqRoute> table; // after the change
        XoqNetEventSource::RouteChange change;
        XoqRoute route;
        Counts want;
    } cases[] = {
        {"a DHCP renewal of the same route",
         {onLink(2), same},
         XoqNetEventSource::RouteReplaced,
         same,
         {1, 0, 0}},
        {"a route to another network",
         {onLink(2), same, network},
         XoqNetEventSource::RouteAdded,
         network,
         {1, 0, 0}},
        {"the default route through another gateway",
         {network, otherGateway},
         XoqNetEventSource::RouteReplaced,
         otherGateway,
         {1, 0, 1}},
        // An address moved: its network went, the way out stays.
        {"the old network gone",
         {network, otherGateway},
         XoqNetEventSource::RouteRemoved,
         onLink(2),
         {0, 0, 0}},
        {"a default route on another link, beside",
         {network, otherGateway, otherLink},
         XoqNetEventSource::RouteAdded,
         otherLink,
         {1, 0, 0}},
        {"the one in use gone, the other left",
         {network, otherLink},
         XoqNetEventSource::RouteRemoved,
         otherGateway,
         {0, 0, 1}},
        {"the last one gone", {network}, XoqNetEventSource::RouteRemoved, otherLink, {0, 1, 0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The table is set before the announcement, because the monitor is to judge the news
        // against the table as it stands after the change.
        m_table->table = k.table;
        Counts got = during([&] { m_source->route(k.change, k.route); });
        EXPECT_EQ(got.defined, k.want.defined);
        EXPECT_EQ(got.undefined, k.want.undefined);
        EXPECT_EQ(got.changed, k.want.changed);
    }
}

// The connections made from an address are dead once the link no longer holds it.
TEST_F(NetworkMonitorNews, AnAddressTheLinkInUseLosesIsAChange)
{
    // Link 2 is in use because the fixture's default route leaves by it. Only a removal there
    // counts: the same removal on link 3 or on the tunnel, or an address added to link 2, gives
    // nothing. The route itself remains, so undefined stays 0 in every row.
    struct Case {
        const char *name;
        int ifIndex;
        bool added;
        int changed;
    } cases[] = {
        {"an address added", 2, true, 0},
        {"an address of another link gone", 3, false, 0},
        {"the tunnel's address gone", 40, false, 0},
        {"an address of the link in use gone", 2, false, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Counts got =
            during([&] { emit m_source->addressChanged(k.ifIndex, k.added, 0xC6120002, 24); });
        EXPECT_EQ(got.changed, k.changed);
        EXPECT_EQ(got.undefined, 0);
    }
}

// Another program's policy rules are news; one ahead of the guard's is told apart, so that the
// window hears the tunnel cannot carry what it takes. The guard's own rules are neither.
TEST_F(NetworkMonitor, AnotherProgramsRulesAreNews)
{
    ASSERT_TRUE(m_monitor->monitoringStart());
    const int own = XoqRouteTable::ownProtocol();
    // Linux consults policy rules from the lowest priority number up, so one less than the guard's
    // is looked at before it and 100 more after it.
    const int ahead = XoqRouteTable::guardPriority() - 1;
    const int behind = XoqRouteTable::guardPriority() + 100;
    // Another program's rule is news whether it comes or goes and wherever it stands. It is told
    // apart only when it is added ahead of the guard; the same rule's removal is plain news.
    struct Case {
        const char *name;
        bool added;
        int priority;
        int protocol;
        int news;
        int told;
    } cases[] = {
        {"a rule of ours", true, XoqRouteTable::guardPriority(), own, 0, 0},
        {"another's, ahead", true, ahead, 3, 1, 1},
        {"another's, gone", false, ahead, 3, 1, 0},
        {"another's, behind", true, behind, 4, 1, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QSignalSpy news(m_monitor.get(), &XoqNetworkMonitorAbstract::sigNetworkChanged);
        QSignalSpy told(m_monitor.get(), &XoqNetworkMonitorAbstract::sigForeignRuleAhead);
        m_source->rule(k.added, k.priority, k.protocol);
        EXPECT_EQ(news.count(), k.news);
        // Fatal, because first() below must not be called on an empty spy.
        ASSERT_EQ(told.count(), k.told);
        if (k.told > 0) {
            EXPECT_EQ(told.first().first().toInt(), k.priority);
        }
    }
}

} // namespace
