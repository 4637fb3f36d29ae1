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
#include "peer_crypto.h"
#include "test_client_core.h"
#include "test_node.h"
#include "wire_fixture.h"
#include "xoq_connect_client.h"
#include "xoq_session.h"
#include "xoq_streamer.h"

inline const QString kUser = QStringLiteral("ann@example.org");
inline const QString kPassword = QStringLiteral("s3cret pass");
constexpr int kWaitMs = 20000;

struct ClientFrame {
    uint8_t type = 0;
    QByteArray plain; // the decrypted channel packet
};

class StreamFixture : public ::testing::Test {
  protected:
    // First made, last gone: the session and the streamer use it.
    TestClientCore clientCore_;

    void SetUp() override
    {
        testnode::PeerConfig config;
        peer_ = std::make_unique<testnode::TestNode>(config);
        peer_->state().accounts.add(kUser, kPassword);
        QString error;
        ASSERT_TRUE(peer_->start(&error)) << error.toStdString();
        session_ = std::make_unique<XoqSession>(nullptr, kWaitMs);
        session_->setUpstream(peer_->address(), peer_->port());
        QSignalSpy initialized(session_.get(), &XoqSession::encryptInitialized);
        session_->requestServerPublicKey();
        ASSERT_TRUE(initialized.wait(kWaitMs));
        QSignalSpy authorized(session_.get(), &XoqSession::authorized);
        session_->authorizeRequest(kUser, kPassword, peer_->address());
        ASSERT_TRUE(authorized.wait(kWaitMs));
        ASSERT_TRUE(node_.listen(QHostAddress::LocalHost, 0));
        streamer_ = std::make_unique<XoqStreamer>(session_.get(), nullptr);
    }

    void TearDown() override
    {
        streamer_.reset();
        session_.reset();
        QNetworkAccessManager *manager = XoqConnectClient::instance()->manager();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return manager->findChildren<QNetworkReply *>().isEmpty(); }, kWaitMs));
    }

    // The stream-open request goes to the peer; the streamer then connects to the session's
    // upstream, which by then names the test's node.
    void open()
    {
        QSignalSpy opened(streamer_.get(), &XoqStreamer::streamOpened);
        session_->setUpstream(peer_->address(), peer_->port());
        streamer_->openChannels("RS");
        session_->setUpstream(QStringLiteral("127.0.0.1"), node_.serverPort());
        ASSERT_TRUE(QTest::qWaitFor([&] { return node_.hasPendingConnections(); }, kWaitMs));
        link_.reset(node_.nextPendingConnection());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                request_ += link_->readAll();
                return request_.contains("\r\n\r\n");
            },
            kWaitMs));
        ASSERT_TRUE(opened.count() == 1 || opened.wait(kWaitMs));
        ASSERT_FALSE(peer_->state().streams.isEmpty());
        grant_ = peer_->state().streams.last();
        key_ = std::make_unique<testnode::PeerCipher>(grant_.keyText, QByteArray());
        ASSERT_TRUE(key_->valid());
    }

    void nodeWrite(const QByteArray &bytes)
    {
        ASSERT_EQ(link_->write(bytes), bytes.size());
        link_->flush();
    }
    void nodeWrite(const wire::Bytes &bytes) { nodeWrite(bytes.qba()); }

    // One frame carrying the channel packet, encrypted with the stream key.
    QByteArray nodeFrame(const wire::Bytes &chPacket, uint8_t type = 0)
    {
        return wire::frame(key_->encrypt(chPacket.qba()), type).qba();
    }

    // Reads n frames the client sent, each checked for its signature and zero reserved bytes.
    std::vector<ClientFrame> clientFrames(size_t n)
    {
        std::vector<ClientFrame> out;
        (void)QTest::qWaitFor(
            [&] {
                received_ += link_->readAll();
                while (received_.size() >= 37) {
                    const auto *h = reinterpret_cast<const uint8_t *>(received_.constData());
                    const uint32_t size = uint32_t(h[8]) | uint32_t(h[9]) << 8 |
                                          uint32_t(h[10]) << 16 | uint32_t(h[11]) << 24;
                    if (size_t(received_.size()) < 37 + size_t(size)) {
                        break;
                    }
                    EXPECT_EQ(received_.left(8), wire::frameHdr(0, 0).qba().left(8));
                    EXPECT_EQ(received_.mid(12, 8), QByteArray(8, '\0'));
                    EXPECT_EQ(received_.mid(21, 16), QByteArray(16, '\0'));
                    ClientFrame f;
                    f.type = h[20];
                    EXPECT_TRUE(key_->decrypt(received_.mid(37, int(size)), f.plain));
                    out.push_back(f);
                    received_.remove(0, 37 + int(size));
                }
                return out.size() >= n;
            },
            kWaitMs);
        return out;
    }

    std::unique_ptr<testnode::TestNode> peer_;
    std::unique_ptr<XoqSession> session_;
    std::unique_ptr<XoqStreamer> streamer_;
    QTcpServer node_;
    std::unique_ptr<QTcpSocket> link_;
    QByteArray request_;
    QByteArray received_;
    testnode::StreamGrant grant_;
    std::unique_ptr<testnode::PeerCipher> key_;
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
};

#endif
