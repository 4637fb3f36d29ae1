// The socket tables name the real owner of a connection: a process that took another uid is
// found as that uid, let in when it is the allowed user and refused otherwise.
#include "xoq_cmd_connection.h"
#include "cmd_connection_fixture.h"
#include "messages.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUid = 65534;

// A child that becomes kOtherUid, connects, sends one message and waits for the service to hang
// up (at most ten seconds).
pid_t connectAsOtherUser(quint16 port)
{
    const QByteArray message = msgs::wire(msgs::kStates);
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    ::alarm(10);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUid, kOtherUid, kOtherUid) != 0 ||
        ::setresuid(kOtherUid, kOtherUid, kOtherUid) != 0) {
        ::_exit(2);
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0 ||
        ::write(fd, message.constData(), size_t(message.size())) != message.size()) {
        ::_exit(3);
    }
    char buf[256];
    while (::read(fd, buf, sizeof buf) > 0) {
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
    pid_t m_child = -1;
};

TEST_F(PeerUid, AllowedUserIsLetIn)
{
    m_child = connectAsOtherUser(m_server.serverPort());
    auto conn = accept(kOtherUid);
    ASSERT_TRUE(conn);
    ASSERT_TRUE(conn->open());
    EXPECT_EQ(conn->peerUid(), kOtherUid);
    ASSERT_TRUE(m_received->wait(5000));
    EXPECT_EQ(m_received->first().at(0).toByteArray(), msgs::kStates);
}

TEST_F(PeerUid, OtherUserIsRefused)
{
    m_child = connectAsOtherUser(m_server.serverPort());
    auto conn = accept(kOtherUid + 1);
    ASSERT_TRUE(conn);
    EXPECT_FALSE(conn->open());
    // The child sees the hang-up and leaves by itself.
    int status = 0;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ::waitpid(m_child, &status, WNOHANG) == m_child; }, 5000));
    m_child = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(m_received->size(), 0);
}

} // namespace
