// The node half of the test peer driven by a small client written here from the wire tables:
// frames, channel packets and VPN packets are put together offset by offset, not with the
// peer's own wire code, so that a misreading there shows up as a failure here.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

#include <QTcpSocket>
#include <QTest>

#include "peer_crypto.h"
#include "test_node.h"

using namespace testnode;

namespace {

const QByteArray kSignature("\xa0\x95\x96\xa9\x9e\x5c\xfb\xfa", 8);
const QByteArray kCookie = "C00KIEC00KIEC00KIEC00KIE";
const QByteArray kKeyText = "StreamKeyStreamKeyStreamKey01234";
constexpr int kWaitMs = 20000;

void put(QByteArray &a, int offset, quint64 value, int width)
{
    for (int i = 0; i < width; ++i) {
        a[offset + i] = char(value >> (8 * i));
    }
}

quint64 get(const QByteArray &a, int offset, int width)
{
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i) {
        v = (v << 8) | quint8(a[offset + i]);
    }
    return v;
}

// Frame: signature 0-7, u32 size 8-11, reserved 12-19, type 20, reserved 21-36.
QByteArray frame(quint8 type, const QByteArray &payload)
{
    QByteArray f(37, '\0');
    f.replace(0, 8, kSignature);
    put(f, 8, quint64(payload.size()), 4);
    f[20] = char(type);
    return f + payload;
}

// Channel packet: id 0, type 2, u64 seq_id 4-11, u32 size 12-15, then the data.
QByteArray channelPacket(char id, quint8 type, quint64 seq, const QByteArray &data,
                         qint64 sizeField = -1)
{
    QByteArray p(16, '\0');
    p[0] = id;
    p[2] = char(type);
    put(p, 4, seq, 8);
    put(p, 12, quint64(sizeField < 0 ? data.size() : sizeField), 4);
    return p + data;
}

// VPN packet: i32 sock_id 0, u32 op 4, u32 usage_id 8, u32 op_data_size 12, u32 port 16.
QByteArray vpnPacket(quint32 op, const QByteArray &opData, quint32 usageId = 0,
                     qint64 sizeField = -1)
{
    QByteArray v(20, '\0');
    put(v, 4, op, 4);
    put(v, 8, usageId, 4);
    put(v, 12, quint64(sizeField < 0 ? opData.size() : sizeField), 4);
    return v + opData;
}

// Service request: u64 net_id 0, tx_cond 8-39, u64 srv_uid 40, token 48-57.
QByteArray serviceRequest(quint64 netId, quint64 srvUid, const QByteArray &token)
{
    QByteArray r(58, '\0');
    put(r, 0, netId, 8);
    for (int i = 0; i < 32; ++i) {
        r[8 + i] = char(0xA0 + i);
    }
    put(r, 40, srvUid, 8);
    r.replace(48, token.size(), token);
    return r;
}

struct Packet {
    quint8 channel = 0;
    quint8 type = 0;
    quint64 seq = 0;
    QByteArray data;
};

// The client's end of one stream.
class WireClient {
  public:
    explicit WireClient(const QByteArray &keyText) : m_key(keyText, QByteArray()) {}

    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        return m_socket.waitForConnected(kWaitMs);
    }

    void post(const QByteArray &id, const QByteArray &cookie)
    {
        m_socket.write("POST /stream/udvyv0301q?zc389nmklvpw-y2sp=" + id +
                       " HTTP/1.1\r\nConnection: Keep-Alive\r\nCookie: " + cookie +
                       "\r\nUser-Agent: XoqClient 2 \r\nHost: 127.0.0.1\r\n\r\n");
    }

    // One channel packet in its frame; the frame type follows the channel type as the client's
    // rule has it.
    QByteArray packetFrame(char channel, quint8 type, const QByteArray &data)
    {
        return frame(type == 0x11 ? 0x11 : 0x00,
                     m_key.encrypt(channelPacket(channel, type, m_seq++, data)));
    }

    void send(char channel, quint8 type, const QByteArray &data)
    {
        write(packetFrame(channel, type, data));
    }

    void write(const QByteArray &bytes) { m_socket.write(bytes); }
    QByteArray encrypt(const QByteArray &plain) const { return m_key.encrypt(plain); }
    quint64 nextSeq() { return m_seq++; }

    // Waits for the next frame; bytes before its signature are skipped, as the client does.
    bool nextFrame(quint8 &type, QByteArray &payload)
    {
        return QTest::qWaitFor(
            [&] {
                m_buffer += m_socket.readAll();
                const int at = m_buffer.indexOf(kSignature);
                if (at < 0 || m_buffer.size() < at + 37) {
                    return false;
                }
                const int size = int(get(m_buffer, at + 8, 4));
                if (m_buffer.size() < at + 37 + size) {
                    return false;
                }
                type = quint8(m_buffer[at + 20]);
                payload = m_buffer.mid(at + 37, size);
                m_buffer.remove(0, at + 37 + size);
                return true;
            },
            kWaitMs);
    }

    bool nextPacket(Packet &out)
    {
        quint8 type = 0;
        QByteArray payload;
        QByteArray plain;
        if (!nextFrame(type, payload) || !m_key.decrypt(payload, plain) || plain.size() < 16) {
            return false;
        }
        out.channel = quint8(plain[0]);
        out.type = quint8(plain[2]);
        out.seq = get(plain, 4, 8);
        out.data = plain.mid(16);
        return get(plain, 12, 4) == quint64(out.data.size());
    }

    bool nextAlive()
    {
        quint8 type = 0;
        QByteArray payload;
        return nextFrame(type, payload) && type == 0x12 && payload.isEmpty();
    }

    // The HTTP status of the answer and whether the node closed the connection after it.
    bool refusal(int &status)
    {
        const bool closed = QTest::qWaitFor(
            [&] {
                m_buffer += m_socket.readAll();
                return m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            kWaitMs);
        m_buffer += m_socket.readAll();
        status = m_buffer.startsWith("HTTP/1.1 ") ? m_buffer.mid(9, 3).toInt() : 0;
        return closed;
    }

  private:
    QTcpSocket m_socket;
    PeerCipher m_key;
    QByteArray m_buffer;
    quint64 m_seq = 0;
};

class NodeStreamTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_node = std::make_unique<TestNode>(PeerConfig());
        QString error;
        ASSERT_TRUE(m_node->start(&error)) << error.toStdString();
        PeerState &state = m_node->state();
        state.cookies.insert(kCookie, QStringLiteral("ann@example.org"));
        state.streams.append(StreamGrant{"1", kKeyText, kCookie});
    }

    // A client bound to stream 1.
    std::unique_ptr<WireClient> bound()
    {
        auto client = std::make_unique<WireClient>(kKeyText);
        EXPECT_TRUE(client->connectTo(m_node->port()));
        client->post("1", kCookie);
        return client;
    }

    // A client bound, served and given an address; the usage id of its service.
    std::unique_ptr<WireClient> addressed(quint32 *usageId = nullptr)
    {
        auto client = bound();
        client->send('R', 0x01, serviceRequest(0x1234, 1, "T0KEN4711"));
        Packet p;
        EXPECT_TRUE(client->nextPacket(p));
        const quint32 usage = quint32(get(p.data, 0, 4));
        client->send('S', 0x00, vpnPacket(0xB2, QByteArray(), usage));
        EXPECT_TRUE(client->nextPacket(p));
        EXPECT_EQ(get(p.data, 4, 4), 0xB3u);
        if (usageId) {
            *usageId = usage;
        }
        return client;
    }

    std::unique_ptr<TestNode> m_node;
};

TEST_F(NodeStreamTest, ServiceRequestAnsweredThenAddressAssigned)
{
    auto client = bound();
    client->send('R', 0x01, serviceRequest(0x1234, 1, "T0KEN4711"));
    Packet success;
    ASSERT_TRUE(client->nextPacket(success));
    EXPECT_EQ(success.channel, 'R');
    EXPECT_EQ(success.type, 0xF0);
    EXPECT_EQ(success.seq, 0u);
    ASSERT_EQ(success.data.size(), 20); // no transaction hash configured
    const quint32 usage = quint32(get(success.data, 0, 4));
    EXPECT_NE(usage, 0u);
    EXPECT_EQ(get(success.data, 4, 8), 0x1234u);
    EXPECT_EQ(get(success.data, 12, 8), 1u);
    ASSERT_EQ(m_node->state().node.requests.size(), 1);
    EXPECT_EQ(m_node->state().node.requests[0], serviceRequest(0x1234, 1, "T0KEN4711"));

    client->send('S', 0x00, vpnPacket(0xB2, QByteArray(), usage));
    Packet address;
    ASSERT_TRUE(client->nextPacket(address));
    EXPECT_EQ(address.channel, 'S');
    EXPECT_EQ(address.seq, 1u);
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
    client->send('R', 0x01, serviceRequest(0x1234, 1, "T0KEN4711"));
    Packet p;
    ASSERT_TRUE(client->nextPacket(p));
    const quint32 usage = quint32(get(p.data, 0, 4));
    client->send('S', 0x00, vpnPacket(0xB2, QByteArray(), usage + 1));
    client->send('S', 0x00, vpnPacket(0xB2, QByteArray(), usage));
    ASSERT_TRUE(client->nextPacket(p));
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

TEST_F(NodeStreamTest, EchoIsByteExactFromOneTo65000BytesWrittenInPieces)
{
    auto client = addressed();
    const int sizes[] = {1, 2, 7, 8, 9, 20, 100, 1399, 1400, 1500, 4096, 32768, 65000};
    int piece = 1;
    for (const int size : sizes) {
        const QByteArray ip = randomBytes(size);
        const QByteArray bytes = client->packetFrame('S', 0x00, vpnPacket(0xBC, ip));
        // Pieces of growing odd lengths, each its own write, so frames split at many places.
        for (int at = 0; at < bytes.size(); at += piece) {
            client->write(bytes.mid(at, piece));
            QTest::qWait(0);
        }
        piece = piece * 3 + 1;
        Packet echo;
        ASSERT_TRUE(client->nextPacket(echo)) << size;
        EXPECT_EQ(echo.channel, 'S');
        EXPECT_EQ(echo.type, 0);
        EXPECT_EQ(get(echo.data, 4, 4), 0xBDu) << size;
        EXPECT_EQ(get(echo.data, 12, 4), quint64(size));
        EXPECT_TRUE(echo.data.mid(20) == ip) << size;
    }
    EXPECT_EQ(m_node->state().node.echoed, int(std::size(sizes)));
    EXPECT_EQ(m_node->state().node.lostIn, 0u);
    EXPECT_TRUE(m_node->state().node.dropped.isEmpty());
}

TEST_F(NodeStreamTest, SeveralFramesInOneWriteAreAllServed)
{
    auto client = addressed();
    const QByteArray a = randomBytes(60);
    const QByteArray b = randomBytes(61);
    client->write(client->packetFrame('S', 0x00, vpnPacket(0xBC, a)) +
                  client->packetFrame('S', 0x11, vpnPacket(0xBC, QByteArray())) +
                  client->packetFrame('S', 0x00, vpnPacket(0xBC, b)));
    Packet p;
    ASSERT_TRUE(client->nextPacket(p));
    EXPECT_EQ(p.data.mid(20), a);
    ASSERT_TRUE(client->nextAlive());
    ASSERT_TRUE(client->nextPacket(p));
    EXPECT_EQ(p.data.mid(20), b);
}

TEST_F(NodeStreamTest, UnknownStreamIdOrCookieIsRefusedAndClosed)
{
    m_node->state().cookies.insert("OTHERCOOKIEOTHERCOOKIE00", QStringLiteral("bob@example.org"));
    m_node->state().streams.append(StreamGrant{"2", kKeyText, "LOGGEDOUTCOOKIELOGGEDOUT"});
    struct Row {
        QByteArray id;
        QByteArray cookie;
        int status;
    } rows[] = {
        {"99", kCookie, 404},                    // never granted
        {"", kCookie, 404},                      // no id at all
        {"1", "OTHERCOOKIEOTHERCOOKIE00", 403},  // another login's cookie
        {"1", "", 403},                          // no cookie
        {"2", "LOGGEDOUTCOOKIELOGGEDOUT", 403},  // granted, but logged out since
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
             return frame(0, c.encrypt(channelPacket('S', 0, c.nextSeq(), vpnPacket(0xBC, "ab"),
                                                     23)));
         },
         "states 23 bytes, 22 came"},
        {"channel size one less",
         [](WireClient &c) {
             return frame(0, c.encrypt(channelPacket('S', 0, c.nextSeq(), vpnPacket(0xBC, "ab"),
                                                     21)));
         },
         "states 21 bytes, 22 came"},
        {"frame type disagrees",
         [](WireClient &c) {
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
        {"port forwarding", [](WireClient &c) { return c.packetFrame('S', 0, vpnPacket(0xAA, "")); },
         "op 0xaa is not served"},
    };
    auto client = bound();
    for (const Row &row : rows) {
        client->write(row.bytes(*client));
        client->send('S', 0x11, vpnPacket(0xBC, QByteArray()));
        ASSERT_TRUE(client->nextAlive()) << row.name;
        const auto &dropped = m_node->state().node.dropped;
        EXPECT_TRUE(std::any_of(dropped.begin(), dropped.end(),
                                [&](const QByteArray &why) { return why.contains(row.reason); }))
            << row.name << ": " << dropped.join(" | ").constData();
        m_node->state().node.dropped.clear();
    }
}

} // namespace
