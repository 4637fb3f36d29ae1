// The resolv.conf resolver: exact restore, nothing restored over someone else's file, leftovers.
#include "../client/message_capture.h"
#include "hang_bound.h"
#include "temp_dir.h"
#include "xoq_resolver_file_backend.h"
#include "xoq_resolver_resolvconf_backend.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Runs the file resolver against a resolv.conf and a state folder inside a temporary directory.
// The usual course is to set tunnel servers, perhaps change the file behind the backend's back,
// and then undo with revert or, for a run that ended without it, with restoreLeftover on another
// backend. What joins two such runs is the pair of paths they share. The checks compare exact
// bytes, inode numbers and link texts, so they cover how a file was replaced as well as what it
// holds.
const char kUsers[] =
    "# the user's file\nsearch lan\nnameserver 192.0.2.53\noptions edns0 ndots:2\n";
const quint32 kTunDns = 0xC6130001; // 198.19.0.1

// Binary mode keeps every byte for the exact comparisons. A file that can't be opened reads as an
// empty string, so a missing resolv.conf fails a comparison with kUsers.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

ino_t inodeOf(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class FileBackend : public ::testing::Test {
  protected:
    // The state folder is only named here, not created. One test relies on that and puts a plain
    // file in its place.
    FileBackend() : m_conf(m_dir.write("resolv.conf", kUsers)), m_state(m_dir / "state") {}
    // Each call gives a separate backend on the same two paths, which is how a test plays the next
    // start of the program.
    XoqResolverFileBackend make()
    {
        return XoqResolverFileBackend(QString::fromStdString(m_conf),
                                      QString::fromStdString(m_state));
    }

    // Stays first: members are initialised in the order of declaration, and both paths below are
    // made from it.
    TempDir m_dir;
    std::string m_conf;
    std::string m_state;
};

TEST_F(FileBackend, TunnelServersThenTheExactFileBack)
{
    XoqResolverFileBackend r = make();
    ino_t before = inodeOf(m_conf);
    QString error;
    ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error)) << error.toStdString();
    // The user's server and search line must be gone while the options line is carried over; the
    // full original is kept in the state folder.
    std::string during = slurp(m_conf);
    EXPECT_NE(during.find("nameserver 198.19.0.1\n"), std::string::npos);
    EXPECT_EQ(during.find("192.0.2.53"), std::string::npos);
    EXPECT_EQ(during.find("search"), std::string::npos);
    EXPECT_NE(during.find("options edns0 ndots:2\n"), std::string::npos);
    EXPECT_NE(inodeOf(m_conf), before) << "a regular file is replaced, not rewritten";
    EXPECT_EQ(slurp(m_state + "/resolv.conf.backup"), kUsers);

    ASSERT_TRUE(r.revert(&error));
    EXPECT_EQ(slurp(m_conf), kUsers);
    EXPECT_FALSE(QFile::exists(r.backupPath()));
    EXPECT_FALSE(QFile::exists(r.writtenPath()));
    EXPECT_TRUE(r.revert(&error)) << "nothing left to undo";
    EXPECT_EQ(slurp(m_conf), kUsers);
}

TEST_F(FileBackend, SecondSetKeepsTheUsersBackup)
{
    XoqResolverFileBackend r = make();
    QString error;
    ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
    // 0xC6130101 is 198.19.1.1. This call finds the file the backend itself wrote, and saving that
    // as the backup would lose the user's text.
    ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {0xC6130101}, &error));
    EXPECT_NE(slurp(m_conf).find("nameserver 198.19.1.1\n"), std::string::npos);
    ASSERT_TRUE(r.revert(&error));
    EXPECT_EQ(slurp(m_conf), kUsers);
}

TEST_F(FileBackend, FileChangedMeanwhileIsLeftAloneAndLogged)
{
    struct Case {
        const char *name;
        bool viaLeftover; // the change is found by the next start, not by the teardown
    } cases[] = {{"teardown", false}, {"next start", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Put back on each pass, since the pass before ended with the other party's file in place.
        m_dir.write("resolv.conf", kUsers);
        XoqResolverFileBackend r = make();
        QString error;
        ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
        const char theirs[] = "nameserver 192.0.2.99\n";
        // Nothing waits between this write and the undoing, so the undoing has to notice the
        // change. The renewal test below waits for the tunnel's servers to return instead.
        m_dir.write("resolv.conf", theirs);
        // Created after the change, so only messages logged from here on count.
        MessageCapture log;
        if (k.viaLeftover) {
            // A second backend with the same state folder acts as the next start; r has not
            // reverted and still exists.
            EXPECT_TRUE(make().restoreLeftover(&error));
        } else {
            EXPECT_TRUE(r.revert(&error));
        }
        EXPECT_EQ(slurp(m_conf), theirs);
        EXPECT_TRUE(log.contains(QtWarningMsg, "changed by someone else"));
        EXPECT_FALSE(QFile::exists(r.backupPath())) << "the file is theirs from now on";
    }
}

// A DHCP renewal that rewrites the file while connected, in place or as a new file renamed over
// it: the tunnel's servers go back in (the renewal's options with them), and the renewal's file
// is the one that returns at the end.
TEST_F(FileBackend, RenewalWhileConnectedIsSetAsideUntilTheEnd)
{
    struct Case {
        const char *name;
        bool renamed;
    } cases[] = {{"in place", false}, {"renamed over", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        m_dir.write("resolv.conf", kUsers);
        XoqResolverFileBackend r = make();
        QString error;
        ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error)) << error.toStdString();
        std::string renewal;
        // Twice: the watch outlives its own rewrite and the renewal's rename.
        for (const char *server : {"198.18.7.1", "198.18.7.2"}) {
            renewal = std::string("# renewed\nnameserver ") + server + "\noptions rotate\n";
            if (k.renamed) {
                const std::string fresh = m_dir.write("resolv.conf.dhcp-new", renewal);
                // The rename puts a new inode under the old name, while the other case truncates
                // and rewrites the same one. A watch tied to the inode alone would miss later
                // changes after this.
                ASSERT_EQ(rename(fresh.c_str(), m_conf.c_str()), 0);
            } else {
                // The temporary stream closes at the end of the statement, so the whole text is in
                // the file before the wait begins.
                std::ofstream(m_conf, std::ios::binary | std::ios::trunc) << renewal;
            }
            // Both conditions are needed: the tunnel's server must be back and the renewal's gone.
            // A read in the middle of a rewrite may find neither.
            EXPECT_TRUE(waitUntil([&] {
                const std::string now = slurp(m_conf);
                return now.find("nameserver 198.19.0.1\n") != std::string::npos &&
                       now.find(server) == std::string::npos;
            })) << slurp(m_conf);
            EXPECT_NE(slurp(m_conf).find("options rotate\n"), std::string::npos);
        }
        ASSERT_TRUE(r.revert(&error)) << error.toStdString();
        EXPECT_EQ(slurp(m_conf), renewal);
    }
}

// A resolv.conf that is a link to a FIFO another user planted: refused at once, never waited
// on, nothing written through the link. Should a read wait on it, a writer that comes after the
// hang bound ends the wait, so the test fails instead of hanging.
TEST_F(FileBackend, LinkToAFifoIsRefusedWithoutWaiting)
{
    const std::string fifo = m_dir / "planted";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(unlink(m_conf.c_str()), 0);
    ASSERT_EQ(symlink(fifo.c_str(), m_conf.c_str()), 0);
    std::atomic<bool> done{false};
    std::atomic<bool> waited{false};
    std::thread watchdog([&] {
        const auto bound =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(hangBoundMs());
        while (!done) {
            if (std::chrono::steady_clock::now() > bound) {
                waited = true;
                // Linux opens a FIFO for reading and writing without waiting for a partner. That
                // brief writer releases a reader stuck in open, and the close then gives it end of
                // file. It is repeated every 20 ms past the bound, in case a further read waits
                // too.
                close(open(fifo.c_str(), O_RDWR | O_NONBLOCK));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    XoqResolverFileBackend r = make();
    QString error;
    // Results are only stored until the watchdog is joined. An ASSERT returning earlier would
    // destroy a joinable thread, which ends the whole process.
    const bool set = r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error);
    // This check reads the same path, so it must not wait on the FIFO either.
    const bool kept = XoqResolverResolvconfBackend::managesFile(QString::fromStdString(m_conf));
    done = true;
    watchdog.join();
    EXPECT_FALSE(waited) << "a read waited on the FIFO";
    EXPECT_FALSE(set);
    EXPECT_NE(error.indexOf("not a regular file"), -1) << error.toStdString();
    EXPECT_FALSE(kept);
    struct stat st;
    // lstat looks at the link itself, while the stat further down follows it to the FIFO.
    ASSERT_EQ(lstat(m_conf.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(QFile::exists(r.backupPath()));
}

TEST_F(FileBackend, NextStartRestoresWhatADeadRunLeft)
{
    QString error;
    {
        XoqResolverFileBackend r = make();
        ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
    } // the run dies: no revert
    XoqResolverFileBackend next = make();
    EXPECT_TRUE(next.restoreLeftover(&error));
    EXPECT_EQ(slurp(m_conf), kUsers);
    // The first restore must have used up what the dead run left; this one succeeds with nothing
    // to do and leaves the file as it is.
    EXPECT_TRUE(make().restoreLeftover(&error)) << "a clean start finds nothing";
    EXPECT_EQ(slurp(m_conf), kUsers);
}

std::string linkText(const std::string &path)
{
    // readlink adds no terminating zero, so the string is built from the returned length. The text
    // comes back unresolved, which tells a relative link from an absolute one to the same file.
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

// The link's target belongs to whoever keeps it: it is never written, and the same link returns.
TEST_F(FileBackend, SymbolicLinkIsReplacedAndComesBackAsItWas)
{
    struct Case {
        const char *name;
        bool relative;
        bool viaLeftover;
    } cases[] = {{"absolute, disconnect", false, false},
                 {"relative, disconnect", true, false},
                 {"absolute, next start", false, true},
                 {"relative, next start", true, true}};
    ASSERT_EQ(mkdir((m_dir / "framework").c_str(), 0755), 0);
    std::string target = m_dir.write("framework/resolv.conf", kUsers);
    std::string link = m_dir / "link.conf";
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A relative link is resolved from the folder that holds it, here the temporary directory,
        // so both texts lead to the same target.
        std::string text = k.relative ? "framework/resolv.conf" : target;
        // The pass before leaves its link behind, and symlink fails on an existing name. On the
        // first pass there is nothing to remove, so the result is ignored.
        unlink(link.c_str());
        ASSERT_EQ(symlink(text.c_str(), link.c_str()), 0);
        QString error;
        // Hides the fixture's make(), which would work on m_conf and not on the link.
        auto make = [&] {
            return XoqResolverFileBackend(QString::fromStdString(link),
                                          QString::fromStdString(m_state));
        };
        XoqResolverFileBackend r = make();
        ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(QString::fromStdString(link)).isSymLink());
        EXPECT_NE(slurp(link).find("nameserver 198.19.0.1\n"), std::string::npos);
        EXPECT_NE(slurp(link).find("options edns0 ndots:2\n"), std::string::npos);
        EXPECT_EQ(slurp(target), kUsers) << "written through the link";
        // This second call finds a regular file where the link was. It must not take that for the
        // original, or the link could not come back below.
        ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {0xC6130101}, &error));
        if (k.viaLeftover) {
            ASSERT_TRUE(make().restoreLeftover(&error)) << error.toStdString();
        } else {
            ASSERT_TRUE(r.revert(&error)) << error.toStdString();
        }
        EXPECT_EQ(linkText(link), text);
        EXPECT_EQ(slurp(target), kUsers);
        EXPECT_FALSE(QFile::exists(r.linkPath()));
        EXPECT_FALSE(QFile::exists(r.backupPath()));
    }
}

TEST_F(FileBackend, LinkSetAnewMeanwhileIsLeftAlone)
{
    std::string target = m_dir.write("managed.conf", kUsers);
    std::string theirs = m_dir.write("theirs.conf", "nameserver 192.0.2.99\n");
    std::string link = m_dir / "link.conf";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    XoqResolverFileBackend r(QString::fromStdString(link), QString::fromStdString(m_state));
    QString error;
    ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
    // What is removed here is the regular file the backend put in the link's place; another
    // party's link then takes the name.
    unlink(link.c_str());
    ASSERT_EQ(symlink(theirs.c_str(), link.c_str()), 0);
    EXPECT_TRUE(r.revert(&error));
    // The old link must not return over the new one, and neither target may be written.
    EXPECT_EQ(linkText(link), theirs);
    EXPECT_EQ(slurp(theirs), "nameserver 192.0.2.99\n");
    EXPECT_EQ(slurp(target), kUsers);
}

TEST_F(FileBackend, UnwritableStateFolderChangesNothing)
{
    // A plain file under the folder's name stops its creation even for root, whom permission bits
    // would not hold back. With no place for the backup, the call must fail before resolv.conf is
    // touched.
    m_dir.write("state", "a file where the folder should be");
    XoqResolverFileBackend r = make();
    QString error;
    EXPECT_FALSE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
    EXPECT_EQ(slurp(m_conf), kUsers);
}

} // namespace
