// "YaltoVPNService install" and "uninstall" as a user runs them with sudo: from a folder another
// uid owns (a build tree in a home folder), from a folder only root can write, and twice. The
// files go below folders of the test's own; systemctl is never run then. Needs root.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hang_bound.h"

namespace {

class ProgramInstall : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root to own the program and give a folder to another uid";
        }
        ASSERT_TRUE(m_etc.isValid());
        ASSERT_TRUE(m_data.isValid());
        char tmpl[] = "/run/xoq-install-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_base = QString::fromLocal8Bit(tmpl);
        ASSERT_EQ(chmod(tmpl, 0755), 0);
        m_folder = m_base + "/build";
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_exe = m_folder + "/YaltoVPNService";
        ASSERT_TRUE(QFile::copy(QStringLiteral(YALTO_SERVICE_PATH), m_exe));
        ASSERT_EQ(chmod(QFile::encodeName(m_exe).constData(), 0755), 0);
    }
    void TearDown() override
    {
        if (!m_base.isEmpty()) {
            QDir(m_base).removeRecursively();
        }
    }

    struct Result {
        int code = -1;
        QString out;
    };
    Result run(const QString &verb, const QString &sudoUid) { return runAs(m_exe, verb, sudoUid); }
    Result runAs(const QString &program, const QString &verb, const QString &sudoUid)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XOQ_ETC_ROOT", m_etc.path());
        env.insert("XOQ_DATA_ROOT", m_data.path());
        env.insert("SUDO_UID", sudoUid);
        env.remove("PKEXEC_UID");
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, {verb});
        Result r;
        if (!p.waitForFinished(hangBoundMs())) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAll());
        return r;
    }
    QString unitPath() const
    {
        return m_etc.path() + "/etc/systemd/system/YaltoVPNService.service";
    }
    QString recordPath() const { return m_data.path() + "/YaltoVPN/allowed-user"; }
    static QString readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir m_etc;
    QTemporaryDir m_data;
    QString m_base;
    QString m_folder;
    QString m_exe;
};

} // namespace

TEST_F(ProgramInstall, RefusesAProgramInAFolderAnotherUidCanWrite)
{
    // The user's build tree: whatever runs as uid 4242 could put its own program there.
    ASSERT_EQ(chown(QFile::encodeName(m_folder).constData(), 4242, 4242), 0);
    const Result r = run("install", "65534");
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(m_folder + " is owned by uid 4242")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("cmake --install")) << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unitPath()));
    EXPECT_FALSE(QFileInfo::exists(recordPath()));

    ASSERT_EQ(chown(QFile::encodeName(m_folder).constData(), 0, 0), 0);
    ASSERT_EQ(chmod(QFile::encodeName(m_folder).constData(), 0777), 0);
    const Result open = run("install", "65534");
    EXPECT_EQ(open.code, 1) << open.out.toStdString();
    EXPECT_TRUE(open.out.contains(m_folder + " is writable by others than root"))
        << open.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unitPath()));
}

TEST_F(ProgramInstall, InstallsRootsProgramOnceUntilUninstalled)
{
    ASSERT_EQ(chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
    // The users behind sudo need names for the polkit rule: nobody, then daemon.
    const Result first = run("install", "65534");
    ASSERT_EQ(first.code, 0) << first.out.toStdString();
    const QString unit = readAll(unitPath());
    EXPECT_TRUE(unit.contains("\nExecStart=\"" + m_exe + "\"\n")) << unit.toStdString();
    EXPECT_EQ(readAll(recordPath()), "65534\n");

    // A second sudo user installing again does not take the command channel over.
    const Result second = run("install", "1");
    EXPECT_EQ(second.code, 1) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("installed already")) << second.out.toStdString();
    EXPECT_EQ(readAll(unitPath()), unit);
    EXPECT_EQ(readAll(recordPath()), "65534\n");

    const Result removed = run("uninstall", "1");
    ASSERT_EQ(removed.code, 0) << removed.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unitPath()));
    const Result moved = run("install", "1");
    ASSERT_EQ(moved.code, 0) << moved.out.toStdString();
    EXPECT_EQ(readAll(recordPath()), "1\n");
}

// A link in a folder the user owns is the user's to repoint: the unit runs what it led to.
TEST_F(ProgramInstall, InstalledThroughALinkTheUnitRunsTheProgramItLedTo)
{
    ASSERT_EQ(chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
    const QString link = m_base + "/link/YaltoVPNService";
    ASSERT_TRUE(QDir().mkpath(m_base + "/link"));
    ASSERT_EQ(chown(QFile::encodeName(m_base + "/link").constData(), 65534, 65534), 0);
    ASSERT_TRUE(QFile::link(m_exe, link));
    const Result r = runAs(link, "install", "65534");
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    const QString unit = readAll(unitPath());
    EXPECT_TRUE(unit.contains("\nExecStart=\"" + m_exe + "\"\n")) << unit.toStdString();
    EXPECT_FALSE(unit.contains(link)) << unit.toStdString();
}
