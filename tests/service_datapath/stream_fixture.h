#ifndef XOQ_TESTS_STREAM_FIXTURE_H
#define XOQ_TESTS_STREAM_FIXTURE_H

// A streamer whose stream is granted by an in-process test peer (key exchange, login and the
// stream-open request) and whose raw connection goes to a node played by the test on loopback:
// the test reads the client's frames and writes the node's bytes itself.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "../client/message_capture.h"
#include "hang_bound.h"
#include "peer_crypto.h"
#include "test_client_core.h"
#include "test_node.h"
#include "wire_fixture.h"
#include "xoq_connect_client.h"
#include "xoq_session.h"
#include "xoq_streamer.h"

inline const QString kUser = QStringLiteral("ann@example.org");
inline const QString kPassword = QStringLiteral("s3cret pass");
const int kWaitMs = hangBoundMs();

struct ClientFrame {
    uint8_t type = 0;
    QByteArray plain; // the decrypted channel packet
};

class StreamFixture : public ::testing::Test {
  protected:
    // First made, last gone: the session and the streamer use it.
    TestClientCore m_clientCore;

    void SetUp() override
    {
        testnode::PeerConfig config;
        m_peer = std::make_unique<testnode::TestNode>(config);
        m_peer->state().accounts.add(kUser, kPassword);
        QString error;
        ASSERT_TRUE(m_peer->start(&error)) << error.toStdString();
        m_session = std::make_unique<XoqSession>(nullptr, kWaitMs);
        m_session->setUpstream(m_peer->address(), m_peer->port());
        QSignalSpy initialized(m_session.get(), &XoqSession::encryptInitialized);
        m_session->requestServerPublicKey();
        ASSERT_TRUE(initialized.wait(kWaitMs));
        QSignalSpy authorized(m_session.get(), &XoqSession::authorized);
        m_session->authorizeRequest(kUser, kPassword, m_peer->address());
        ASSERT_TRUE(authorized.wait(kWaitMs));
        ASSERT_TRUE(m_node.listen(QHostAddress::LocalHost, 0));
        m_streamer = std::make_unique<XoqStreamer>(m_session.get(), nullptr);
    }

    void TearDown() override
    {
        m_streamer.reset();
        m_session.reset();
        QNetworkAccessManager *manager = XoqConnectClient::instance()->manager();
        EXPECT_TRUE(waitUntil([&] { return manager->findChildren<QNetworkReply *>().isEmpty(); }));
    }

    // Takes the streamer's connection at the node and reads its binding request.
    void acceptLink()
    {
        ASSERT_TRUE(waitUntil([&] { return m_node.hasPendingConnections(); }));
        m_link.reset(m_node.nextPendingConnection());
        ASSERT_TRUE(waitUntil([&] {
            m_request += m_link->readAll();
            return m_request.contains("\r\n\r\n");
        }));
    }

    // The stream-open request goes to the peer; the streamer then connects to the session's
    // upstream, which by then names the test's node.
    void open()
    {
        QSignalSpy opened(m_streamer.get(), &XoqStreamer::streamOpened);
        m_session->setUpstream(m_peer->address(), m_peer->port());
        m_streamer->openChannels("RS");
        m_session->setUpstream(QStringLiteral("127.0.0.1"), m_node.serverPort());
        acceptLink();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(opened.count() == 1 || opened.wait(kWaitMs));
        ASSERT_FALSE(m_peer->state().streams.isEmpty());
        m_grant = m_peer->state().streams.last();
        m_key = std::make_unique<testnode::PeerCipher>(m_grant.keyText, QByteArray());
        ASSERT_TRUE(m_key->valid());
    }

    void nodeWrite(const QByteArray &bytes)
    {
        ASSERT_EQ(m_link->write(bytes), bytes.size());
        m_link->flush();
    }
    void nodeWrite(const wire::Bytes &bytes) { nodeWrite(bytes.qba()); }

    // One frame carrying the channel packet, encrypted with the stream key.
    QByteArray nodeFrame(const wire::Bytes &chPacket, uint8_t type = 0)
    {
        return wire::frame(m_key->encrypt(chPacket.qba()), type).qba();
    }

    // Reads n frames the client sent, each checked for its signature and zero reserved bytes.
    std::vector<ClientFrame> clientFrames(size_t n)
    {
        std::vector<ClientFrame> out;
        (void)waitUntil([&] {
            m_received += m_link->readAll();
            while (m_received.size() >= 37) {
                const auto *h = reinterpret_cast<const uint8_t *>(m_received.constData());
                const uint32_t size = uint32_t(h[8]) | uint32_t(h[9]) << 8 | uint32_t(h[10]) << 16 |
                                      uint32_t(h[11]) << 24;
                if (size_t(m_received.size()) < 37 + size_t(size)) {
                    break;
                }
                EXPECT_EQ(m_received.left(8), wire::frameHdr(0, 0).qba().left(8));
                EXPECT_EQ(m_received.mid(12, 8), QByteArray(8, '\0'));
                EXPECT_EQ(m_received.mid(21, 16), QByteArray(16, '\0'));
                ClientFrame f;
                f.type = h[20];
                EXPECT_TRUE(m_key->decrypt(m_received.mid(37, int(size)), f.plain));
                out.push_back(f);
                m_received.remove(0, 37 + int(size));
            }
            return out.size() >= n;
        });
        return out;
    }

    std::unique_ptr<testnode::TestNode> m_peer;
    std::unique_ptr<XoqSession> m_session;
    std::unique_ptr<XoqStreamer> m_streamer;
    QTcpServer m_node;
    std::unique_ptr<QTcpSocket> m_link;
    QByteArray m_request;
    QByteArray m_received;
    testnode::StreamGrant m_grant;
    std::unique_ptr<testnode::PeerCipher> m_key;
};

// A channel that records what reaches it, for tests of the streamer and its delivery.
class RecordingChannel : public XoqChBase {
  public:
    RecordingChannel(char id, XoqStreamer *streamer) : XoqChBase(id, streamer, nullptr) {}
    struct Seen {
        XoqChannelPacketHdr hdr;
        QByteArray data;
        bool terminated = false;
    };
    std::vector<Seen> seen;
    // How many packets had been seen at the last end of a batch, and how many batches ended.
    size_t seenAtEnd = 0;
    size_t batchEnds = 0;

    void send(uchar type, const QByteArray &data)
    {
        emitPacket(uchar(m_channelId), type, xoqChDataCopy(data.constData(), size_t(data.size())),
                   uint32_t(data.size()));
    }
    void sendRaw(uchar type, XoqChData data, uint32_t size)
    {
        emitPacket(uchar(m_channelId), type, std::move(data), size);
    }

    void onPktIn(XoqChannelPacket *pkt) override
    {
        Seen s;
        s.hdr = *pkt->hdr;
        s.data = QByteArray(reinterpret_cast<const char *>(pkt->data.get()), int(pkt->hdr->size));
        s.terminated = pkt->data.get()[pkt->hdr->size] == 0;
        seen.push_back(s);
    }
    void onPktsEnd() override
    {
        seenAtEnd = seen.size();
        ++batchEnds;
    }
};

#endif
