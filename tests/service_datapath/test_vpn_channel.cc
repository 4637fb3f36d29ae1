// The VPN channel 'S' on hand-made packets: address replies, IP packets into the tunnel, what
// it refuses, and the bytes of what it sends.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "../client/message_capture.h"
#include "channel_fixture.h"
#include "ip_packet.h"
#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_route_table_capture.h"
#include "xoq_session.h"
#include "xoq_tun_queue.h"

using wire::Bytes;
using Xoq::Stream::ChChainNetSrvVpn;

namespace {

Bytes addrReply(const char *addrHex, const char *gwHex)
{
    return wire::vpnPacket(0xB3, QByteArray::fromHex(addrHex) + QByteArray::fromHex(gwHex));
}

class VpnChannelTest : public ::testing::Test {
  protected:
    XoqTunQueue *tun() { return static_cast<XoqTunQueue *>(m_ch.tun()); }
    void in(char id, const Bytes &data, uint8_t type = 0)
    {
        auto pkt = incoming(id, type, data);
        m_ch.onPktIn(pkt.get());
    }

    ChChainNetSrvVpn m_ch{nullptr, nullptr, std::make_unique<XoqTunQueue>()};
    SentPackets m_sent{&m_ch};
};

} // namespace

TEST_F(VpnChannelTest, AddressRepliesNewSameAndCleared)
{
    QSignalSpy got(&m_ch, &ChChainNetSrvVpn::netConfigReceived);
    QSignalSpy same(&m_ch, &ChChainNetSrvVpn::netConfigReceivedSame);
    in('S', addrReply("c000020a", "c0000201"));
    ASSERT_EQ(got.count(), 1);
    EXPECT_EQ(got.first().at(0).toString(), "192.0.2.10");
    EXPECT_EQ(got.first().at(1).toString(), "192.0.2.1");
    in('S', addrReply("c000020a", "c0000201"));
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(same.count(), 1);
    m_ch.netConfigClear();
    in('S', addrReply("c000020a", "c0000201"));
    EXPECT_EQ(got.count(), 2);
}

// A reply is the same only when both its address and its gateway are: the node may keep the
// address and move the gateway, and the tunnel must then be set up with the new one.
TEST_F(VpnChannelTest, AddressReplyWithAnotherGatewayOrAddressIsNew)
{
    struct Row {
        const char *what;
        const char *addr, *gw;
        const char *addrText, *gwText; // what a new reply announces
    } rows[] = {
        {"the same address, another gateway", "c000020a", "c0000202", "192.0.2.10", "192.0.2.2"},
        {"another address, the same gateway", "c000020b", "c0000201", "192.0.2.11", "192.0.2.1"},
        {"both the same", "c000020a", "c0000201", nullptr, nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        m_ch.netConfigClear();
        in('S', addrReply("c000020a", "c0000201"));
        QSignalSpy got(&m_ch, &ChChainNetSrvVpn::netConfigReceived);
        QSignalSpy same(&m_ch, &ChChainNetSrvVpn::netConfigReceivedSame);
        in('S', addrReply(r.addr, r.gw));
        const bool isNew = r.addrText != nullptr;
        ASSERT_EQ(got.count(), isNew ? 1 : 0);
        EXPECT_EQ(same.count(), isNew ? 0 : 1);
        if (isNew) {
            EXPECT_EQ(got.first().at(0).toString(), r.addrText);
            EXPECT_EQ(got.first().at(1).toString(), r.gwText);
        }
    }
}

TEST_F(VpnChannelTest, RefusedPackets)
{
    QSignalSpy got(&m_ch, &ChChainNetSrvVpn::netConfigReceived);
    struct Row {
        const char *name;
        char id;
        Bytes data;
    };
    const QByteArray ip = QByteArray::fromHex("4500001c");
    const std::vector<Row> rows = {
        {"address 0.0.0.0", 'S', addrReply("00000000", "c0000201")},
        {"loopback address", 'S', addrReply("7f000001", "c0000201")},
        {"loopback gateway", 'S', addrReply("c000020a", "7f0000fe")},
        {"multicast address", 'S', addrReply("e0000001", "c0000201")},
        {"multicast gateway", 'S', addrReply("c000020a", "efffffff")},
        {"broadcast address", 'S', addrReply("ffffffff", "c0000201")},
        {"address in 0/8", 'S', addrReply("00010203", "c0000201")},
        {"gateway in 0/8", 'S', addrReply("c000020a", "00000001")},
        {"address in 240/4", 'S', addrReply("f0000001", "c0000201")},
        {"gateway in 240/4", 'S', addrReply("c000020a", "fffffffe")},
        {"address and gateway one", 'S', addrReply("c000020a", "c000020a")},
        {"reply of 7 bytes", 'S', wire::vpnPacket(0xB3, QByteArray::fromHex("c000020ac00002"))},
        {"header of 19 bytes", 'S', Bytes().le32(0).le32(0xBD).le32(0).le32(0).zeros(3)},
        {"op data size one past the data", 'S', wire::vpnPacket(0xBD, ip, ip.size() + 1)},
        {"op data size 2^32-1", 'S', wire::vpnPacket(0xBD, ip, 0xffffffff)},
        {"IP packet on the service channel's id", 'R', wire::vpnPacket(0xBD, ip)},
        {"address reply on the service channel's id", 'R', addrReply("c000020a", "c0000201")},
    };
    for (const Row &row : rows) {
        in(row.id, row.data);
        EXPECT_EQ(got.count(), 0) << row.name;
        EXPECT_TRUE(tun()->takeWritten().isEmpty()) << row.name;
        EXPECT_EQ(tun()->writeQueueSize(), 0u) << row.name;
    }
}

namespace {

constexpr int kLanIf = 2;

// The in-memory tunnel on a machine whose LAN is 192.0.2.0/24 on its own link and whose uplink is
// a point-to-point one with a default route but no gateway (as PPP and LTE have), asking that
// machine's route table what a network on another link is.
class LanTun : public XoqTunQueue {
  public:
    LanTun()
    {
        XoqRoute lan;
        lan.destination = 0xC0000200u;
        lan.prefixLength = 24;
        lan.ifIndex = kLanIf;
        lan.protocol = 2;
        XoqRoute viaRouter;
        viaRouter.destination = 0xC6336400u; // 198.51.100.0/24 through a router: not connected
        viaRouter.prefixLength = 24;
        viaRouter.gateway = 0xC0000201u;
        viaRouter.ifIndex = kLanIf;
        XoqRoute uplink; // default dev ppp0
        uplink.ifIndex = kLanIf + 1;
        uplink.protocol = 3;
        XoqRoute uplinkPeer = uplink; // its far end, connected
        uplinkPeer.destination = 0x0A404040u;
        uplinkPeer.prefixLength = 32;
        m_table.table = {uplink, lan, viaRouter, uplinkPeer};
    }
    bool isOnOtherLink(quint32 address) override
    {
        XoqRoute r;
        return m_table.overlappingRoute(address, 32, -1, &r);
    }
    QList<XoqRoute> otherLinksRoutes() override { return m_table.otherLinksRoutes(-1); }

  private:
    XoqRouteTableCapture m_table;
};

} // namespace

// A node may not put its gateway, which is also the name server, inside a network the machine
// reaches on another link, nor use the node's own address: either would take traffic (that
// network's, or the stream itself) into the tunnel, or send the name server's queries out in the
// clear. Nor may the address be a host's of a network the machine is connected to: the machine
// would answer for that host on its link. An address alone inside a routed network is taken:
// the tunnel installs it without its network route. A default route is no network, with a
// gateway or without. A refusal tells the user why.
TEST(VpnChannelNodeTest, GatewaysInOtherLinksNetworksAndTheNodeAreRefused)
{
    XoqSession session(nullptr, 1000);
    session.setUpstream(QStringLiteral("203.0.113.7"), 8079);
    ChChainNetSrvVpn ch(nullptr, &session, std::make_unique<LanTun>());
    QSignalSpy got(&ch, &ChChainNetSrvVpn::netConfigReceived);
    QSignalSpy refused(&ch, &ChChainNetSrvVpn::netConfigRefused);
    struct Row {
        const char *name;
        const char *address;
        const char *gateway;
        const char *refusal; // nullptr: taken
    } rows[] = {
        {"address of a host of the LAN", "c0000207", "c6120001",
         "its address 192.0.2.7 is one of the network 192.0.2.0/24"},
        {"address of the LAN's router", "c0000201", "c6120001",
         "its address 192.0.2.1 is one of the network 192.0.2.0/24"},
        {"address of the point-to-point link's far end", "0a404040", "c6120001",
         "its address 10.64.64.64 is one of the network 10.64.64.64/32 this machine is "
         "connected to"},
        {"address just past the LAN", "c0000302", "c6120001", nullptr},
        {"gateway in the LAN", "c6120002", "c00002fe", "name server 192.0.2.254 lie inside"},
        {"address is the node's", "cb007107", "c6120001", "the node's own address"},
        {"gateway is the node's", "c6120002", "cb007107", "the node's own address"},
        {"gateway in a network reached through a router", "c6336402", "c6336401",
         "name server 198.51.100.1 lie inside"},
        {"address alone in a network reached through a router", "c6336402", "c6130001", nullptr},
        {"the tunnel's own network", "c6130002", "c6130001", nullptr},
        {"link-local address", "a9fe0002", "c6130001", "169.254.0.2 is a link-local address"},
        {"link-local gateway, the cloud's metadata service", "c6130002", "a9fea9fe",
         "169.254.169.254 is a link-local address"},
        {"address is the tunnel network's own", "c6130000", "c6130001",
         "198.19.0.0 is the network address of the tunnel's network 198.19.0.0/24"},
        {"address is the tunnel network's broadcast", "c61300ff", "c6130001",
         "198.19.0.255 is the broadcast address of the tunnel's network 198.19.0.0/24"},
        {"gateway is the tunnel network's own", "c6130002", "c6130000",
         "198.19.0.0 is the network address"},
        {"gateway is the tunnel network's broadcast", "c6130002", "c61300ff",
         "198.19.0.255 is the broadcast address"},
        {"a gateway ending in 0 outside the tunnel's network", "c6130002", "c6140000", nullptr},
        // The shared address space is a network as any other: here no route has it.
        {"gateway in the shared address space", "c6130002", "64400001", nullptr},
        {"address in the shared address space", "64400002", "c6130001", nullptr},
    };
    for (const Row &row : rows) {
        got.clear();
        refused.clear();
        ch.netConfigClear();
        auto pkt = incoming('S', 0, addrReply(row.address, row.gateway));
        ch.onPktIn(pkt.get());
        EXPECT_EQ(got.count(), row.refusal ? 0 : 1) << row.name;
        ASSERT_EQ(refused.count(), row.refusal ? 1 : 0) << row.name;
        if (row.refusal) {
            const QString text = refused.first().at(0).toString();
            EXPECT_TRUE(text.startsWith("Not connected: ")) << text.toStdString();
            EXPECT_TRUE(text.contains(row.refusal)) << text.toStdString();
        }
    }
}

// Where reverse-path filtering is loose the kernel takes a packet from the tunnel whatever its
// source: one claiming to come from a network of another link (the LAN's router, a host behind
// it) is dropped before the device, and the first of them is logged.
TEST(VpnChannelNodeTest, PacketsFromTheNodeWithASourceOfAnotherLinkAreDropped)
{
    MessageCapture log;
    ChChainNetSrvVpn ch(nullptr, nullptr, std::make_unique<LanTun>());
    auto *tun = static_cast<XoqTunQueue *>(ch.tun());
    auto in = [&](const Bytes &data) {
        auto pkt = incoming('S', 0, data);
        ch.onPktIn(pkt.get());
    };
    in(addrReply("c6130002", "c6130001"));
    struct Row {
        const char *name;
        const char *source;
        bool written;
    } rows[] = {
        {"the tunnel's gateway", "c6130001", true},
        {"a far host", "cb007109", true},
        {"a host of the LAN", "c0000207", false},
        {"the LAN's router", "c0000201", false},
        {"a host of a network behind the LAN's router", "c6336409", false},
        {"the point-to-point link's far end", "0a404040", false},
        {"just past the LAN", "c0000301", true},
    };
    for (const Row &row : rows) {
        QByteArray ip = xoq_test::ipv4Packet(60, 'p');
        ip.replace(12, 4, QByteArray::fromHex(row.source));
        ip.replace(16, 4, QByteArray::fromHex("c6130002"));
        in(wire::vpnPacket(0xBD, xoq_test::withHeaderChecksum(ip)));
        EXPECT_EQ(tun->takeWritten().size(), row.written ? 1 : 0) << row.name;
    }
    EXPECT_EQ(log.count("Packet from the node dropped: its source"), 1);
}

// Bytes from the node are traffic only once the device took them, and only when they are an
// IPv4 packet the kernel would take (its own header checksum holds); what the device gave is
// traffic as it leaves on the stream.
TEST_F(VpnChannelTest, OnlyIpPacketsTheDeviceTookOrGaveAreTraffic)
{
    QSignalSpy carried(&m_ch, &ChChainNetSrvVpn::ipBytesCarried);
    const QByteArray sound = xoq_test::withHeaderChecksum(xoq_test::ipv4Packet(600, 'i'));
    QByteArray badSum = sound;
    badSum[11] = char(badSum[11] ^ 1);
    const QByteArray ipv6 = QByteArray::fromHex("6000000000283a40") + QByteArray(72, 'v');
    QByteArray elsewhere = sound;
    elsewhere[19] = 'j';
    elsewhere = xoq_test::withHeaderChecksum(elsewhere);
    // The packets are to 105.105.105.105.
    in('S', addrReply("69696969", "69696901"));
    struct Row {
        const char *name;
        QByteArray ip;
        bool counted;
    } rows[] = {
        {"a sound IPv4 packet", sound, true},
        {"a sound IPv4 packet to another address than the tunnel's", elsewhere, false},
        {"its header checksum spoiled", badSum, false},
        {"a whole IPv6 packet: the tunnel has no IPv6 address", ipv6, false},
    };
    for (const Row &row : rows) {
        carried.clear();
        in('S', wire::vpnPacket(0xBD, row.ip));
        EXPECT_EQ(tun()->takeWritten().size(), 1) << row.name << ": still written";
        ASSERT_EQ(carried.count(), row.counted ? 1 : 0) << row.name;
        if (row.counted) {
            EXPECT_EQ(carried.first().at(0).toULongLong(), qulonglong(row.ip.size()));
        }
    }
    carried.clear();
    tun()->feed(badSum);
    ASSERT_EQ(carried.count(), 1) << "what the device gave";
    EXPECT_EQ(carried.first().at(0).toULongLong(), qulonglong(badSum.size()));
}

TEST_F(VpnChannelTest, IpPacketsReachTheTunnelByTheirOpDataSize)
{
    const QByteArray ip(1400, 'i');
    in('S', wire::vpnPacket(0xBD, ip));
    // A channel packet longer than its VPN packet: only the op data goes on.
    in('S', wire::vpnPacket(0xBD, ip.left(3)).raw(QByteArray("junk")));
    in('S', wire::vpnPacket(0xBD, QByteArray()));
    const QList<QByteArray> written = tun()->takeWritten();
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[0], ip);
    EXPECT_EQ(written[1], ip.left(3));
    EXPECT_EQ(written[2], QByteArray());
}

TEST_F(VpnChannelTest, OutgoingBytes)
{
    MessageCapture log;
    m_ch.getAlive();
    m_ch.requestIP(7);
    m_ch.packetOut(new Xoq::Stream::Packet(0xAB, 5));
    m_ch.tunCreate();
    const QByteArray ip(1400, 'o');
    tun()->feed(ip);
    ASSERT_EQ(m_sent.list.size(), 4u);
    struct Want {
        uint8_t type;
        uint32_t size;
        QByteArray data;
    };
    const std::vector<Want> want = {
        {0x11, 20, wire::vpnPacket(0xBC, {}).qba()},
        {0x00, 20, wire::vpnPacket(0xB2, {}, -1, 0, 7).qba()},
        {0x00, 20, wire::vpnPacket(0xAB, {}, 5).qba()},
        {0x00, 1420, wire::vpnPacket(0xBC, ip, -1, XoqTunQueue::kQueueSocket).qba()},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(m_sent.list[i].hdr.id, 'S') << i;
        EXPECT_EQ(m_sent.list[i].hdr.type, want[i].type) << i;
        EXPECT_EQ(m_sent.list[i].hdr.size, want[i].size) << i;
        EXPECT_EQ(m_sent.list[i].data.toHex(), want[i].data.toHex()) << i;
    }
    EXPECT_TRUE(log.contains(QtWarningMsg, "Unknown packet code"));
    EXPECT_TRUE(log.contains(QtInfoMsg, "Request for IP with usage_id: "));
}

TEST_F(VpnChannelTest, TunnelLifecycleIsRelayed)
{
    QSignalSpy created(&m_ch, &ChChainNetSrvVpn::tunCreated);
    QSignalSpy destroyed(&m_ch, &ChChainNetSrvVpn::tunDestroyed);
    in('S', addrReply("c000020a", "c0000201"));
    m_ch.tunCreate();
    EXPECT_EQ(created.count(), 1);
    EXPECT_TRUE(m_ch.tun()->isCreated());
    EXPECT_EQ(m_ch.tun()->address(), "192.0.2.10");
    EXPECT_EQ(m_ch.tun()->gateway(), "192.0.2.1");
    m_ch.tunDestroy();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_FALSE(m_ch.tun()->isCreated());
    MessageCapture log;
    m_ch.tunDestroy();
    EXPECT_EQ(destroyed.count(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Tunnel is not working"));
}

TEST_F(VpnChannelTest, CurrentServerSkipsTheAutomaticEntry)
{
    m_ch.tun()->setUpstreamAddress("198.51.100.7");
    XoqServerInfo a{"198.51.100.7", "", 8079, "Frankfurt", 3};
    XoqServerInfo autoEntry{"198.51.100.7", "", 8079, "Auto", 0};
    XoqServerInfo other{"198.51.100.8", "", 8079, "Paris", 4};
    m_ch.saveCurrentServer({a, autoEntry, other});
    EXPECT_EQ(m_ch.currentServer().name, "Frankfurt");
    m_ch.saveCurrentServer({});
    EXPECT_EQ(m_ch.currentServer().name, "Frankfurt");
}
