// The window's side of the channel against a listener that is not root's: a process of another
// user that got to the socket's path first receives not a byte, and the window says why.
#include "service_ctl.h"
#include "hang_bound.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_cmd_states.h"
#include "other_user.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace XoqGuiCommands;

namespace {

// A child that becomes kOtherUid, listens at path, takes one connection and writes to `report`
// how many bytes came on it within two seconds. Leaves by itself after ten seconds at most.
pid_t listenAsOtherUser(const QByteArray &path, int report)
{
    const pid_t pid = forkAsOtherUser();
    if (pid != 0) {
        return pid;
    }
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::memcpy(at.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        ::listen(fd, 4) != 0) {
        ::_exit(3);
    }
    const char ready = 'r';
    if (::write(report, &ready, 1) != 1) {
        ::_exit(4);
    }
    const int conn = ::accept(fd, nullptr, nullptr);
    long total = 0;
    pollfd p{conn, POLLIN, 0};
    char buf[4096];
    ssize_t got = 0;
    while (::poll(&p, 1, 2000) > 0 && (got = ::read(conn, buf, sizeof buf)) > 0) {
        total += got;
    }
    ::_exit(::write(report, &total, sizeof total) == sizeof total ? 0 : 5);
}

class UntrustedService : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to listen as another user";
        }
        ASSERT_TRUE(m_dir.isValid());
        // The other user's socket is in a folder of that user's, which it may pass into.
        ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        const QByteArray folder = QFile::encodeName(m_dir.filePath(QStringLiteral("other")));
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        ASSERT_EQ(::chown(folder.constData(), kOtherUid, kOtherUid), 0);
        ASSERT_EQ(::pipe(m_report), 0);
    }
    void TearDown() override
    {
        if (m_child > 0) {
            int status = 0;
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, &status, 0);
        }
        for (int fd : m_report) {
            ::close(fd);
        }
    }
    QString otherPath() const { return m_dir.filePath(QStringLiteral("other/channel.sock")); }

    QTemporaryDir m_dir;
    int m_report[2] = {-1, -1};
    pid_t m_child = -1;
};

TEST_F(UntrustedService, GetsNoByteAndTheUserIsTold)
{
    m_child = listenAsOtherUser(QFile::encodeName(otherPath()), m_report[1]);
    char ready = 0;
    ASSERT_EQ(::read(m_report[0], &ready, 1), 1);

    XoqJsonCmdController controller;
    XoqCmdStates states;
    controller.addNewHandler(&states);
    ServiceCtl ctl(&controller);
    XoqServiceStartCommand never;
    never.program = QStringLiteral("/bin/false");
    ctl.setStartCommand(never);
    ctl.setReconnectPeriod(100);
    // As the application controller does: a connection asks for the states at once.
    QObject::connect(&ctl, &XoqServiceClient::ctlConnected, &states, &XoqCmdStates::requestStates);
    QSignalSpy connected(&ctl, &XoqServiceClient::ctlConnected);
    QSignalSpy told(&ctl, &XoqServiceClient::error);
    ctl.setServicePath(otherPath());
    ctl.connectToService();
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told.first().at(0).toString(), XoqServiceClient::untrustedPeerText());
    ctl.sendCmd(QStringLiteral("{\n    \"command\": \"get user data\"\n}\n"));
    EXPECT_FALSE(ctl.isConnected());
    EXPECT_EQ(connected.size(), 0);

    long received = -1;
    ASSERT_EQ(::read(m_report[0], &received, sizeof received), ssize_t(sizeof received));
    EXPECT_EQ(received, 0);
}

} // namespace
