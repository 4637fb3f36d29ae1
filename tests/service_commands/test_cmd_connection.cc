// The service's side of a command connection: who may connect, what a connection must begin
// with, and what goes out on it.
#include "xoq_cmd_connection.h"
#include "cmd_connection_fixture.h"
#include "hang_bound.h"
#include "log_capture.h"
#include "messages.h"
#include "xoq_cmd_frame.h"
#include "xoq_cmd_refusal_log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Connection : public CmdConnectionFixture {
  protected:
    void connectClient()
    {
        m_client.connectToServer(path());
        ASSERT_TRUE(m_client.waitForConnected(hangBoundMs()));
    }
    // Waits for the peer to hang up on the client.
    bool clientDropped()
    {
        return waitUntil([&] { return m_client.state() == QLocalSocket::UnconnectedState; });
    }
    static XoqCmdConnection::PeerUidLookup fixedUid(bool found, uid_t uid)
    {
        return [found, uid](int, uid_t *out) {
            *out = uid;
            return found;
        };
    }

    QLocalSocket m_client;
};

TEST_F(Connection, PeerOfTheClientSocketIsKnownFromTheKernel)
{
    connectClient();
    auto conn = accept(::getuid());
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->open(m_refusals));
    EXPECT_EQ(conn->peerUid(), ::getuid());
    // The other way round the kernel names the listener, which this process is too.
    uid_t uid = 12345;
    ASSERT_TRUE(XoqCmdConnection::systemPeerUid(int(m_client.socketDescriptor()), &uid));
    EXPECT_EQ(uid, ::getuid());
    // A socket that never connected has no peer to name.
    QLocalSocket unconnected;
    EXPECT_FALSE(XoqCmdConnection::systemPeerUid(int(unconnected.socketDescriptor()), &uid));
}

struct AccessRow {
    const char *name;
    bool found;
    uid_t peer;
    uid_t allowed;
    bool accepted;
};

TEST_F(Connection, OnlyRootAndTheAllowedUserAreLetIn)
{
    const QList<AccessRow> rows{
        {"root, no user allowed", true, 0, XoqCmdConnection::kNoUser, true},
        {"root beside an allowed user", true, 0, 1000, true},
        {"the allowed user", true, 1000, 1000, true},
        {"another user", true, 1001, 1000, false},
        {"a user when none is allowed", true, 1000, XoqCmdConnection::kNoUser, false},
        {"owner not found", false, 0, 1000, false},
    };
    for (const AccessRow &row : rows) {
        QLocalSocket c;
        c.connectToServer(path());
        ASSERT_TRUE(c.waitForConnected(hangBoundMs())) << row.name;
        // Sent before the check: it must reach a command only when the peer is let in.
        c.write(msgs::wire(msgs::kStates));
        c.flush();
        LogCapture log;
        XoqCmdRefusalLog refusals;
        auto conn = accept(row.allowed, fixedUid(row.found, row.peer));
        ASSERT_TRUE(conn) << row.name;
        EXPECT_EQ(conn->open(refusals), row.accepted) << row.name;
        if (row.accepted) {
            EXPECT_EQ(conn->peerUid(), row.peer) << row.name;
            ASSERT_TRUE(m_received->wait(5000)) << row.name;
            EXPECT_EQ(m_received->first().at(0).toByteArray(), msgs::kStates) << row.name;
        } else {
            EXPECT_TRUE(log.contains(QtWarningMsg, "Command connection refused")) << row.name;
            EXPECT_TRUE(waitUntil([&] { return c.state() == QLocalSocket::UnconnectedState; }))
                << row.name;
            EXPECT_EQ(m_received->size(), 0) << row.name;
            EXPECT_FALSE(conn->sendMessage(msgs::kStates)) << row.name;
        }
    }
}

// A flood's refusals after the first are written as one line with their count a second after the
// line before, without waiting for a refusal more, which may never come.
TEST(RefusalLog, TheCountOfTheLastSecondIsWrittenWithoutAnotherRefusal)
{
    LogCapture log;
    XoqCmdRefusalLog refusals;
    QElapsedTimer since;
    since.start();
    const auto lines = [&] { return log.count("Command connection refused"); };
    refusals.note("uid 1001 is not allowed");
    for (int i = 0; i < 3; ++i) {
        refusals.note("uid 1002 is not allowed");
    }
    refusals.note("its owner cannot be found");
    EXPECT_EQ(lines(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "Command connection refused: uid 1001 is not allowed"));
    EXPECT_EQ(refusals.unlogged(), 4);

    ASSERT_TRUE(waitUntil([&] { return lines() == 2; }));
    EXPECT_GE(since.elapsed(), XoqCmdRefusalLog::kDefaultLineIntervalMs);
    EXPECT_TRUE(log.lines.last().endsWith(
        "its owner cannot be found (and 3 more since the last such line)"))
        << log.all().toStdString();
    EXPECT_EQ(refusals.unlogged(), 0);

    // One more within the second after that line waits for the second's end, and stands alone.
    refusals.note("uid 1003 is not allowed");
    EXPECT_EQ(lines(), 2);
    ASSERT_TRUE(waitUntil([&] { return lines() == 3; }));
    EXPECT_TRUE(log.lines.last().endsWith("refused: uid 1003 is not allowed"))
        << log.all().toStdString();
}

TEST_F(Connection, MessagesCarryTheirConnectionAsOrigin)
{
    connectClient();
    auto conn = accept(XoqCmdConnection::kNoUser, fixedUid(true, 0));
    ASSERT_TRUE(conn->open(m_refusals));
    m_client.write(msgs::wire(msgs::kStates) + msgs::wire(msgs::kStats).left(20));
    m_client.flush();
    ASSERT_TRUE(m_received->wait(5000));
    m_client.write(msgs::wire(msgs::kStats).mid(20));
    ASSERT_TRUE(waitUntil([&] { return m_received->size() == 2; }));
    EXPECT_EQ(m_received->at(0).at(0).toByteArray(), msgs::kStates);
    EXPECT_EQ(m_received->at(1).at(0).toByteArray(), msgs::kStats);
    EXPECT_EQ(m_received->at(1).at(1).value<XoqCmdOrigin>(), conn.get());
}

TEST_F(Connection, ConnectionNotBeginningWithACommandIsClosed)
{
    const QList<QByteArray> starts{
        // A web page's form post: the message after the headers must never be handled.
        "POST / HTTP/1.1\r\nHost: 127.0.0.1:22142\r\nContent-Type: text/plain\r\n\r\n" +
            msgs::wire(msgs::kStates),
        "\n" + msgs::wire(msgs::kStates),
        " {\n    \"command\": \"get states\"\n}\n\n",
    };
    for (const QByteArray &start : starts) {
        QLocalSocket c;
        c.connectToServer(path());
        ASSERT_TRUE(c.waitForConnected(hangBoundMs()));
        auto conn = accept(XoqCmdConnection::kNoUser, fixedUid(true, 0));
        ASSERT_TRUE(conn->open(m_refusals));
        LogCapture log;
        c.write(start);
        c.flush();
        EXPECT_TRUE(m_closed->wait(5000)) << start.left(8).toStdString();
        EXPECT_TRUE(waitUntil([&] { return c.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_EQ(m_received->size(), 0);
        EXPECT_EQ(m_closed->size(), 1);
        EXPECT_FALSE(conn->isOpen());
        EXPECT_TRUE(log.contains(QtWarningMsg, "does not begin with a command"));
    }
}

TEST_F(Connection, NoCommandOfAConnectionRunsOnceItIsClosed)
{
    // Three commands in one read: the answer to the first closes the connection (as one that
    // overflows the peer's queue does), so the two behind it come from a connection that is over.
    const int peer = connectUnix(QFile::encodeName(path()));
    ASSERT_GE(peer, 0);
    const QByteArray three =
        msgs::wire(msgs::kStates) + msgs::wire(msgs::kStats) + msgs::wire(msgs::kStates);
    ASSERT_EQ(::write(peer, three.constData(), size_t(three.size())), three.size());
    auto conn = accept(XoqCmdConnection::kNoUser, fixedUid(true, 0));
    QObject::connect(conn.get(), &XoqCmdConnection::cmdReady, conn.get(), [&] { conn->close(); });
    ASSERT_TRUE(conn->open(m_refusals));
    ASSERT_TRUE(waitUntil([&] { return m_closed->size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_received->size(), 1);
    EXPECT_EQ(m_received->at(0).at(0).toByteArray(), msgs::kStates);
    ::close(peer);
}

TEST_F(Connection, MessageGoesOutWithItsClosingNewlineAndNothingElse)
{
    connectClient();
    auto conn = accept(XoqCmdConnection::kNoUser, fixedUid(true, 0));
    ASSERT_TRUE(conn->open(m_refusals));
    LogCapture log;
    EXPECT_FALSE(conn->sendMessage("{\n    \"command\": \"stats\"\n}"));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Command not sent"));
    EXPECT_TRUE(conn->sendMessage(msgs::kServers));
    QByteArray got;
    ASSERT_TRUE(waitUntil([&] {
        got += m_client.readAll();
        return got.size() >= msgs::kServers.size() + 1;
    }));
    EXPECT_EQ(got, msgs::kServers + "\n");
}

TEST_F(Connection, PeerHangingUpClosesOnce)
{
    connectClient();
    auto conn = accept(XoqCmdConnection::kNoUser, fixedUid(true, 0));
    ASSERT_TRUE(conn->open(m_refusals));
    m_client.disconnectFromServer();
    ASSERT_TRUE(m_closed->wait(5000));
    conn->close();
    EXPECT_EQ(m_closed->size(), 1);
    EXPECT_EQ(m_closed->first().at(0).value<XoqCmdConnection *>(), conn.get());
    EXPECT_FALSE(conn->sendMessage(msgs::kStates));
}

TEST_F(Connection, PeerThatNeverReadsIsClosedAtTheCap)
{
    const int peer = connectUnix(QFile::encodeName(path()));
    ASSERT_GE(peer, 0);
    auto conn = accept(XoqCmdConnection::kNoUser, fixedUid(true, 0));
    ASSERT_TRUE(conn->open(m_refusals));
    constexpr qint64 kCap = 256 * 1024;
    conn->setMaxQueued(kCap);
    const QByteArray message = "{\n    \"pad\": \"" + QByteArray(4000, 'x') + "\"\n}\n";
    LogCapture log;
    // The peer never reads: the kernel's buffers fill, then the connection's own queue does.
    int sent = 0;
    while (sent < 10000 && conn->sendMessage(message)) {
        ++sent;
        QCoreApplication::processEvents();
    }
    EXPECT_LT(sent, 10000) << "the queue grew without bound";
    EXPECT_FALSE(conn->isOpen());
    EXPECT_EQ(m_closed->size(), 1);
    EXPECT_TRUE(log.contains(QtWarningMsg, "bytes unread"));
    // The peer finds the connection gone once it drains what had reached it.
    const timeval patience{5, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    char buf[65536];
    ssize_t got = 0;
    while ((got = ::read(peer, buf, sizeof buf)) > 0) {
    }
    EXPECT_EQ(got, 0);
    ::close(peer);
}

// Whether every write end of the pipe whose read end this is has been closed.
bool writersGone(int readEnd)
{
    pollfd hangUp{readEnd, POLLIN, 0};
    return ::poll(&hangUp, 1, 0) == 1 && (hangUp.revents & POLLHUP);
}

// The window passes its own log beside a bug-report request: the file reaches the handler of
// that message and no other, and none of its descriptors outlives the handling.
TEST_F(Connection, AFilePassedBesideAMessageGoesWithThatMessageAlone)
{
    connectClient();
    auto conn = accept(XoqCmdConnection::kNoUser, fixedUid(true, 0));
    ASSERT_TRUE(conn->open(m_refusals));
    QVector<XoqCmdFile> files;
    QObject::connect(conn.get(), &XoqCmdConnection::cmdReady, conn.get(),
                     [&](QByteArray, XoqCmdOrigin origin) {
                         files.append(XoqCmdConnection::messageFileOf(origin));
                     });
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    struct stat passed;
    ASSERT_EQ(::fstat(pipeFds[1], &passed), 0);
    // A message ahead of the one that brings the file, most likely in the same read.
    m_client.write(msgs::wire(msgs::kStates));
    ASSERT_TRUE(XoqCmdFrame::writeWithFile(&m_client, msgs::kStats, XoqCmdFile(pipeFds[1])));
    m_client.write(msgs::wire(msgs::kStates));
    m_client.flush();
    ASSERT_TRUE(waitUntil([&] { return m_received->size() == 3; }));
    EXPECT_EQ(m_received->at(1).at(0).toByteArray(), msgs::kStats);
    ASSERT_EQ(files.size(), 3);
    EXPECT_FALSE(files[0].isOpen());
    ASSERT_TRUE(files[1].isOpen());
    struct stat got;
    ASSERT_EQ(::fstat(files[1].fd(), &got), 0);
    EXPECT_EQ(got.st_ino, passed.st_ino);
    EXPECT_EQ(got.st_dev, passed.st_dev);
    EXPECT_FALSE(files[2].isOpen());
    EXPECT_FALSE(conn->messageFile().isOpen());
    files.clear();
    EXPECT_TRUE(waitUntil([&] { return writersGone(pipeFds[0]); }));
    ::close(pipeFds[0]);
}

TEST_F(Connection, AFileThatCompletesNoMessageIsClosed)
{
    const int peer = connectUnix(QFile::encodeName(path()));
    ASSERT_GE(peer, 0);
    auto conn = accept(XoqCmdConnection::kNoUser, fixedUid(true, 0));
    ASSERT_TRUE(conn->open(m_refusals));
    const QByteArray first = msgs::wire(msgs::kStates);
    ASSERT_EQ(::write(peer, first.constData(), size_t(first.size())), first.size());
    ASSERT_TRUE(m_received->wait(5000));
    // A byte of no message, with a file beside it, then a message that brings none.
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    ASSERT_TRUE(XoqCmdFrame::sendByteWithFile(peer, '\n', pipeFds[1]));
    ::close(pipeFds[1]);
    EXPECT_TRUE(waitUntil([&] { return writersGone(pipeFds[0]); }));
    QVector<bool> withFile;
    QObject::connect(conn.get(), &XoqCmdConnection::cmdReady, conn.get(),
                     [&] { withFile.append(conn->messageFile().isOpen()); });
    ASSERT_EQ(::write(peer, first.constData(), size_t(first.size())), first.size());
    ASSERT_TRUE(waitUntil([&] { return m_received->size() == 2; }));
    EXPECT_EQ(withFile, QVector<bool>{false});
    ::close(pipeFds[0]);
    ::close(peer);
}

} // namespace
