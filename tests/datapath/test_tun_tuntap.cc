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
        tun.create(QStringLiteral("198.19.0.2"), QStringLiteral("198.19.0.1"),
                   QStringLiteral("198.18.1.10"), 8079, -1);
        tun.workerStart();
    }

    XoqTunLinux tun;
};

} // namespace

TEST_F(TunOverTunTap, ConfigurationBeforeDuringAfter)
{
    QSignalSpy created(&tun, &XoqTunAbstract::created);
    QSignalSpy out(&tun, &XoqTunAbstract::packetOut);
    const QStringList before = describeAll(table->table);
    start();
    ASSERT_EQ(created.count(), 1);
    EXPECT_EQ(tun.oldGateway(), "198.18.0.1");
    EXPECT_EQ(tun.upstreamResolvedAddress(), "198.18.1.10");
    EXPECT_EQ(dev->addresses(), QList<XoqIfAddress>({{0xC6130002u, 24}}));
    const QStringList during = describeAll(table->table);
    EXPECT_TRUE(during.contains(XoqNet::describe(route("0.0.0.0", 1, nullptr, kTunIf, 0, kOwn))))
        << during.join('\n').toStdString();
    EXPECT_TRUE(during.contains(
        XoqNet::describe(route("198.18.1.10", 32, "198.18.0.1", kPhysIf, 100, kOwn))));
    EXPECT_EQ(dns->inForce, "xoqtun0 198.19.0.1 ~.");

    ASSERT_TRUE(sendToTun(dev->peerFd(), QByteArray(84, '\x45')));
    ASSERT_TRUE(QTest::qWaitFor([&] { return out.count() == 1; }, 5000));
    std::unique_ptr<Xoq::Stream::Packet> read(
        qvariant_cast<Xoq::Stream::Packet *>(out.first().at(0)));
    EXPECT_EQ(read->opDataSize(), 84u);
    tun.queueWrite(Xoq::Stream::Packet::withData(Xoq::Stream::OpIpToTunnel, "\x45\x00\x00\x14", 4));
    tun.tunWriteData();
    EXPECT_EQ(readFromTun(dev->peerFd()), QByteArray("\x45\x00\x00\x14", 4));

    // Standby parks the tunnel: routes and resolver stay, so nothing leaks past it.
    tun.standby();
    EXPECT_EQ(describeAll(table->table), during);
    EXPECT_TRUE(dev->isOpen());

    tun.destroy();
    EXPECT_FALSE(tun.tunThread()->isRunning());
    EXPECT_EQ(describeAll(table->table), before);
    EXPECT_TRUE(dns->inForce.isEmpty());
    EXPECT_FALSE(dev->isOpen());
}
