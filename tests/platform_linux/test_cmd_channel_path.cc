// Where the command channel lives and the folder the service makes for it: only a real folder
// of the service's own user is taken, and it is left 0755 whatever it was.
#include "xoq_cmd_channel_path.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "hang_bound.h"

namespace {

// Checks where the command channel's folder and socket lie for given environment settings, which
// folders prepareFolder takes, and how listen treats a socket file already on its path. The path
// test walks a table of settings under guards that put the process environment back when it ends.
// The fixture gives the other tests a temporary folder of their own, where they plant folders,
// links and files and compare the result, the reason text and the mode left on disk.
class EnvGuard {
  public:
    explicit EnvGuard(const char *name) : m_name(name)
    {
        // The value is copied into a string, since a later setenv or unsetenv may invalidate the
        // pointer getenv returns. Whether the variable existed is kept apart, so that one set to
        // nothing comes back empty and not unset.
        const char *v = std::getenv(name);
        m_had = v != nullptr;
        m_value = m_had ? v : "";
    }
    ~EnvGuard()
    {
        if (m_had) {
            ::setenv(m_name, m_value.c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    EnvGuard(const EnvGuard &) = delete;
    EnvGuard &operator=(const EnvGuard &) = delete;

  private:
    const char *m_name; // not owned: a literal
    bool m_had = false;
    std::string m_value;
};

// A null value unsets the variable while "" sets it to nothing; the table below has a row for
// each.
void setOrUnset(const char *name, const char *value)
{
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

// Uses lstat, so a link would show its own mode and not its target's. The mask keeps the set-id
// and sticky bits, which tells 01755 from 0755. A path that can't be read gives 0, which equals
// none of the modes expected here.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(CmdChannelPath, TheEnvironmentMovesTheFolder)
{
    EnvGuard runtime("XOQ_RUNTIME_DIR");
    EnvGuard data("XOQ_DATA_ROOT");
    struct Row {
        const char *runtimeDir;
        const char *dataRoot;
        const char *folder;
    };
    // An empty variable counts as unset. The data root gets /YaltoVPN/run appended, the runtime
    // folder is used as it stands and wins over the data root, and trailing slashes go:
    // "/tmp/rt//" gives "/tmp/rt".
    const Row rows[] = {
        {nullptr, nullptr, "/run/YaltoVPN"},
        {"", "", "/run/YaltoVPN"},
        {nullptr, "/tmp/t1/", "/tmp/t1/YaltoVPN/run"},
        {"/tmp/rt//", "/tmp/t1", "/tmp/rt"},
    };
    for (const Row &row : rows) {
        setOrUnset("XOQ_RUNTIME_DIR", row.runtimeDir);
        setOrUnset("XOQ_DATA_ROOT", row.dataRoot);
        EXPECT_EQ(XoqCmdChannelPath::folder(), QString::fromLatin1(row.folder));
        EXPECT_EQ(XoqCmdChannelPath::socketPath(),
                  QString::fromLatin1(row.folder) + "/YaltoVPNService.sock");
    }
}

class PrepareFolder : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString at(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

TEST_F(PrepareFolder, MakesItsFolderAs0755AndTakesOnlySuchAFolder)
{
    QString why;
    // Missing, with its parent: made with its mode whatever the umask.
    const mode_t umaskBefore = ::umask(077);
    // The result is held until the umask is back, because a failing ASSERT returns at once and
    // would leave 077 to the tests that follow. Under 077 a plain mkdir with 0755 yields 0700.
    const bool made = XoqCmdChannelPath::prepareFolder(at("a/YaltoVPN"), &why);
    ::umask(umaskBefore);
    ASSERT_TRUE(made) << why.toStdString();
    EXPECT_EQ(modeOf(at("a/YaltoVPN")), mode_t(0755));
    // There already with that mode: taken as it is.
    ASSERT_TRUE(XoqCmdChannelPath::prepareFolder(at("a/YaltoVPN"), &why)) << why.toStdString();
    EXPECT_EQ(modeOf(at("a/YaltoVPN")), mode_t(0755));
    // There with any other: refused and left as it is, with a reason that says what to do.
    for (mode_t mode : {mode_t(0777), mode_t(0700), mode_t(0775), mode_t(01755)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(at("a/YaltoVPN")).constData(), mode), 0);
        // Cleared so that the reason checked below must come from this call.
        why.clear();
        EXPECT_FALSE(XoqCmdChannelPath::prepareFolder(at("a/YaltoVPN"), &why));
        // The mode is printed in octal, padded to four digits: 0700 reads "0700" and 01755 reads
        // "1755".
        EXPECT_TRUE(
            why.contains(QStringLiteral("has mode %1, not 0755").arg(mode, 4, 8, QLatin1Char('0'))))
            << why.toStdString();
        EXPECT_TRUE(why.contains(at("a/YaltoVPN"))) << why.toStdString();
        EXPECT_EQ(modeOf(at("a/YaltoVPN")), mode);
    }
}

TEST_F(PrepareFolder, RefusesALinkAndAFileInItsPlace)
{
    ASSERT_TRUE(QDir().mkpath(at("real")));
    // A mode other than 0755, so that a chmod reaching the folder through the link would show in
    // the last check.
    ASSERT_EQ(::chmod(QFile::encodeName(at("real")).constData(), 0700), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(at("real")).constData(),
                        QFile::encodeName(at("link")).constData()),
              0);
    QFile file(at("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const char *name : {"link", "file"}) {
        QString why;
        EXPECT_FALSE(XoqCmdChannelPath::prepareFolder(at(name), &why)) << name;
        EXPECT_FALSE(why.isEmpty()) << name;
    }
    // What the link leads to is left as it was.
    EXPECT_EQ(modeOf(at("real")), mode_t(0700));
}

TEST_F(PrepareFolder, RefusesAFolderOfAnotherUser)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder away";
    }
    ASSERT_TRUE(QDir().mkpath(at("theirs")));
    // The mode is wrong as well, yet the reason expected names the owner, and the mode must still
    // be 0777 afterwards.
    ASSERT_EQ(::chmod(QFile::encodeName(at("theirs")).constData(), 0777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(at("theirs")).constData(), 65534, 65534), 0);
    QString why;
    EXPECT_FALSE(XoqCmdChannelPath::prepareFolder(at("theirs"), &why));
    EXPECT_TRUE(why.contains("belongs to uid 65534")) << why.toStdString();
    EXPECT_EQ(modeOf(at("theirs")), mode_t(0777));
}

TEST_F(PrepareFolder, ListenReplacesADeadSocketButNotALiveOne)
{
    QString why;
    const QString path = at("ch.sock");
    const int first = XoqCmdChannelPath::listen(path, &why);
    ASSERT_GE(first, 0) << why.toStdString();
    // Connecting to a Unix socket on Linux needs write permission on its file, so 0666 admits
    // clients of other users.
    EXPECT_EQ(modeOf(path), mode_t(0666));
    EXPECT_LT(XoqCmdChannelPath::listen(path, &why), 0);
    EXPECT_TRUE(why.contains("another process listens")) << why.toStdString();
    // The first listener is gone but left its socket behind (a crash).
    ::close(first);
    // Closing a listener leaves its socket file in place, and a bind to an existing path fails, so
    // this succeeds only if the dead file is cleared first.
    const int second = XoqCmdChannelPath::listen(path, &why);
    ASSERT_GE(second, 0) << why.toStdString();
    QLocalSocket client;
    // Nobody accepts here: the kernel completes the connection as soon as it is queued on the
    // listening socket.
    client.connectToServer(path);
    EXPECT_TRUE(client.waitForConnected(hangBoundMs()));
    ::close(second);
}

} // namespace
