// The tunnel's device, routes and resolver against the kernel, in namespaces of the test's own.
#include "netns_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kNode = QStringLiteral("198.18.1.10");

void expectTunnelInForce(NetnsFixture *, const QStringList &routes, const QString &resolv)
{
    EXPECT_TRUE(routes.contains("0.0.0.0/1 dev xoqtun0 proto 212 scope link"))
        << routes.join('\n').toStdString();
    EXPECT_TRUE(routes.contains("128.0.0.0/1 dev xoqtun0 proto 212 scope link"));
    EXPECT_TRUE(routes.contains("198.18.1.10 via 198.18.0.1 dev v0 proto 212 mtu 1280"));
    EXPECT_TRUE(routes.contains("default via 198.18.0.1 dev v0")) << "the default route stays";
    EXPECT_TRUE(resolv.contains("nameserver 198.19.0.1\n")) << resolv.toStdString();
    EXPECT_FALSE(resolv.contains("198.18.0.53"));
}

class TunnelNetns : public NetnsFixture {};

TEST_F(TunnelNetns, DeviceRoutesAndResolverBeforeDuringAfter)
{
    QStringList before = routes();
    QString resolvBefore = resolvConf();
    ASSERT_EQ(resolvBefore, kOriginalResolv);

    QProcess *h = startHelper({"tunnel", kNode});
    ASSERT_EQ(waitLine(h, "up"), "up");

    QJsonArray links =
        QJsonDocument::fromJson(
            ip({"-n", m_client, "-j", "addr", "show", "dev", "xoqtun0"}).out.toUtf8())
            .array();
    ASSERT_EQ(links.size(), 1);
    QJsonObject link = links.at(0).toObject();
    EXPECT_EQ(link.value("mtu").toInt(), 1500);
    // The driver's 500 would let a bulk flow keep 5 ms of packets ahead of every other one.
    EXPECT_EQ(link.value("txqlen").toInt(), 256);
    EXPECT_TRUE(link.value("flags").toArray().contains("UP"));
    bool addressFound = false;
    for (const QJsonValue &a : link.value("addr_info").toArray()) {
        QJsonObject o = a.toObject();
        addressFound |=
            o.value("local").toString() == "198.19.0.2" && o.value("prefixlen").toInt() == 24;
    }
    EXPECT_TRUE(addressFound);

    expectTunnelInForce(this, routes(), resolvConf());
    EXPECT_TRUE(routeGet("198.18.77.7").contains("dev xoqtun0"));
    EXPECT_TRUE(routeGet(kNode).contains("via 198.18.0.1 dev v0"));

    // A datagram sent in the namespace comes out of the device whole.
    ASSERT_EQ(runCommand({"ip", "netns", "exec", m_client, "python3", "-c",
                          "import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM);"
                          "s.sendto(b'xoq-probe-payload', ('198.18.77.7', 9999))"})
                  .exitCode,
              0);
    QString payloadHex = QByteArray("xoq-probe-payload").toHex();
    bool seen = false;
    for (int i = 0; i < 5 && !seen; ++i) {
        send(h, "read");
        QString line = waitLine(h, "packet ");
        ASSERT_FALSE(line.isEmpty());
        QStringList parts = line.split(' ');
        ASSERT_EQ(parts.size(), 3);
        QByteArray packet = QByteArray::fromHex(parts[2].toLatin1());
        ASSERT_EQ(packet.size(), parts[1].toInt()) << "one read, one whole packet";
        seen = packet.size() == 20 + 8 + 17 && quint8(packet[0]) == 0x45 &&
               parts[2].endsWith(payloadHex);
    }
    EXPECT_TRUE(seen);

    send(h, "down");
    ASSERT_EQ(waitLine(h, "down"), "down");
    ASSERT_TRUE(h->waitForFinished(netnsBoundMs()));
    EXPECT_EQ(routes(), before);
    EXPECT_EQ(resolvConf(), resolvBefore);
    EXPECT_NE(ip({"-n", m_client, "link", "show", "xoqtun0"}).exitCode, 0) << "the device is gone";
}

TEST_F(TunnelNetns, KilledMidTunnelThenStartedAgain)
{
    QStringList before = routes();
    QString resolvBefore = resolvConf();
    QProcess *h = startHelper({"tunnel", kNode});
    ASSERT_EQ(waitLine(h, "up"), "up");
    h->kill(); // SIGKILL: no teardown at all
    ASSERT_TRUE(h->waitForFinished(netnsBoundMs()));

    // The device took its routes along; the host route and the resolver are left over.
    QStringList left = routes();
    EXPECT_TRUE(left.contains("198.18.1.10 via 198.18.0.1 dev v0 proto 212 mtu 1280"));
    EXPECT_FALSE(left.contains("0.0.0.0/1 dev xoqtun0 proto 212 scope link"));
    EXPECT_TRUE(resolvConf().contains("nameserver 198.19.0.1"));

    QProcess *next = startHelper({"cleanup"});
    ASSERT_TRUE(next->waitForFinished(netnsBoundMs()));
    EXPECT_EQ(next->exitCode(), 0);
    EXPECT_EQ(routes(), before);
    EXPECT_EQ(resolvConf(), resolvBefore);

    // A run after the clean-up works as usual and leaves nothing either.
    QProcess *again = startHelper({"tunnel", kNode});
    ASSERT_EQ(waitLine(again, "up"), "up");
    expectTunnelInForce(this, routes(), resolvConf());
    again->kill();
    ASSERT_TRUE(again->waitForFinished(netnsBoundMs()));
    QProcess *tunnelAfterCrash = startHelper({"tunnel", kNode});
    ASSERT_EQ(waitLine(tunnelAfterCrash, "up"), "up");
    send(tunnelAfterCrash, "down");
    ASSERT_EQ(waitLine(tunnelAfterCrash, "down"), "down");
    EXPECT_EQ(routes(), before);
    EXPECT_EQ(resolvConf(), resolvBefore);
}

TEST_F(TunnelNetns, LinkFlapIsSeenByTheMonitor)
{
    QProcess *m = startHelper({"monitor"});
    ASSERT_EQ(waitLine(m, "ready"), "ready");
    ASSERT_EQ(ip({"-n", m_client, "link", "set", "v0", "down"}).exitCode, 0);
    EXPECT_EQ(waitLine(m, "undefined"), "undefined");
    ASSERT_EQ(ip({"-n", m_client, "link", "set", "v0", "up"}).exitCode, 0);
    // The link's prefix route returns with the link: the network is back.
    EXPECT_EQ(waitLine(m, "defined"), "defined");
    m->closeWriteChannel();
    EXPECT_TRUE(m->waitForFinished(netnsBoundMs()));
}

// The far end going down leaves the link up without its carrier and every route in place: only
// the link's news tells, both ways. Another gateway, and an address the link loses, are changes.
TEST_F(TunnelNetns, CarrierAndAnotherGatewayAreSeenByTheMonitor)
{
    QProcess *m = startHelper({"monitor"});
    ASSERT_EQ(waitLine(m, "ready"), "ready");
    ASSERT_EQ(ip({"-n", m_peer, "link", "set", "v1", "down"}).exitCode, 0);
    EXPECT_EQ(waitLine(m, "undefined"), "undefined");
    ASSERT_EQ(ip({"-n", m_peer, "link", "set", "v1", "up"}).exitCode, 0);
    EXPECT_EQ(waitLine(m, "defined"), "defined");
    ASSERT_EQ(ip({"-n", m_client, "route", "replace", "default", "via", "198.18.0.3"}).exitCode, 0);
    EXPECT_EQ(waitLine(m, "changed"), "changed");
    ASSERT_EQ(ip({"-n", m_client, "addr", "add", "198.18.0.9/24", "dev", "v0"}).exitCode, 0);
    ASSERT_EQ(ip({"-n", m_client, "addr", "del", "198.18.0.2/24", "dev", "v0"}).exitCode, 0);
    EXPECT_EQ(waitLine(m, "changed"), "changed");
    m->closeWriteChannel();
    EXPECT_TRUE(m->waitForFinished(netnsBoundMs()));
}

TEST_F(TunnelNetns, HostRouteComesBackAfterALinkFlap)
{
    QStringList before = routes();
    QProcess *h = startHelper({"tunnel", kNode});
    ASSERT_EQ(waitLine(h, "up"), "up");
    ASSERT_EQ(ip({"-n", m_client, "link", "set", "v0", "down"}).exitCode, 0);
    ASSERT_EQ(ip({"-n", m_client, "link", "set", "v0", "up"}).exitCode, 0);
    // What a DHCP client would do when the link is back.
    ASSERT_EQ(ip({"-n", m_client, "route", "add", "default", "via", "198.18.0.1"}).exitCode, 0);
    EXPECT_FALSE(routes().contains("198.18.1.10 via 198.18.0.1 dev v0 proto 212 mtu 1280"));
    EXPECT_TRUE(routeGet(kNode).contains("dev xoqtun0")) << "without it the node is unreachable";

    send(h, "restore");
    ASSERT_EQ(waitLine(h, "restored"), "restored");
    EXPECT_TRUE(routes().contains("198.18.1.10 via 198.18.0.1 dev v0 proto 212 mtu 1280"));
    EXPECT_TRUE(routeGet(kNode).contains("via 198.18.0.1 dev v0"));

    send(h, "down");
    ASSERT_EQ(waitLine(h, "down"), "down");
    EXPECT_EQ(routes(), before);
}

// A thousand tunnels made and taken down, in four processes of 250 that CTest runs side by side,
// each in namespaces of its own: a descriptor, a thread, a route or a resolver line left behind
// by one round shows in any of them.
constexpr int kCycles = 1000;
constexpr int kShares = 4;

class TunnelNetnsCycles : public NetnsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TunnelNetnsCycles, ThousandCyclesLeaveNothingBehind)
{
    const QString share = QString::number(kCycles / kShares);
    QStringList before = routes();
    QString resolvBefore = resolvConf();
    QProcess *h = startHelper({"cycles", share});
    // Each round's "cycle K" starts the hang bound anew: only a round that hangs runs past it.
    QString line = waitLine(h, "cycles ", netnsBoundMs(), "cycle ");
    ASSERT_FALSE(line.isEmpty());
    // "cycles N fds A B threads C D"
    QStringList f = line.split(' ');
    ASSERT_EQ(f.size(), 8) << line.toStdString();
    EXPECT_EQ(f[1], share);
    EXPECT_EQ(f[3], f[4]) << "descriptors";
    EXPECT_EQ(f[6], f[7]) << "threads";
    ASSERT_TRUE(h->waitForFinished(netnsBoundMs()));
    EXPECT_EQ(h->exitCode(), 0);
    EXPECT_EQ(routes(), before);
    EXPECT_EQ(resolvConf(), resolvBefore);
    EXPECT_NE(ip({"-n", m_client, "link", "show", "xoqtun0"}).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Share, TunnelNetnsCycles, ::testing::Range(0, kShares));

} // namespace
