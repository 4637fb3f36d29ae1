// The monitor's signals and flags from route and link announcements.
#include "../client/message_capture.h"
#include "network_monitor_linux.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <net/if.h>

namespace {

// Both flags are needed: the link cases pass IFF_UP alone to stand for a link that is up but has
// lost its carrier, and expect it to count as unusable.
constexpr unsigned kUsable = IFF_UP | IFF_RUNNING;

XoqRoute onLink(int ifIndex)
{
    XoqRoute r;
    r.destination = 0xC6120000;
    r.prefixLength = 24;
    r.ifIndex = ifIndex;
    return r;
}

// Each test gets a fresh monitor and drives it through the capture source handed to it, so
// announcements are made by plain calls and no real route or link is touched.
class NetworkMonitor : public ::testing::Test {
  protected:
    void SetUp() override
    {
        auto s = std::make_unique<XoqNetEventSourceCapture>();
        // The monitor takes ownership in the next step, so this plain pointer is kept first; it
        // must not be used once the monitor is gone.
        source = s.get();
        monitor = std::make_unique<XoqNetworkMonitorLinux>(std::move(s));
        // Registration may need the event loop, which qWaitFor() keeps running for up to five
        // seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return monitor->isRegistered(); }, 5000));
        ASSERT_TRUE(source->started);
        // Index 40 is the tunnel from here on: the cases that announce it expect no signal.
        monitor->sltSetTapIfIndex(40);
    }

    XoqNetEventSourceCapture *source = nullptr;
    std::unique_ptr<XoqNetworkMonitorLinux> monitor;
};

TEST_F(NetworkMonitor, SilentBeforeStart)
{
    QSignalSpy defined(monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayDefined);
    MessageCapture log;
    source->route(XoqNetEventSource::RouteAdded, onLink(2));
    source->link(2, "veth0", IFF_UP);
    EXPECT_EQ(defined.count(), 0);
    EXPECT_TRUE(log.messages.isEmpty());
    EXPECT_FALSE(monitor->isTunGatewayDefined());
}

TEST_F(NetworkMonitor, RouteAnnouncements)
{
    ASSERT_TRUE(monitor->monitoringStart());
    XoqRoute via = onLink(2);
    via.gateway = 0xC6120001;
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
    };
    // The rows share one monitor and their order matters: the first sets the flag, the next three
    // must leave it set, and the last clears it. Spies and log are new in each row, so the counts
    // are that row's own.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QSignalSpy defined(monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayDefined);
        QSignalSpy undefined(monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayUndefined);
        MessageCapture log;
        source->route(k.change, k.route);
        EXPECT_EQ(defined.count(), k.defined);
        EXPECT_EQ(undefined.count(), k.undefined);
        EXPECT_EQ(monitor->isTunGatewayDefined(), k.flag);
        if (k.log != nullptr) {
            EXPECT_TRUE(log.contains(QtWarningMsg, k.log));
        } else {
            EXPECT_TRUE(log.messages.isEmpty());
        }
    }
}

// Linux flushes a downed link's routes without a word: the link itself must say so.
TEST_F(NetworkMonitor, LinkThatStopsBeingUsableTakesTheGateway)
{
    ASSERT_TRUE(monitor->monitoringStart());
    source->seed(1, kUsable | IFF_LOOPBACK);
    source->seed(2, kUsable);
    source->seed(40, kUsable);
    source->route(XoqNetEventSource::RouteAdded, onLink(2));
    ASSERT_TRUE(monitor->isTunGatewayDefined());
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
    // Order matters here too. Link 2 signals when it goes from usable to unusable, so "still down"
    // adds nothing. "back up" makes it usable again, and "removed" then signals once more,
    // although its flags still read usable and no route was added in between.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QSignalSpy undefined(monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayUndefined);
        source->link(k.ifIndex, k.ifName, k.flags, k.removed);
        EXPECT_EQ(undefined.count(), k.undefined);
    }
    EXPECT_FALSE(monitor->isTunGatewayDefined());
}

TEST_F(NetworkMonitor, StopSilencesAgain)
{
    ASSERT_TRUE(monitor->monitoringStart());
    // False is the expected answer even though the monitor was started just before.
    EXPECT_FALSE(monitor->monitoringStop());
    QSignalSpy defined(monitor.get(), &XoqNetworkMonitorAbstract::sigTunGatewayDefined);
    source->route(XoqNetEventSource::RouteAdded, onLink(2));
    EXPECT_EQ(defined.count(), 0);
}

} // namespace
