// The resolvconf resolver against a stand-in program that keeps its records and file as the real
// one does: the record in and out, the exact file back, leftovers, names passed as one argument.
#include "temp_dir.h"
#include "xoq_resolver_resolvconf_backend.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

const quint32 kTunDns = 0xC6130001; // 198.19.0.1
const char kUserRecord[] = "search lan\nnameserver 198.18.0.53\n";
const char kTail[] = "options ndots:1\n";

class ResolvconfBackend : public ::testing::Test {
  protected:
    ResolvconfBackend() : m_run(m_dir / "run"), m_state(m_dir / "state")
    {
        setenv("RESOLVCONF_STAND_IN_DIR", m_run.c_str(), 1);
        unsetenv("RESOLVCONF_STAND_IN_FAIL");
        unsetenv("RESOLVCONF_STAND_IN_FLAVOUR");
        mkdir(m_run.c_str(), 0755);
        mkdir((m_run + "/interface").c_str(), 0755);
        m_dir.write("run/interface/v0", kUserRecord);
        m_dir.write("run/tail", kTail);
        // EXPECT and not ASSERT, because a constructor cannot use the early return that ASSERT
        // makes.
        EXPECT_EQ(QProcess::execute(program(), {"-u"}), 0);
        // The baseline is the program's own output, so later comparisons are exact to the byte
        // without the test spelling out the layout. It must be read before any tunnel record goes
        // in.
        m_before = readFile(m_run + "/resolv.conf");
        // Drops what the set-up run logged; the call strings the tests expect start from an empty
        // log.
        clearCalls();
    }
    ~ResolvconfBackend() override
    {
        // The environment belongs to the whole process, so a flavour or failure left set would
        // reach the next test.
        unsetenv("RESOLVCONF_STAND_IN_DIR");
        unsetenv("RESOLVCONF_STAND_IN_FAIL");
        unsetenv("RESOLVCONF_STAND_IN_FLAVOUR");
    }

    static QString program() { return QStringLiteral(XOQ_RESOLVCONF_STAND_IN); }
    // Every object made here shares one state path, which is how a later object finds what an
    // earlier one noted there.
    XoqResolverResolvconfBackend make() const
    {
        return XoqResolverResolvconfBackend(program(), QString::fromStdString(m_state));
    }
    std::string calls() const { return readFile(m_run + "/calls"); }
    void clearCalls() const { m_dir.write("run/calls", ""); }
    std::string generated() const { return readFile(m_run + "/resolv.conf"); }

    // Must stay the first member: m_run and m_state are initialised from it, and members are built
    // in the order of declaration.
    TempDir m_dir;
    std::string m_run;
    std::string m_state;
    std::string m_before;
};

TEST_F(ResolvconfBackend, TunnelRecordInThenTheSameFileBack)
{
    XoqResolverResolvconfBackend r = make();
    QString error;
    ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns, 0xC6130002}, &error))
        << error.toStdString();
    EXPECT_EQ(calls(), "-a tun.xoqtun0\n");
    EXPECT_EQ(readFile(m_run + "/interface/tun.xoqtun0"),
              "nameserver 198.19.0.1\nnameserver 198.19.0.2\n");
    EXPECT_NE(generated().find("nameserver 198.19.0.1\n"), std::string::npos);
    EXPECT_TRUE(QFile::exists(r.recordPath())) << "on disk while the record is in";

    ASSERT_TRUE(r.revert(&error)) << error.toStdString();
    EXPECT_EQ(calls(), "-a tun.xoqtun0\n-d tun.xoqtun0\n");
    EXPECT_EQ(generated(), m_before);
    EXPECT_FALSE(QFile::exists(r.recordPath()));
    // A second revert succeeds without running the program, so the log must not have grown.
    ASSERT_TRUE(r.revert(&error));
    EXPECT_EQ(calls(), "-a tun.xoqtun0\n-d tun.xoqtun0\n") << "nothing left to delete";
}

// Debian's resolvconf lists every record's servers; the tunnel's come first whatever the links'
// records are named, so a lookup asks them first.
TEST_F(ResolvconfBackend, TunnelServersComeBeforeEveryLinksRecord)
{
    for (const char *link : {"eth0.dhclient", "v0", "wlan0.dhcpcd", "enp3s0"}) {
        SCOPED_TRACE(link);
        // Written straight to disk without running the program; it shows up in the file once the
        // tunnel's record is added. In the "v0" round this overwrites the fixture's own record, so
        // this test does not compare with m_before.
        m_dir.write(std::string("run/interface/") + link, "nameserver 198.18.7.1\n");
        XoqResolverResolvconfBackend r = make();
        QString error;
        ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error)) << error.toStdString();
        const std::string file = generated();
        // Looks for the first server line and not the start of the file, since other lines such as
        // "search lan" may stand before it.
        const size_t first = file.find("nameserver ");
        ASSERT_NE(first, std::string::npos) << file;
        const std::string tunnels = "nameserver 198.19.0.1\n";
        EXPECT_EQ(file.compare(first, tunnels.size(), tunnels), 0) << file;
        ASSERT_TRUE(r.revert(&error)) << error.toStdString();
        unlink((m_run + "/interface/" + link).c_str());
    }
}

// openresolv can set the other records aside while the tunnel's is in: none of the LAN's servers
// is asked meanwhile.
TEST_F(ResolvconfBackend, OpenresolvUsesTheTunnelRecordAlone)
{
    // Set after the fixture has built its baseline; the backend meets the other flavour only from
    // here on.
    setenv("RESOLVCONF_STAND_IN_FLAVOUR", "openresolv", 1);
    XoqResolverResolvconfBackend r = make();
    QString error;
    ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error)) << error.toStdString();
    EXPECT_EQ(calls(), "-x -a tun.xoqtun0\n");
    EXPECT_NE(generated().find("nameserver 198.19.0.1\n"), std::string::npos);
    EXPECT_EQ(generated().find("198.18.0.53"), std::string::npos) << generated();
    ASSERT_TRUE(r.revert(&error)) << error.toStdString();
    EXPECT_EQ(generated(), m_before);
}

TEST_F(ResolvconfBackend, NextStartDeletesWhatADeadRunLeft)
{
    QString error;
    {
        XoqResolverResolvconfBackend r = make();
        // The object goes out of scope with its record still in. The delete expected below also
        // proves that destruction alone does not revert.
        ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
    } // the run dies: no revert
    clearCalls();
    ASSERT_TRUE(make().restoreLeftover(&error)) << error.toStdString();
    EXPECT_EQ(calls(), "-d tun.xoqtun0\n");
    EXPECT_EQ(generated(), m_before);
    // The first restore has used up the note on disk, so this third object has nothing to act on.
    ASSERT_TRUE(make().restoreLeftover(&error));
    EXPECT_EQ(calls(), "-d tun.xoqtun0\n") << "a clean start runs nothing";
}

TEST_F(ResolvconfBackend, AnotherInterfaceReplacesTheFirstRecord)
{
    XoqResolverResolvconfBackend r = make();
    QString error;
    ASSERT_TRUE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
    ASSERT_TRUE(r.setTunnelDns(41, "xoqtun1", {kTunDns}, &error));
    // The old record is deleted before the new one is added, so one revert is enough to bring the
    // baseline back.
    EXPECT_EQ(calls(), "-a tun.xoqtun0\n-d tun.xoqtun0\n-a tun.xoqtun1\n");
    ASSERT_TRUE(r.revert(&error));
    EXPECT_EQ(generated(), m_before);
}

// A shell between us and the program would split the first name and run the second's command.
TEST_F(ResolvconfBackend, NameReachesTheProgramAsOneArgument)
{
    for (const char *name : {"tun0 -x", "tun$(echo 0)"}) {
        SCOPED_TRACE(name);
        XoqResolverResolvconfBackend r = make();
        QString error;
        ASSERT_TRUE(r.setTunnelDns(40, name, {kTunDns}, &error)) << error.toStdString();
        EXPECT_EQ(readFile(m_run + "/interface/tun." + name), "nameserver 198.19.0.1\n");
        // Both mistakes would end at this record: splitting "tun0 -x" leaves tun0, and running the
        // echo also yields tun0.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(m_run + "/interface/tun.tun0")));
        ASSERT_TRUE(r.revert(&error));
        EXPECT_EQ(generated(), m_before);
    }
}

TEST_F(ResolvconfBackend, NamesTheProgramWouldMisreadAreRefused)
{
    for (const char *name : {"", "-d", "../v0"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(make().setTunnelDns(40, name, {kTunDns}, &error));
        EXPECT_FALSE(error.isEmpty());
        // The refusal comes before the program is started; an empty log in every round shows it.
        EXPECT_EQ(calls(), "");
        EXPECT_EQ(generated(), m_before);
    }
}

TEST_F(ResolvconfBackend, FailingProgramIsReportedAndItsRecordGoesLater)
{
    setenv("RESOLVCONF_STAND_IN_FAIL", "1", 1);
    XoqResolverResolvconfBackend r = make();
    QString error;
    EXPECT_FALSE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
    EXPECT_TRUE(error.contains("cannot write")) << error.toStdString();
    // The add failed, yet revert still tries the delete, so the record must be noted as possibly
    // present even after a failed add.
    EXPECT_FALSE(r.revert(&error)) << "a delete that failed is not reported as done";
    unsetenv("RESOLVCONF_STAND_IN_FAIL");
    // With the failure switched off, a new object finishes the delete from the note on disk.
    // r.recordPath() below names the same file because both share the state path.
    ASSERT_TRUE(make().restoreLeftover(&error)) << error.toStdString();
    EXPECT_EQ(generated(), m_before);
    EXPECT_FALSE(QFile::exists(r.recordPath()));
}

TEST_F(ResolvconfBackend, MissingProgramChangesNothing)
{
    // Nothing creates this path, so the process cannot start at all, unlike the test above where
    // it runs and fails.
    XoqResolverResolvconfBackend r(QString::fromStdString(m_dir / "no-such-program"),
                                   QString::fromStdString(m_state));
    QString error;
    EXPECT_FALSE(r.setTunnelDns(40, "xoqtun0", {kTunDns}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(generated(), m_before);
}

} // namespace
