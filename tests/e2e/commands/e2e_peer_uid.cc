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

// A child that becomes uid with primary group gid, connects, sends one message and then either
// waits for the service to hang up (at most ten seconds) or closes straight away.
pid_t connectAsOtherUser(const QString &path, Then then, uid_t uid = kOtherUid,
                         gid_t gid = kOtherUid)
{
    const QByteArray message = msgs::wire(msgs::kStates);
    const QByteArray native = QFile::encodeName(path);
    const pid_t pid = forkAsOtherUser(uid, gid);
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
    ASSERT_TRUE(conn->open(m_refusals));
    EXPECT_EQ(conn->peerUid(), kOtherUid);
    ASSERT_TRUE(m_received->wait(5000));
    EXPECT_EQ(m_received->first().at(0).toByteArray(), msgs::kStates);
}

TEST_F(PeerUid, OtherUserIsRefused)
{
    m_child = connectAsOtherUser(path(), Then::WaitForHangUp);
    auto conn = accept(kOtherUid + 1);
    ASSERT_TRUE(conn);
    EXPECT_FALSE(conn->open(m_refusals));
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
    EXPECT_FALSE(conn->open(m_refusals));
    settleQueued();
    EXPECT_EQ(m_received->size(), 0);
}

// Users whose primary group is not their uid: the check goes by the user alone, so one allowed
// user is let in whatever its group, and group 0 makes nobody root.
TEST_F(PeerUid, TheUserDecidesNotItsPrimaryGroup)
{
    constexpr uid_t kAllowed = 4242;
    struct Row {
        const char *name;
        uid_t uid;
        gid_t gid;
        bool letIn;
    };
    const Row rows[] = {
        {"the allowed user in another group", kAllowed, 100, true},
        {"another user in root's group", kOtherUid, 0, false},
        {"another user in the allowed uid's number as group", kOtherUid, kAllowed, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_child = connectAsOtherUser(path(), Then::WaitForHangUp, row.uid, row.gid);
        auto conn = accept(kAllowed);
        ASSERT_TRUE(conn);
        const bool open = conn->open(m_refusals);
        EXPECT_EQ(open, row.letIn);
        if (open) {
            EXPECT_EQ(conn->peerUid(), row.uid);
            ASSERT_TRUE(m_received->wait(hangBoundMs()));
            EXPECT_EQ(m_received->first().at(0).toByteArray(), msgs::kStates);
            conn.reset();
        } else {
            settleQueued();
            EXPECT_EQ(m_received->size(), 0);
        }
        // The child sees the hang-up and leaves by itself.
        EXPECT_EQ(childExit(), 0);
    }
}

} // namespace
