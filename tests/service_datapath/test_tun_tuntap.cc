// The Linux tunnel over TunTap with the capture layer in place of the kernel: what the tunnel's
// steps do to the device, the routes and the resolver, and packets through the device.
#include <QSignalSpy>
#include <QTest>

#include "../service_tunnel/tuntap_fixture.h"
#include "hang_bound.h"
#include "tun_fixture.h"
#include "xoq_network_monitor_linux.h"
#include "xoq_net_event_source_linux.h"
#include "xoq_route_table_linux.h"
#include "xoq_tun_linux.h"
#include "xoq_tun_tap_link.h"

namespace {

const int kOwn = XoqRouteTable::ownProtocol();

class TunOverTunTap : public TunTapFixture {
  protected:
    void start()
    {
        m_tun.create(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"),
                     QStringLiteral("198.18.1.10"), 8079, -1);
        m_tun.workerStart();
    }

    // The monitor the service would hand the link: the kernel's, read only.
    XoqNetworkMonitorLinux m_monitor{std::make_unique<XoqNetEventSourceLinux>(),
                                     std::make_unique<XoqRouteTableLinux>()};
    XoqTunLinux m_tun{std::make_unique<XoqTunTapLink>(&m_monitor)};
};

} // namespace

TEST_F(TunOverTunTap, ConfigurationBeforeDuringAfter)
{
    QSignalSpy created(&m_tun, &XoqTunAbstract::created);
    QSignalSpy out(&m_tun, &XoqTunAbstract::packetOut);
    const QStringList before = describeAll(m_table->table);
    start();
    ASSERT_TRUE(waitUntil([&] { return created.count() == 1; }));
    EXPECT_EQ(m_tun.oldGateway(), "198.18.0.1");
    EXPECT_EQ(m_tun.upstreamResolvedAddress(), "198.18.1.10");
    EXPECT_EQ(m_dev->addresses(), QList<XoqIfAddress>({{0xC6130002u, 24}}));
    const QStringList during = describeAll(m_table->table);
    EXPECT_TRUE(during.contains(XoqNet::describe(route("0.0.0.0", 1, nullptr, kTunIf, 0, kOwn))))
        << during.join('\n').toStdString();
    EXPECT_TRUE(during.contains(
        XoqNet::describe(route("198.18.1.10", 32, "198.18.0.1", kPhysIf, 100, kOwn))));
    EXPECT_EQ(m_dns->inForce, "xoqtun0 198.19.0.1 ~.");

    ASSERT_TRUE(sendToTun(m_dev->peerFd(), QByteArray(84, '\x45')));
    ASSERT_TRUE(waitUntil([&] { return out.count() == 1; }));
    std::unique_ptr<Xoq::Stream::Packet> read(
        qvariant_cast<Xoq::Stream::Packet *>(out.first().at(0)));
    EXPECT_EQ(read->opDataSize(), 84u);
    m_tun.queueWrite(
        Xoq::Stream::Packet::withData(Xoq::Stream::OpIpToTunnel, "\x45\x00\x00\x14", 4));
    m_tun.tunWriteData();
    m_tun.endWrites();
    EXPECT_EQ(readFromTun(m_dev->peerFd()), QByteArray("\x45\x00\x00\x14", 4));

    // Standby parks the tunnel: routes and resolver stay, so nothing leaks past it.
    m_tun.standby();
    EXPECT_EQ(describeAll(m_table->table), during);
    EXPECT_TRUE(m_dev->isOpen());

    m_tun.destroy();
    EXPECT_FALSE(m_tun.tunThread()->isRunning());
    EXPECT_EQ(describeAll(m_table->table), before);
    EXPECT_TRUE(m_dns->inForce.isEmpty());
    EXPECT_FALSE(m_dev->isOpen());
}

// Reconnects keep the tunnel in the table: the device is never without an address (the kernel
// drops every route through a device with its last address, and packets would then leave by the
// default route in clear), no half route is ever deleted, and a new node's host route is in
// before the old node's goes.
TEST_F(TunOverTunTap, ReconnectsNeverTakeTheTunnelOutOfTheTable)
{
    QSignalSpy created(&m_tun, &XoqTunAbstract::created);
    start();
    ASSERT_TRUE(waitUntil([&] { return created.count() == 1; }));
    const QString oldHost =
        XoqNet::describe(route("198.18.1.10", 32, "198.18.0.1", kPhysIf, 100, kOwn));
    const QString newHost =
        XoqNet::describe(route("198.18.1.20", 32, "198.18.0.1", kPhysIf, 100, kOwn));
    m_table->operations.clear();
    m_dev->operations.clear();
    struct Step {
        const char *name;
        const char *address;
        const char *node;
    };
    const Step steps[] = {{"same node, same address", "198.19.0.2", "198.18.1.10"},
                          {"same node, new address", "198.19.0.7", "198.18.1.10"},
                          {"another node", "198.19.0.9", "198.18.1.20"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        m_tun.standby();
        // What the connection sequence does: a new node's host route first, and before every
        // automatic reconnect the host route put back through the gateway in use.
        if (m_tun.upstreamAddress() != QLatin1String(step.node)) {
            m_tun.addUpstreamRoute(QLatin1String(step.node));
        }
        m_tun.restoreUpstreamRoute();
        const int before = created.count();
        m_tun.create(QLatin1String(step.address), QStringLiteral("198.19.0.1"),
                     QLatin1String(step.node), 8079, -1);
        m_tun.workerStart();
        ASSERT_TRUE(waitUntil([&] { return created.count() == before + 1; }));
        quint32 a = 0;
        XoqNet::fromText(QLatin1String(step.address), &a);
        EXPECT_EQ(m_dev->addresses(), QList<XoqIfAddress>({{a, 24}}));
    }
    const QStringList ops = m_table->operations;
    for (const QString &op : ops) {
        EXPECT_FALSE(op.startsWith(QStringLiteral("del 0.0.0.0/1")) ||
                     op.startsWith(QStringLiteral("del 128.0.0.0/1")))
            << op.toStdString();
    }
    const int added = int(ops.indexOf(QStringLiteral("add ") + newHost));
    const int removed = int(ops.indexOf(QStringLiteral("del ") + oldHost));
    ASSERT_GE(added, 0) << ops.join('\n').toStdString();
    EXPECT_GT(removed, added) << ops.join('\n').toStdString();
    EXPECT_EQ(ops.count(QStringLiteral("del ") + oldHost), 1) << ops.join('\n').toStdString();
    int held = 1;
    for (const QString &op : m_dev->operations) {
        held += op.startsWith(QStringLiteral("addr ")) ? 1 : 0;
        held -= op.startsWith(QStringLiteral("deladdr ")) ? 1 : 0;
        EXPECT_GT(held, 0) << m_dev->operations.join(", ").toStdString();
    }
    const QStringList during = describeAll(m_table->table);
    EXPECT_TRUE(during.contains(newHost));
    EXPECT_FALSE(during.contains(oldHost));
    m_tun.destroy();
}
