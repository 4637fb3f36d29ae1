// The node with a TUN device of its own, inside a network namespace this test process makes for
// itself: a packet sent through the stream comes out of the TUN, and one the namespace routes
// into the TUN comes back through the stream. Needs root; skips elsewhere.
#include <cerrno>
#include <cstring>
#include <numeric>

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <fcntl.h>
#include <linux/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hang_bound.h"
#include "let_run.h"
#include "node_fixture.h"
#include "node_stream.h"

using namespace wiretest;

namespace {

const QHostAddress kClient(QStringLiteral("198.19.0.2"));
const QHostAddress kGateway(QStringLiteral("198.19.0.1"));
constexpr quint16 kClientPort = 40002;
constexpr quint16 kNodeSidePort = 40001;

// Brings the new namespace's loopback up, so the stream can run over it.
bool loopbackUp()
{
    const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    struct ifreq ifr {};
    memcpy(ifr.ifr_name, "lo", 3);
    bool ok = s >= 0 && ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags = short(ifr.ifr_flags | IFF_UP);
    ok = ok && ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
    if (s >= 0) {
        close(s);
    }
    return ok;
}

void putBig(QByteArray &a, int offset, quint32 value, int width)
{
    for (int i = 0; i < width; ++i) {
        a[offset + i] = char(value >> (8 * (width - 1 - i)));
    }
}

quint32 getBig(const QByteArray &a, int offset, int width)
{
    quint32 v = 0;
    for (int i = 0; i < width; ++i) {
        v = (v << 8) | quint8(a[offset + i]);
    }
    return v;
}

// IPv4 header (RFC 791) with its checksum, then a UDP header without one (RFC 768 allows 0).
QByteArray udpPacket(const QHostAddress &from, quint16 fromPort, const QHostAddress &to,
                     quint16 toPort, const QByteArray &payload)
{
    QByteArray p(28, '\0');
    p[0] = char(0x45);
    putBig(p, 2, quint32(p.size() + payload.size()), 2);
    putBig(p, 6, 0x4000, 2); // don't fragment
    p[8] = 64;
    p[9] = 17;
    putBig(p, 12, from.toIPv4Address(), 4);
    putBig(p, 16, to.toIPv4Address(), 4);
    quint32 sum = 0;
    for (int i = 0; i < 20; i += 2) {
        sum += getBig(p, i, 2);
    }
    while (sum >> 16) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    putBig(p, 10, ~sum & 0xFFFF, 2);
    putBig(p, 20, fromPort, 2);
    putBig(p, 22, toPort, 2);
    putBig(p, 24, quint32(8 + payload.size()), 2);
    return p + payload;
}

class NodeTunTest : public NodeFixture {
  protected:
    void SetUp() override
    {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to make a network namespace and a TUN device";
        }
        // Only this test process moves; the namespace it was started in stays untouched, and
        // the new one goes away with the process.
        if (unshare(CLONE_NEWNET) != 0) {
            GTEST_SKIP() << "no network namespace here: " << strerror(errno);
        }
        if (access("/dev/net/tun", R_OK | W_OK) != 0) {
            GTEST_SKIP() << "no /dev/net/tun here: " << strerror(errno);
        }
        ASSERT_TRUE(loopbackUp());
        m_config.tunName = QStringLiteral("ytnode0");
        NodeFixture::SetUp();
    }
};

TEST_F(NodeTunTest, PacketsCrossTheTunBothWays)
{
    QUdpSocket nodeSide;
    ASSERT_TRUE(nodeSide.bind(kGateway, kNodeSidePort));
    auto client = addressed();

    const QByteArray out = "through the stream into the TUN";
    client->send('S', 0,
                 vpnPacket(0xBC, udpPacket(kClient, kClientPort, kGateway, kNodeSidePort, out)));
    ASSERT_TRUE(waitUntil([&] { return nodeSide.hasPendingDatagrams(); }));
    const QNetworkDatagram arrived = nodeSide.receiveDatagram();
    EXPECT_EQ(arrived.data(), out);
    EXPECT_EQ(arrived.senderAddress(), kClient);
    EXPECT_EQ(arrived.senderPort(), kClientPort);
    EXPECT_EQ(m_node->state().node.tunWritten, 1);
    EXPECT_EQ(m_node->state().node.echoed, 0);

    const QByteArray back = "from the TUN back through the stream";
    ASSERT_EQ(nodeSide.writeDatagram(back, kClient, kClientPort), back.size());
    // The kernel may send packets of its own into the TUN; the one wanted is a UDP packet
    // from the node side to the client.
    bool found = false;
    Packet p;
    while (!found && client->nextNonReceipt(p)) {
        ASSERT_EQ(get(p.data, 4, 4), 0xBDu);
        const QByteArray ip = p.data.mid(20);
        found = ip.size() == 28 + back.size() && quint8(ip[0]) == 0x45 && ip[9] == 17 &&
                getBig(ip, 12, 4) == kGateway.toIPv4Address() &&
                getBig(ip, 16, 4) == kClient.toIPv4Address() && getBig(ip, 22, 2) == kClientPort &&
                ip.mid(28) == back;
    }
    EXPECT_TRUE(found);
}

// The node writes into its TUN on a thread of its own and lets only so much wait for it: one
// write of the client carrying several times that must still come out whole and in its order.
TEST_F(NodeTunTest, ManyPacketsComeOutOfTheTunInTheirOrder)
{
    QUdpSocket nodeSide;
    ASSERT_TRUE(nodeSide.bind(kGateway, kNodeSidePort));
    // Room for every packet at once: the node may write them faster than this loop reads.
    const int room = 8 << 20;
    ASSERT_EQ(setsockopt(int(nodeSide.socketDescriptor()), SOL_SOCKET, SO_RCVBUFFORCE, &room,
                         sizeof room),
              0)
        << strerror(errno);
    auto client = addressed();
    constexpr int kPackets = 400;
    constexpr int kPayload = 1000;
    QByteArray write;
    for (int i = 0; i < kPackets; ++i) {
        QByteArray payload(kPayload, char('a' + i % 26));
        putBig(payload, 0, quint32(i), 4);
        write += client->packetFrame(
            'S', 0x00,
            vpnPacket(0xBC, udpPacket(kClient, kClientPort, kGateway, kNodeSidePort, payload)));
    }
    client->write(write);
    QVector<quint32> got;
    EXPECT_TRUE(waitUntil([&] {
        while (nodeSide.hasPendingDatagrams()) {
            const QByteArray d = nodeSide.receiveDatagram().data();
            got.append(d.size() == kPayload ? getBig(d, 0, 4) : ~0u);
        }
        return got.size() >= kPackets;
    }));
    QVector<quint32> sent(kPackets);
    std::iota(sent.begin(), sent.end(), 0u);
    EXPECT_EQ(got, sent);
    EXPECT_EQ(m_node->state().node.tunWritten, kPackets);
}

// The size of each packet floodTun sends.
constexpr int kFloodPayload = 1400;

class NodeTunFloodTest : public NodeTunTest {
  protected:
    // Sends a flood from the node's side towards the client through the TUN; the widest queue
    // a stream of the node held meanwhile.
    qint64 floodTun(QUdpSocket &nodeSide)
    {
        const QByteArray payload(kFloodPayload, 'u');
        constexpr int kPackets = 20000; // about 28 MB: far more than any buffer on the way holds
        qint64 widest = 0;
        for (int i = 0; i < kPackets; ++i) {
            nodeSide.writeDatagram(payload, kClient, kClientPort); // the TUN's queue may refuse it
            if (i % 100 == 0) {
                QCoreApplication::processEvents();
                widest = qMax(widest, widestQueue());
            }
        }
        // The node reads its device in turns of the loop; nothing marks the last turn, so the
        // queues are watched a little longer.
        letRunFor(200);
        return qMax(widest, widestQueue());
    }

    qint64 widestQueue() const
    {
        qint64 widest = 0;
        for (const testnode::NodeStream *s : m_node->node().streams()) {
            widest = qMax(widest, s->queued());
        }
        return widest;
    }
};

// A flood from the node's side towards a client that reads nothing: the node must stop reading
// its TUN (the device's queue drops the rest) instead of queueing all of it for the stream.
TEST_F(NodeTunFloodTest, AFloodIntoTheTunWaitsForTheStream)
{
    QUdpSocket nodeSide;
    ASSERT_TRUE(nodeSide.bind(kGateway, kNodeSidePort));
    auto client = addressed();
    client->stopReading();
    const qint64 widest = floodTun(nodeSide);
    EXPECT_GT(m_node->state().node.tunRead, 0);
    // The mark the node keeps, and one turn of packets read before it stopped.
    EXPECT_LE(widest, 256 * 1024 + 64 * (kFloodPayload + 28 + 20 + 16 + 37 + 8));
}

// While a bulk flow through the TUN fills what waits for a client, the client's own packets
// (its acknowledgements and pings under a download) must still be read and passed on, not wait
// until the client has read the queue down.
TEST_F(NodeTunFloodTest, TheClientsPacketsPassWhileTheTunFillsItsQueue)
{
    QUdpSocket nodeSide;
    ASSERT_TRUE(nodeSide.bind(kGateway, kNodeSidePort));
    auto client = addressed();
    client->stopReading();
    floodTun(nodeSide);
    const QByteArray out = "past the flood";
    client->send('S', 0,
                 vpnPacket(0xBC, udpPacket(kClient, kClientPort, kGateway, kNodeSidePort, out)));
    EXPECT_TRUE(waitUntil([&] {
        while (nodeSide.hasPendingDatagrams()) {
            if (nodeSide.receiveDatagram().data() == out) {
                return true;
            }
        }
        return false;
    })) << "the node read nothing more of a client whose queue its TUN filled";
}

// The node stops taking packets from its TUN while a client's queue is full and goes on once
// it drains: what it had read from the device by then, and what waited in the device, must all
// reach the client, in the order they entered the TUN. Few enough packets wait that the device's
// own queue never drops one.
TEST_F(NodeTunFloodTest, PacketsHeldWhileAClientIsBehindComeInTheirOrder)
{
    QUdpSocket nodeSide;
    ASSERT_TRUE(nodeSide.bind(kGateway, kNodeSidePort));
    auto client = addressed();
    // A small window, so that the node's queue fills after a few hundred packets, not after
    // megabytes in the kernel's buffers.
    const int window = 16 * 1024;
    ASSERT_EQ(setsockopt(int(client->descriptor()), SOL_SOCKET, SO_RCVBUF, &window, sizeof window),
              0)
        << strerror(errno);
    client->stopReading();
    quint32 sent = 0;
    const auto sendSome = [&](int n) {
        for (int i = 0; i < n; ++i) {
            QByteArray payload(kFloodPayload, 'h');
            putBig(payload, 0, sent++, 4);
            ASSERT_EQ(nodeSide.writeDatagram(payload, kClient, kClientPort), payload.size());
        }
    };
    // Bursts the node reads on its reader thread (the loop itself reads only the first few),
    // each read whole before the next, until the node stops reading for the client. Once it
    // has, nothing changes until this loop runs again.
    const auto backlogged = [&] {
        for (const testnode::NodeStream *s : m_node->node().streams()) {
            if (s->backlogged()) {
                return true;
            }
        }
        return false;
    };
    bool stopped = false;
    while (!stopped) {
        sendSome(300);
        ASSERT_TRUE(waitUntil([&] {
            stopped = backlogged();
            return stopped || m_node->state().node.tunRead >= qint64(sent);
        })) << "the node neither read its TUN nor stopped for the client";
    }
    // Packets the node takes up only once the client drained its queue; they go on waiting
    // behind what the node read before.
    sendSome(200);
    const int wide = 4 << 20;
    ASSERT_EQ(setsockopt(int(client->descriptor()), SOL_SOCKET, SO_RCVBUF, &wide, sizeof wide), 0);
    client->resumeReading();
    QVector<quint32> got;
    Packet p;
    while (int(got.size()) < int(sent) && client->nextNonReceipt(p)) {
        const QByteArray ip = p.data.mid(20);
        if (ip.size() == 28 + kFloodPayload && ip[9] == 17) {
            got.append(getBig(ip, 28, 4));
        }
    }
    QVector<quint32> all{};
    all.resize(int(sent));
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(got, all);
}

} // namespace
