#ifndef XOQ_TESTS_CMD_CONNECTION_FIXTURE_H
#define XOQ_TESTS_CMD_CONNECTION_FIXTURE_H
// A Unix-socket listener in a folder of the test's own that hands each accepted socket to a
// service-side command connection, as the service's own listener does: nothing reads the socket
// before the connection does. The folder is open to every user, so a child that took
// another uid can connect too.

#include "hang_bound.h"
#include "xoq_cmd_channel_path.h"
#include "xoq_cmd_connection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A plain socket connected to the Unix socket at path, outside Qt's event loop (so nothing reads
// it unless the test does); -1 when it cannot connect. Safe in a forked child.
inline int connectUnix(const QByteArray &path)
{
    sockaddr_un to{};
    if (size_t(path.size()) >= sizeof to.sun_path) {
        return -1;
    }
    to.sun_family = AF_UNIX;
    std::memcpy(to.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class CmdConnectionFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // As the service's runtime folder: a user in root's group passes through it too.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther);
        QString why;
        m_listener = XoqCmdChannelPath::listen(path(), &why);
        ASSERT_GE(m_listener, 0) << why.toStdString();
    }
    ~CmdConnectionFixture() override
    {
        if (m_listener >= 0) {
            ::close(m_listener);
        }
    }

    QString path() const { return m_dir.filePath(QStringLiteral("channel.sock")); }

    // The service's side of the next connection, before open().
    std::unique_ptr<XoqCmdConnection>
    accept(uid_t allowed, XoqCmdConnection::PeerUidLookup lookup = XoqCmdConnection::systemPeerUid)
    {
        int fd = -1;
        if (!waitUntil([&] {
                pollfd pending{m_listener, POLLIN, 0};
                if (::poll(&pending, 1, 0) == 1) {
                    fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                }
                return fd >= 0;
            })) {
            return nullptr;
        }
        auto conn = std::make_unique<XoqCmdConnection>(fd, allowed, nullptr, std::move(lookup));
        m_received = std::make_unique<QSignalSpy>(conn.get(), &XoqCmdConnection::cmdReady);
        m_closed = std::make_unique<QSignalSpy>(conn.get(), &XoqCmdConnection::closed);
        return conn;
    }

    QTemporaryDir m_dir;
    int m_listener = -1;
    std::unique_ptr<QSignalSpy> m_received;
    std::unique_ptr<QSignalSpy> m_closed;
    XoqCmdRefusalLog m_refusals;
};

#endif // XOQ_TESTS_CMD_CONNECTION_FIXTURE_H
