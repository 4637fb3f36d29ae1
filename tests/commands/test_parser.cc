// The cutter on a live connection of the command channel's kind (a Unix socket): messages in any
// read pattern, and a fresh start on every new connection of the same socket.
#include "xoq_cmd_parser.h"
#include "hang_bound.h"
#include "log_capture.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

class Parser : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_server.listen(m_dir.filePath(QStringLiteral("channel.sock"))));
        connectClient();
    }
    // Runs in SetUp and again whenever a test needs a second connection on the same client socket.
    // The pending connection is awaited first because nextPendingConnection() returns null when
    // there is none; reset() then deletes the earlier peer.
    void connectClient()
    {
        m_client.connectToServer(m_server.fullServerName());
        ASSERT_TRUE(waitUntil([&] { return m_server.hasPendingConnections(); }));
        m_peer.reset(m_server.nextPendingConnection());
        ASSERT_TRUE(waitUntil([&] { return m_client.state() == QLocalSocket::ConnectedState; }));
    }
    void write(const QByteArray &bytes)
    {
        m_peer->write(bytes);
        m_peer->flush();
    }

    // Members are destroyed in reverse order: the parser goes before the socket it reads, the peer
    // before the server that is its QObject parent, and the folder holding the socket file last.
    QTemporaryDir m_dir;
    QLocalServer m_server;
    QLocalSocket m_client;
    std::unique_ptr<QLocalSocket> m_peer;
    XoqCmdParser m_parser{&m_client};
    QSignalSpy m_ready{&m_parser, &XoqCmdParser::cmdReady};
};

TEST_F(Parser, MessagesComeOutWholeOverTheConnection)
{
    using namespace msgs;
    const QByteArray stream = wire(kStates) + wire(kServers) + wire(kStats);
    // Seven-byte pieces with an event pass after each let the parser see unfinished messages, and
    // a piece may hold the end of one message and the start of the next.
    for (int i = 0; i < stream.size(); i += 7) {
        write(stream.mid(i, 7));
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waitUntil([&] { return m_ready.size() == 3; }));
    EXPECT_EQ(m_ready[0][0].toByteArray(), kStates);
    EXPECT_EQ(m_ready[1][0].toByteArray(), kServers);
    EXPECT_EQ(m_ready[2][0].toByteArray(), kStats);
}

TEST_F(Parser, TailOfALostConnectionNeverJoinsTheNextOne)
{
    write(msgs::kStats.left(25));
    // Waiting for all 25 bytes proves the tail was buffered before the connection ends; without it
    // the zero below could hold simply because nothing had arrived.
    ASSERT_TRUE(waitUntil([&] { return m_parser.pendingSize() == 25; }));
    m_peer->disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return m_client.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(m_parser.pendingSize(), 0);

    connectClient();
    write(msgs::wire(msgs::kStates));
    ASSERT_TRUE(waitUntil([&] { return m_ready.size() == 1; }));
    EXPECT_EQ(m_ready[0][0].toByteArray(), msgs::kStates);
}

TEST_F(Parser, ReceiverMayDropTheConnectionMidRead)
{
    // Both ends live in one thread, so abort() runs inside the emission of cmdReady, while the
    // second message and the ten-byte tail may still be waiting in the parser. Neither may come
    // out afterwards.
    QObject::connect(&m_parser, &XoqCmdParser::cmdReady, &m_client, [&] { m_client.abort(); });
    write(msgs::wire(msgs::kStates) + msgs::wire(msgs::kStats) + msgs::kStats.left(10));
    ASSERT_TRUE(waitUntil([&] { return m_ready.size() >= 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_ready.size(), 1);
    EXPECT_EQ(m_parser.pendingSize(), 0);
}

TEST_F(Parser, DefaultLimitKeepsBigListsAndDropsOnlyTheOversized)
{
    LogCapture log;
    const QByteArray big = msgs::ofSize(1 << 20);
    const QByteArray oversized = msgs::ofSize(XoqCmdCutter::kDefaultMaxMessage + 1);
    // The small message after the oversized one shows that cutting picks up again at the next
    // message instead of losing the rest of the stream.
    write(msgs::wire(big) + msgs::wire(oversized) + msgs::wire(msgs::kStates));
    ASSERT_TRUE(waitUntil([&] { return m_ready.size() == 2; }));
    // A plain comparison keeps a failure from printing a megabyte of message text.
    EXPECT_TRUE(m_ready[0][0].toByteArray() == big);
    EXPECT_EQ(m_ready[1][0].toByteArray(), msgs::kStates);
    EXPECT_EQ(m_client.state(), QLocalSocket::ConnectedState);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Buffer is full. All data is dropped") ||
                log.contains(QtWarningMsg, "Command too long"));
}

} // namespace
