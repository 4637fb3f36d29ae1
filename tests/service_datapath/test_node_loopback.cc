// The data path against yalto-testnode as a separate process on loopback: IP packets of every
// size both ways, receipts signed and verified by the node, keep-alive, and each way the node
// can misbehave ending where it should with the stream still usable.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "../client/message_capture.h"
#include "hang_bound.h"
#include "ip_packet.h"
#include "vpn_link.h"
#include "test_client_core.h"
#include "xoq_connect_client.h"

using namespace vpnlink;

namespace {

// An IPv4 packet of size bytes (20 at least) with random bytes behind its header.
QByteArray ipPacket(int size, quint32 seed)
{
    // The seed fixes the contents: the same size and seed give the same packet in each run, so a
    // failure can be repeated.
    QByteArray out(size, '\0');
    QRandomGenerator rng(seed);
    for (char &c : out) {
        c = char(rng.generate());
    }
    return xoq_test::asIpv4(out);
}

// Sends the packets through the tunnel and waits for the node's echo of each.
QList<QByteArray> echo(Link &link, const QList<QByteArray> &packets)
{
    // All packets are fed before the first read, so they are under way together rather than one at
    // a time.
    for (const QByteArray &p : packets) {
        link.tun()->feed(p);
    }
    // Echoes come in pieces, so each poll adds what the tunnel device has been given since the
    // last. The result of the wait is dropped on purpose: on a timeout the list is just shorter,
    // and callers have to check its size before they index it.
    QList<QByteArray> got;
    (void)waitUntil([&] {
        got += link.tun()->takeWritten();
        return got.size() >= packets.size();
    });
    return got;
}

// The node process and the link are locals of each test body, so both are gone by the time
// TearDown runs. m_key is shared by them: the node is started with it and the link is built from
// its key.
class NodeLoopbackTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        // The network manager is one instance for the whole process and its replies are its
        // children. Waiting until none is left keeps a late reply of one test out of the next.
        QNetworkAccessManager *manager = XoqConnectClient::instance()->manager();
        EXPECT_TRUE(waitUntil([&] { return manager->findChildren<QNetworkReply *>().isEmpty(); }));
    }
    TestClientCore m_clientCore;
    NodeKey m_key;
};

} // namespace

TEST_F(NodeLoopbackTest, PacketsOfEverySizeBothWaysReceiptsAndKeepAlive)
{
    // The node asks for receipts during this run, which the checks at the end of the test depend
    // on.
    NodeProcess node(YALTO_TESTNODE_PATH, m_key, {"--receipt-every", "100"});
    ASSERT_NE(node.port(), 0) << node.output().constData();
    Link link(m_key.key());
    ASSERT_TRUE(link.connect(node.port())) << node.output().constData();
    EXPECT_EQ(link.vpn().address(), "198.19.0.2");
    EXPECT_EQ(link.vpn().gateway(), "198.19.0.1");

    QList<QByteArray> packets;
    for (int size : {20, 21, 64, 576, 1400, 1500, 9000, 32768, 65000}) {
        packets.append(ipPacket(size, quint32(size)));
    }
    // Sixteen more sizes, from 23 to 61508. The step of 4099 leaves 3 when divided by 16, so the
    // sizes meet each remainder from 0 to 15 once, and odd and even lengths alternate.
    for (int size = 23; size < 65000; size += 4099) {
        packets.append(ipPacket(size, quint32(size) * 7));
    }
    const QList<QByteArray> got = echo(link, packets);
    ASSERT_EQ(got.size(), packets.size()) << node.output().constData();
    // The contents are compared inside EXPECT_TRUE, so a mismatch prints the index and size and
    // not up to 65000 bytes.
    for (int i = 0; i < packets.size(); ++i) {
        EXPECT_TRUE(got[i] == packets[i]) << "packet " << i << " of " << packets[i].size();
    }

    // The spy has to exist before getAlive is called, or an early answer would go unseen.
    QSignalSpy alive(&link.streamer(), &XoqStreamer::isAlive);
    link.vpn().getAlive();
    EXPECT_TRUE(alive.wait(kWaitMs));

    // The node reports from another process, so its output is polled. Only after this line has
    // appeared do the checks below say something about receipts that were really handled.
    ASSERT_TRUE(waitUntil([&] { return node.output().contains("receipt verified"); }))
        << node.output().constData();
    EXPECT_GE(link.signedReceipts, 1);
    EXPECT_FALSE(node.output().contains("receipt refused")) << node.output().constData();
    EXPECT_FALSE(node.output().contains("dropped:")) << node.output().constData();
}

// A sender faster than the stream: a thousand packets of changing sizes fed at once come back
// whole and in order, through the cipher threads' runs and the jobs the stream reuses.
TEST_F(NodeLoopbackTest, AFastSenderGetsEveryPacketBackInOrder)
{
    NodeProcess node(YALTO_TESTNODE_PATH, m_key, {});
    ASSERT_NE(node.port(), 0) << node.output().constData();
    Link link(m_key.key());
    ASSERT_TRUE(link.connect(node.port())) << node.output().constData();
    QList<QByteArray> packets;
    for (int i = 0; i < 1000; ++i) {
        // Small and large in turn, now and then one above what the stream keeps for reuse.
        const int size = i % 50 == 49 ? 9000 : 20 + (i * 397) % 1481;
        // Each packet has its own seed, so comparing by index also proves the order: two packets
        // that changed places would differ. Sizes run from 20 to 1500, for example 417 for i = 1
        // and 127 for i = 4, and twenty packets have 9000 bytes.
        packets.append(ipPacket(size, quint32(i)));
    }
    const QList<QByteArray> got = echo(link, packets);
    ASSERT_EQ(got.size(), packets.size()) << node.output().constData();
    for (int i = 0; i < packets.size(); ++i) {
        ASSERT_TRUE(got[i] == packets[i]) << "packet " << i << " of " << packets[i].size();
    }
    EXPECT_FALSE(node.output().contains("dropped:")) << node.output().constData();
}

TEST_F(NodeLoopbackTest, FrameFaultsAreDroppedAndTheStreamGoesOn)
{
    struct Row {
        const char *fault;
        const char *logged; // by the client, at warning level
    };
    const std::vector<Row> rows = {
        {"oversized", "Package size too big"},
        {"truncated", "Error decode. Packet loosed"},
        {"bad-signature", "Packet Loosed count:"},
        {"wrong-key", "Error decode. Packet loosed"},
        {"size-lie:1", "is more than its"},
        {"size-lie:-1", "Channel packet that no channel takes dropped"},
    };
    for (const Row &row : rows) {
        NodeProcess node(YALTO_TESTNODE_PATH, m_key, {"--stream-fault", row.fault});
        ASSERT_NE(node.port(), 0) << row.fault;
        Link link(m_key.key());
        ASSERT_TRUE(link.connect(node.port())) << row.fault;
        MessageCapture log;
        // The two packets differ in size and seed, so the echo that arrives can be told apart. If
        // the first were not dropped, its 1000 bytes would come back in place of the 1200
        // expected.
        const QByteArray spoiled = ipPacket(1000, 1);
        const QByteArray good = ipPacket(1200, 2);
        link.tun()->feed(spoiled);
        const QList<QByteArray> got = echo(link, {good});
        ASSERT_EQ(got.size(), 1) << row.fault;
        EXPECT_TRUE(got[0] == good) << row.fault;
        EXPECT_TRUE(log.contains(QtWarningMsg, row.logged)) << row.fault;
    }
}

TEST_F(NodeLoopbackTest, ServiceFaultsConfigureNothing)
{
    struct Row {
        const char *fault;
        const char *logged;
    };
    const std::vector<Row> rows = {
        {"bad-address:zero", "Address reply refused"},
        {"bad-address:loopback", "Address reply refused"},
        {"bad-address:multicast", "Address reply refused"},
        {"bad-address:broadcast", "Address reply refused"},
        {"bad-receipt:size", "Packet with receipt has wrong data size "},
        {"bad-receipt:tail", "Packet with receipt has wrong data size "},
        {"bad-receipt:short", "Packet with receipt has wrong data size "},
        {"bad-receipt:uid", "that was not requested"},
    };
    for (const Row &row : rows) {
        NodeProcess node(YALTO_TESTNODE_PATH, m_key, {"--stream-fault", row.fault});
        ASSERT_NE(node.port(), 0) << row.fault;
        Link link(m_key.key());
        // The log and the spy are set up before the stream opens, because the faulty reply can
        // arrive while it is opening.
        MessageCapture log;
        QSignalSpy addressed(&link.vpn(), &Xoq::Stream::ChChainNetSrvVpn::netConfigReceived);
        ASSERT_TRUE(link.openOnly(node.port())) << row.fault;
        // The warning shows that the bad packet has arrived and been refused. Without this wait
        // the zero counts below would also pass when nothing had come yet.
        EXPECT_TRUE(waitUntil([&] { return log.contains(QtWarningMsg, row.logged); })) << row.fault;
        if (QByteArray(row.fault).startsWith("bad-receipt")) {
            EXPECT_EQ(link.signedReceipts, 0) << row.fault;
        } else {
            EXPECT_EQ(addressed.count(), 0) << row.fault;
            EXPECT_FALSE(link.vpn().tun()->isCreated()) << row.fault;
        }
    }
}

TEST_F(NodeLoopbackTest, RefusalDropAndSilence)
{
    {
        NodeProcess node(YALTO_TESTNODE_PATH, m_key, {"--stream-fault", "service-error:1026"});
        Link link(m_key.key());
        QSignalSpy refused(&link.service(), &Xoq::Stream::ChChainNetSrv::sigProvideError);
        ASSERT_TRUE(link.openOnly(node.port()));
        // The refusal may already have come during openOnly, and wait only sees signals emitted
        // after it is called, so the count is looked at first.
        ASSERT_TRUE(refused.count() > 0 || refused.wait(kWaitMs));
        EXPECT_EQ(refused.first().at(3).toUInt(), 1026u);
    }
    {
        NodeProcess node(YALTO_TESTNODE_PATH, m_key, {"--stream-fault", "drop:3"});
        Link link(m_key.key());
        QSignalSpy closed(&link.streamer(), &XoqStreamer::streamClosed);
        ASSERT_TRUE(link.connect(node.port()));
        link.tun()->feed(ipPacket(100, 3));
        link.tun()->feed(ipPacket(100, 4));
        EXPECT_TRUE(closed.count() > 0 || closed.wait(kWaitMs));
    }
    {
        NodeProcess node(YALTO_TESTNODE_PATH, m_key, {"--stream-fault", "no-keepalive"});
        Link link(m_key.key());
        ASSERT_TRUE(link.connect(node.port()));
        QSignalSpy alive(&link.streamer(), &XoqStreamer::isAlive);
        link.vpn().getAlive();
        // This wait is meant to run out, so the test spends the full 1.5 seconds here. The echo
        // afterwards shows that a missing keep-alive answer leaves the stream usable.
        EXPECT_FALSE(alive.wait(1500));
        const QByteArray ip = ipPacket(64, 5);
        EXPECT_EQ(echo(link, {ip}), QList<QByteArray>{ip});
    }
}
