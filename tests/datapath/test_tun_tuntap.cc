// The Linux tunnel over TunTap with the capture layer in place of the kernel: what the tunnel's
// steps do to the device, the routes and the resolver, and packets through the device.
#include <QSignalSpy>
#include <QTest>

#include "../tunnel/tuntap_fixture.h"
#include "tun_fixture.h"
#include "xoq_tun_linux.h"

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

    XoqTunLinux m_tun;
};

} // namespace

TEST_F(TunOverTunTap, ConfigurationBeforeDuringAfter)
{
    QSignalSpy created(&m_tun, &XoqTunAbstract::created);
    QSignalSpy out(&m_tun, &XoqTunAbstract::packetOut);
    const QStringList before = describeAll(m_table->table);
    start();
    ASSERT_EQ(created.count(), 1);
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.count() == 1; }, 5000));
    std::unique_ptr<Xoq::Stream::Packet> read(
        qvariant_cast<Xoq::Stream::Packet *>(out.first().at(0)));
    EXPECT_EQ(read->opDataSize(), 84u);
    m_tun.queueWrite(
        Xoq::Stream::Packet::withData(Xoq::Stream::OpIpToTunnel, "\x45\x00\x00\x14", 4));
    m_tun.tunWriteData();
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
