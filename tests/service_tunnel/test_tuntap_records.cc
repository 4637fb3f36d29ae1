// The adapter records and the operations on the machine's adapters that nothing in the service
// calls, over the capture layer.
#include "../client/message_capture.h"
#include "tuntap_fixture.h"

#include <net/if.h>

namespace {

const int kOwn = XoqRouteTable::ownProtocol();

} // namespace

// The connect sequence leaves a record of the default adapter: its default route, its name and
// its DHCP flag; its own settings are never changed, so nothing is marked for restoring.
TEST_F(TunTapFixture, ConnectFillsTheDefaultAdapterRecord)
{
    openDevice();
    TunTapConnection c = connection();
    ASSERT_TRUE(tt().connectSequence(c));
    const QMap<int, AdapterRecord> records = tt().adapters();
    ASSERT_TRUE(records.contains(kPhysIf));
    const AdapterRecord &phys = records[kPhysIf];
    EXPECT_EQ(phys.defaultRoute, route("0.0.0.0", 0, "198.18.0.1", kPhysIf, 100, kBoot));
    EXPECT_FALSE(phys.dhcpEnabled);
    EXPECT_EQ(phys.splitTunnelState, -1);
    EXPECT_TRUE(phys.dnsServers.isEmpty());
    ASSERT_TRUE(records.contains(kTunIf));
    EXPECT_EQ(records[kTunIf].adapterName, "xoqtun0");
    tt().disconnectSequence(c);
}

// deleteDefaultRoute removes the route the record holds, and only when there is one.
TEST_F(TunTapFixture, DeleteDefaultRouteTakesTheRecordedOne)
{
    MessageCapture log;
    EXPECT_FALSE(tt().deleteDefaultRoute());
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Could not delete default gateway"));
    ASSERT_EQ(tt().defaultGateway(), "198.18.0.1");
    EXPECT_TRUE(tt().deleteDefaultRoute());
    EXPECT_TRUE(log.contains(QtDebugMsg, "Deleting default route"));
    EXPECT_EQ(describeAll(m_table->table),
              describeAll({route("198.18.0.0", 24, nullptr, kPhysIf, 0, kKernel)}));
}

// Every route with destination 0.0.0.0 counts, the tunnel's lower half among them; an
// unreadable table counts none.
TEST_F(TunTapFixture, DefaultRouteCount)
{
    EXPECT_EQ(tt().defaultRouteCount(), 1);
    m_table->table << route("0.0.0.0", 1, nullptr, kTunIf, 0, kOwn)
                   << route("128.0.0.0", 1, nullptr, kTunIf, 0, kOwn)
                   << route("0.0.0.0", 0, "198.18.0.254", kPhysIf, 200, kBoot);
    EXPECT_EQ(tt().defaultRouteCount(), 3);
    m_table->failListing = true;
    MessageCapture log;
    EXPECT_EQ(tt().defaultRouteCount(), 0);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "[TunTap] Failed to obtain route table, err code: "));
}

// The service runs no DHCP client of its own: an unknown interface answers 1, a known one the
// failure -1 with its line at the level of each operation.
TEST_F(TunTapFixture, RenewAndReleaseHaveNoDhcpClientToAsk)
{
    const int lo = int(if_nametoindex("lo"));
    ASSERT_GT(lo, 0);
    EXPECT_EQ(tt().renewAddress(999999), 1);
    EXPECT_EQ(tt().releaseAddress(999999), 1);
    MessageCapture log;
    EXPECT_EQ(tt().renewAddress(lo), -1);
    EXPECT_TRUE(log.contains(QtDebugMsg, "Error: IP Config couldn't be renewed. "));
    EXPECT_EQ(tt().releaseAddress(lo), -1);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Error: IP Config couldn't be released. "));
}
