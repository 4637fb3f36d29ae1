// The kernel names the real user behind a connection: a process that took another uid is seen
// as that uid, let in when it is the allowed user and refused otherwise, also when it sends its
// commands and hangs up before the service has looked.
#include "xoq_cmd_connection.h"
#include "cmd_connection_fixture.h"
#include "hang_bound.h"
#include "let_run.h"
#include "messages.h"
#include "other_user.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

enum class Then { WaitForHangUp, CloseAtOnce };

// A child that becomes kOtherUid, connects, sends one message and then either waits for the
// service to hang up (at most ten seconds) or closes straight away.
pid_t connectAsOtherUser(const QString &path, Then then)
{
    const QByteArray message = msgs::wire(msgs::kStates);
    const QByteArray native = QFile::encodeName(path);
    const pid_t pid = forkAsOtherUser();
    if (pid != 0) {
        return pid;
    }
    const int fd = connectUnix(native);
    if (fd < 0 || ::write(fd, message.constData(), size_t(message.size())) != message.size()) {
        ::_exit(3);
    }
    char buf[256];
    while (then == Then::WaitForHangUp && ::read(fd, buf, sizeof buf) > 0) {
    }
    ::_exit(0);
}

class PeerUid : public CmdConnectionFixture {
  protected:
    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root to connect as another user";
        }
        CmdConnectionFixture::SetUp();
    }
    void TearDown() override
    {
        if (m_child > 0) {
            int status = 0;
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, &status, 0);
        }
    }
    // Waits for the child to leave by itself; its exit status, or -1.
    int childExit()
    {
        int status = 0;
        if (!waitUntil([&] { return ::waitpid(m_child, &status, WNOHANG) == m_child; })) {
            return -1;
        }
        m_child = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t m_child = -1;
};

TEST_F(PeerUid, AllowedUserIsLetIn)
{
    m_child = connectAsOtherUser(path(), Then::WaitForHangUp);
    auto conn = accept(kOtherUid);
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->open());
    EXPECT_EQ(conn->peerUid(), kOtherUid);
    ASSERT_TRUE(m_received->wait(5000));
    EXPECT_EQ(m_received->first().at(0).toByteArray(), msgs::kStates);
}

TEST_F(PeerUid, OtherUserIsRefused)
{
    m_child = connectAsOtherUser(path(), Then::WaitForHangUp);
    auto conn = accept(kOtherUid + 1);
    ASSERT_TRUE(conn);
    EXPECT_FALSE(conn->open());
    // The child sees the hang-up and leaves by itself.
    EXPECT_EQ(childExit(), 0);
    EXPECT_EQ(m_received->size(), 0);
}

TEST_F(PeerUid, OtherUserThatHangsUpBeforeTheCheckIsStillRefused)
{
    m_child = connectAsOtherUser(path(), Then::CloseAtOnce);
    // The peer is gone before the service looks: its credentials must still be its own.
    ASSERT_EQ(childExit(), 0);
    auto conn = accept(kOtherUid + 1);
    ASSERT_TRUE(conn);
    EXPECT_FALSE(conn->open());
    settleQueued();
    EXPECT_EQ(m_received->size(), 0);
}

} // namespace
