// The node half of the test peer driven by a client written from the wire tables.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "node_fixture.h"

using namespace testnode;
using namespace wiretest;

namespace {

using NodeStreamTest = NodeFixture;

// Plays a client against the node over a socket and compares the packets that come back, and the
// counters and drop reasons in m_node->state().node, with what the wire tables ask for. A stream
// moves from POST to service request to address request to IP packets, and bound() and addressed()
// let a test start part of the way along. Because the node handles a stream in order, the answer
// to a later probe proves that everything sent before it has been dealt with. The two fixtures at
// the end change m_config to take the echo away or to make the node send unasked.
TEST_F(NodeStreamTest, ServiceRequestAnsweredThenAddressAssigned)
{
    auto client = bound();
    client->requestService();
    Packet success;
    ASSERT_TRUE(client->nextPacket(success));
    EXPECT_EQ(success.channel, 'R');
    EXPECT_EQ(success.type, 0xF0);
    EXPECT_EQ(success.seq, 0u);
    ASSERT_EQ(success.data.size(), 20); // no transaction hash configured
    // The notice is 4 + 8 + 8 = 20 bytes: the usage id, then the first two numbers of the request.
    // The usage id is the node's choice, so the test asks only that it is not 0 and keeps it for
    // the address request below.
    const quint32 usage = quint32(get(success.data, 0, 4));
    EXPECT_NE(usage, 0u);
    EXPECT_EQ(get(success.data, 4, 8), 0x1234u);
    EXPECT_EQ(get(success.data, 12, 8), 1u);
    ASSERT_EQ(m_node->state().node.requests.size(), 1);
    EXPECT_EQ(m_node->state().node.requests[0], serviceRequest(0x1234, 1, "T0KEN4711"));

    // The first receipt follows the success notice: nothing carried yet.
    Packet receipt;
    ASSERT_TRUE(client->nextPacket(receipt));
    EXPECT_EQ(receipt.channel, 'R');
    EXPECT_EQ(receipt.type, 0x10);
    EXPECT_EQ(receipt.seq, 1u);
    // The fields add up to 1 + 8 + 4 + 4 + 8 + 8 + 2 + 2 = 37 bytes, and the field at offset 33
    // repeats that sum.
    ASSERT_EQ(receipt.data.size(), 37);
    EXPECT_EQ(quint8(receipt.data[0]), 0x70);
    EXPECT_EQ(get(receipt.data, 1, 8), 1u);  // the request's service uid
    EXPECT_EQ(get(receipt.data, 9, 4), 1u);  // unit: bytes
    EXPECT_EQ(get(receipt.data, 13, 4), 0u); // reserved
    EXPECT_EQ(get(receipt.data, 17, 8), 0u); // units
    EXPECT_EQ(get(receipt.data, 25, 8), 0u); // value
    EXPECT_EQ(get(receipt.data, 33, 2), 37u);
    EXPECT_EQ(get(receipt.data, 35, 2), 0u);

    client->send('S', 0x00, vpnPacket(0xB2, QByteArray(), usage));
    Packet address;
    ASSERT_TRUE(client->nextPacket(address));
    EXPECT_EQ(address.channel, 'S');
    // The node's ids run on across its channels: 0 and 1 went out on 'R', and this first packet on
    // 'S' takes 2.
    EXPECT_EQ(address.seq, 2u);
    // The 20-byte VPN header and 8 bytes of op data, which are two IPv4 addresses.
    ASSERT_EQ(address.data.size(), 28);
    EXPECT_EQ(get(address.data, 4, 4), 0xB3u);
    EXPECT_EQ(get(address.data, 12, 4), 8u);
    // 198.19.0.2 and 198.19.0.1, first octet first.
    EXPECT_EQ(address.data.mid(20).toHex(), "c6130002c6130001");
    EXPECT_EQ(m_node->state().node.bound, 1);
    EXPECT_TRUE(m_node->state().node.dropped.isEmpty());
}

TEST_F(NodeStreamTest, AddressNeedsTheGrantedUsageId)
{
    auto client = bound();
    client->send('S', 0x00, vpnPacket(0xB2, QByteArray(), 1)); // before the service
    client->requestService();
    Packet p;
    // The request dropped above gets no answer, so the first packet to arrive is the success
    // notice and its first 4 bytes are the usage id.
    ASSERT_TRUE(client->nextPacket(p));
    const quint32 usage = quint32(get(p.data, 0, 4));
    client->send('S', 0x00, vpnPacket(0xB2, QByteArray(), usage + 1));
    client->send('S', 0x00, vpnPacket(0xB2, QByteArray(), usage));
    // Of the three address requests only the last has the right id. Its answer also shows that the
    // two before it were handled, so the drop reasons can be checked without a further wait, in
    // the order of sending.
    ASSERT_TRUE(client->nextNonReceipt(p));
    EXPECT_EQ(get(p.data, 4, 4), 0xB3u);
    const auto &dropped = m_node->state().node.dropped;
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_TRUE(dropped[0].contains("before the service")) << dropped[0].constData();
    EXPECT_TRUE(dropped[1].contains("usage id")) << dropped[1].constData();
}

TEST_F(NodeStreamTest, KeepAliveAnsweredWithAnEmptyFrame)
{
    auto client = bound();
    for (int i = 0; i < 3; ++i) {
        client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
        ASSERT_TRUE(client->nextAlive()) << i;
    }
    EXPECT_EQ(m_node->state().node.keepAlives, 3);
}

// The client's ids are 32-bit serial numbers, zero-extended or counted on in 64 bits: a gap is
// counted across the wrap as anywhere else, and an old id is no gap.
TEST_F(NodeStreamTest, GapsInTheClientsIdsAreCountedAcrossThe32BitWrap)
{
    // Each row sends its ids in turn and gives the number of ids skipped. In "a gap", 2 and 3 are
    // missing between 1 and 4. From 0 to 0x7fffffff skips 0x7ffffffe ids, and from there to
    // 0xfffffffe skips as many again; steps this large still count as forward because they stay
    // below half of the 32-bit range. From 0xfffffffe to 1 skips 0xffffffff and 0, which adds 2,
    // and 0x100000001 has the same low 32 bits as 1.
    struct Row {
        const char *name;
        std::vector<quint64> ids;
        quint64 lost;
    } rows[] = {
        {"in order", {0, 1, 2}, 0},
        {"a gap", {0, 1, 4}, 2},
        {"old ids", {0, 1, 2, 1, 2, 3}, 0},
        {"the wrap", {0, 0x7fffffff, 0xfffffffe, 0xffffffff, 0, 1}, 2 * 0x7ffffffeull},
        {"a gap across the wrap", {0, 0x7fffffff, 0xfffffffe, 1}, 2 * 0x7ffffffeull + 2},
        {"a gap across the wrap, in 64 bits",
         {0, 0x7fffffff, 0xfffffffe, 0x100000001},
         2 * 0x7ffffffeull + 2},
    };
    for (const Row &row : rows) {
        auto client = bound();
        // The count is held in the node's state and not by the client, so it has to be cleared or
        // a row would include the losses of the rows before it.
        m_node->state().node.lostIn = 0;
        for (quint64 id : row.ids) {
            client->setNextSeq(id);
            client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
            // Waiting for the answer makes sure the node has read this id before the next one goes
            // out and before lostIn is compared. It also shows that a repeated id or a gap does
            // not keep a probe from being answered.
            ASSERT_TRUE(client->nextAlive()) << row.name;
        }
        EXPECT_EQ(m_node->state().node.lostIn, row.lost) << row.name;
    }
}

TEST_F(NodeStreamTest, EchoIsByteExactFromOneTo65000BytesWrittenInPieces)
{
    // An address is needed first, since the node drops IP packets that come before one.
    auto client = addressed();
    const int sizes[] = {1, 2, 7, 8, 9, 20, 100, 1399, 1400, 1500, 4096, 32768, 65000};
    int piece = 1;
    for (const int size : sizes) {
        const QByteArray ip = randomBytes(size);
        const QByteArray bytes = client->packetFrame('S', 0x00, vpnPacket(0xBC, ip));
        // Pieces of growing odd lengths, each its own write that the node reads before the
        // next one comes, so frames split at many places.
        for (int at = 0; at < bytes.size(); at += piece) {
            client->write(bytes.mid(at, piece));
            QCoreApplication::processEvents();
        }
        piece = piece * 3 + 1;
        Packet echo;
        ASSERT_TRUE(client->nextNonReceipt(echo)) << size;
        EXPECT_EQ(echo.channel, 'S');
        EXPECT_EQ(echo.type, 0);
        EXPECT_EQ(get(echo.data, 4, 4), 0xBDu) << size;
        EXPECT_EQ(get(echo.data, 12, 4), quint64(size));
        // The echo's op data starts behind the 20-byte VPN header. Comparing inside EXPECT_TRUE
        // makes a failure print the size and not two buffers of up to 65000 bytes.
        EXPECT_TRUE(echo.data.mid(20) == ip) << size;
    }
    EXPECT_EQ(m_node->state().node.echoed, int(std::size(sizes)));
    EXPECT_EQ(m_node->state().node.lostIn, 0u);
    EXPECT_TRUE(m_node->state().node.dropped.isEmpty());
}

TEST_F(NodeStreamTest, SeveralFramesInOneWriteAreAllServed)
{
    // One read on the node's side can now hold several frames, so it must go on parsing until the
    // buffer has no whole frame left. The payloads differ in length, 60 and 61 bytes, so an echo
    // that is missing or out of order shows up.
    auto client = addressed();
    const QByteArray a = randomBytes(60);
    const QByteArray b = randomBytes(61);
    client->write(client->packetFrame('S', 0x00, vpnPacket(0xBC, a)) +
                  client->packetFrame('S', 0x11, vpnPacket(0xBC, QByteArray())) +
                  client->packetFrame('S', 0x00, vpnPacket(0xBC, b)));
    Packet p;
    ASSERT_TRUE(client->nextNonReceipt(p));
    EXPECT_EQ(p.data.mid(20), a);
    ASSERT_TRUE(client->nextAlive());
    ASSERT_TRUE(client->nextNonReceipt(p));
    EXPECT_EQ(p.data.mid(20), b);
}

// Frames that come in the same write as the POST are read too.
TEST_F(NodeStreamTest, FramesBehindThePostAreServed)
{
    // The client is built by hand because the frame has to go into post() itself; with bound() the
    // POST would already have been sent.
    WireClient client(kKeyText);
    ASSERT_TRUE(client.connectTo(m_node->port()));
    client.post("1", kCookie, client.packetFrame('S', 0x11, vpnPacket(0xBC, QByteArray())));
    EXPECT_TRUE(client.nextAlive());
}

TEST_F(NodeStreamTest, UnknownStreamIdOrCookieIsRefusedAndClosed)
{
    // These two lines set up opposite cases. The first cookie is a valid login that stream "1" was
    // not granted to; the second belongs to stream "2" but is not among the logged-in cookies.
    // Both must be refused, so a matching cookie alone is not enough, nor is a valid login alone.
    m_node->state().cookies.insert("OTHERCOOKIEOTHERCOOKIE00", QStringLiteral("bob@example.org"));
    m_node->state().streams.append(StreamGrant{"2", kKeyText, "LOGGEDOUTCOOKIELOGGEDOUT"});
    struct Row {
        QByteArray id;
        QByteArray cookie;
        // 404 when the id names no granted stream, even with a good cookie; 403 when the stream
        // exists but the cookie does not open it.
        int status;
    } rows[] = {
        {"99", kCookie, 404},                   // never granted
        {"", kCookie, 404},                     // no id at all
        {"1", "OTHERCOOKIEOTHERCOOKIE00", 403}, // another login's cookie
        {"1", "", 403},                         // no cookie
        {"2", "LOGGEDOUTCOOKIELOGGEDOUT", 403}, // granted, but logged out since
    };
    for (const Row &row : rows) {
        WireClient client(kKeyText);
        ASSERT_TRUE(client.connectTo(m_node->port()));
        client.post(row.id, row.cookie);
        int status = 0;
        EXPECT_TRUE(client.refusal(status)) << row.id.constData();
        EXPECT_EQ(status, row.status) << row.id.constData() << " " << row.cookie.constData();
    }
    EXPECT_EQ(m_node->state().node.refused, int(std::size(rows)));
    EXPECT_EQ(m_node->state().node.bound, 0);
}

// Bad input from the client is dropped with a reason, and the stream goes on: a keep-alive
// probe sent behind it is still answered.
TEST_F(NodeStreamTest, BadInputIsDroppedAndTheStreamGoesOn)
{
    // The bytes are made by a function because most rows need the client's cipher or its next id,
    // and both exist only once the client is bound. The huge op data size checks the comparison
    // itself: added to the 20-byte header in 32 bits, 0xFFFFFFFF would wrap round to 19 and look
    // small enough.
    struct Row {
        const char *name;
        std::function<QByteArray(WireClient &)> bytes;
        const char *reason;
    } rows[] = {
        {"noise before a frame", [](WireClient &) { return QByteArray("noise!"); },
         "6 bytes before a frame signature"},
        {"oversized frame header",
         [](WireClient &) {
             QByteArray f = frame(0, QByteArray());
             // The empty frame announces 0 bytes, so this one byte raises the size to 0x10000,
             // just past what 16 bits can hold, with no payload behind it.
             f[10] = 1; // size 65536
             return f;
         },
         "announces 65536 bytes"},
        {"empty frame", [](WireClient &) { return frame(0, QByteArray()); }, "does not decrypt"},
        {"payload not whole blocks",
         [](WireClient &c) { return frame(0, c.encrypt(QByteArray(40, 'x')).left(27)); },
         "does not decrypt"},
        {"channel packet shorter than its header",
         [](WireClient &c) { return frame(0, c.encrypt(QByteArray(15, 'S'))); },
         "shorter than its header"},
        {"channel size one more",
         [](WireClient &c) {
             // The VPN packet is 20 header bytes plus "ab", 22 in all. The last argument replaces
             // the stated size, here with 23 and in the next row with 21, so both directions of
             // the mismatch are covered.
             return frame(0,
                          c.encrypt(channelPacket('S', 0, c.nextSeq(), vpnPacket(0xBC, "ab"), 23)));
         },
         "states 23 bytes, 22 came"},
        {"channel size one less",
         [](WireClient &c) {
             return frame(0,
                          c.encrypt(channelPacket('S', 0, c.nextSeq(), vpnPacket(0xBC, "ab"), 21)));
         },
         "states 21 bytes, 22 came"},
        {"frame type disagrees",
         [](WireClient &c) {
             // The type stands both in the frame header and in the encrypted channel packet; here
             // they are 0x11 and 0, and the node must notice that they differ.
             return frame(0x11, c.encrypt(channelPacket('S', 0, c.nextSeq(), vpnPacket(0xBC, ""))));
         },
         "frame type 0x11 carries a channel packet of type 0x0"},
        {"VPN packet shorter than its header",
         [](WireClient &c) { return c.packetFrame('S', 0, QByteArray(19, '\0')); },
         "shorter than its header"},
        {"VPN op data size one more",
         [](WireClient &c) { return c.packetFrame('S', 0, vpnPacket(0xBC, "abc", 0, 4)); },
         "states 4 op data bytes, 3 came"},
        {"VPN op data size huge",
         [](WireClient &c) { return c.packetFrame('S', 0, vpnPacket(0xBC, "abc", 0, 0xFFFFFFFF)); },
         "states 4294967295 op data bytes"},
        {"IP packet before an address",
         [](WireClient &c) { return c.packetFrame('S', 0, vpnPacket(0xBC, "abc")); },
         "before an address"},
        {"service request one byte short",
         [](WireClient &c) { return c.packetFrame('R', 1, serviceRequest(1, 1, "t").left(57)); },
         "service request of 57 bytes"},
        {"unknown channel",
         [](WireClient &c) { return c.packetFrame('Q', 0, vpnPacket(0xBC, "")); },
         "unknown channel 0x51"},
        {"port forwarding",
         [](WireClient &c) { return c.packetFrame('S', 0, vpnPacket(0xAA, "")); },
         "op 0xaa is not served"},
    };
    // All rows share one stream, so damage left behind by one row would also break the rows after
    // it.
    auto client = bound();
    for (const Row &row : rows) {
        client->write(row.bytes(*client));
        client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
        ASSERT_TRUE(client->nextAlive()) << row.name;
        const auto &dropped = m_node->state().node.dropped;
        // It is enough that one of the reasons fits, as a row may leave more than one.
        EXPECT_TRUE(std::any_of(dropped.begin(), dropped.end(),
                                [&](const QByteArray &why) { return why.contains(row.reason); }))
            << row.name << ": " << dropped.join(" | ").constData();
        // Some reasons serve two rows, such as "does not decrypt", so without this a row could
        // pass on the reason left by an earlier one.
        m_node->state().node.dropped.clear();
    }
}

} // namespace

// Sets the option in the constructor, which GoogleTest runs before SetUp() and the test body.
class NodeSinkTest : public NodeFixture {
  protected:
    NodeSinkTest() { m_config.sink = true; }
};

TEST_F(NodeSinkTest, PacketsAreTakenWithoutAnEcho)
{
    auto client = addressed();
    for (int i = 0; i < 3; ++i) {
        client->send('S', 0, vpnPacket(0xBC, QByteArray(100, 'x')));
    }
    // The probe travels behind the three packets, so an echo of any of them would arrive ahead of
    // its answer, and by then all three have been counted.
    client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
    Packet p;
    EXPECT_TRUE(client->nextAlive()); // nothing came before the answer to the probe
    EXPECT_EQ(m_node->state().node.sunk, 3u);
    EXPECT_EQ(m_node->state().node.echoed, 0);
}

// The size is that of the whole IP packet, header included: the test finds 1400 both as the op
// data length and in the IP header.
class NodeSourceTest : public NodeFixture {
  protected:
    NodeSourceTest() { m_config.sourceSize = 1400; }
};

TEST_F(NodeSourceTest, AnAddressedClientGetsIpPacketsUnasked)
{
    auto client = addressed();
    for (int i = 0; i < 100; ++i) {
        Packet p;
        ASSERT_TRUE(client->nextNonReceipt(p)) << i;
        ASSERT_EQ(get(p.data, 4, 4), 0xBDu);
        const QByteArray ip = p.data.mid(20);
        ASSERT_EQ(ip.size(), 1400);
        // Version 4 and a header of 5 words of 4 bytes, which is why the checksum loop below
        // covers 20 bytes.
        EXPECT_EQ(quint8(ip[0]), 0x45);
        // The total length is stored high byte first: 1400 is 0x0578, so (5 << 8) | 0x78. The
        // casts to quint8 keep bytes above 0x7F from being sign-extended where char is signed.
        EXPECT_EQ((quint8(ip[2]) << 8) | quint8(ip[3]), 1400);
        EXPECT_EQ(ip.mid(16, 4).toHex(), "c6130002"); // to the client's address
        // The header's ones' complement sum, its checksum included, is all ones (RFC 791).
        quint32 sum = 0;
        for (int b = 0; b < 20; b += 2) {
            sum += (quint8(ip[b]) << 8) | quint8(ip[b + 1]);
        }
        // Adds the carries back in once, which is enough for ten 16-bit words: a sum of 0x2FFFD,
        // for example, gives 0xFFFD + 2 = 0xFFFF.
        EXPECT_EQ((sum & 0xFFFF) + (sum >> 16), 0xFFFFu);
    }
}
