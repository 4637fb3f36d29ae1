// Installation into folders of the test's own: the files, their modes, the uid record and what
// systemd and a JavaScript engine make of the unit and the polkit rule.
#include "xoq_service_install.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xoq_win32.h"

namespace {

// The platform layer keeps the first data root it finds for the whole process, so every test
// program gets one of its own before anything asks for it.
QString processDataRoot()
{
    static QString root = [] {
        char tmpl[] = "/tmp/xoq-install-root-XXXXXX";
        const char *made = mkdtemp(tmpl);
        QString r = made ? QString::fromLocal8Bit(made) : QString();
        setenv("XOQ_DATA_ROOT", tmpl, 1);
        atexit([] { QDir(QString::fromLocal8Bit(getenv("XOQ_DATA_ROOT"))).removeRecursively(); });
        return r;
    }();
    return root;
}

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

QString selfExe()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

struct RunResult {
    int code = -1;
    QString out;
};

RunResult run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(10000)) {
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAll());
    return r;
}

class ServiceInstall : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(processDataRoot().isEmpty());
        ASSERT_EQ(xoq_data_folders_create(), 0);
        ASSERT_TRUE(m_etc.isValid());
        setenv("XOQ_ETC_ROOT", QFile::encodeName(m_etc.path()).constData(), 1);
        m_record = processDataRoot() + "/YaltoVPN/" XOQ_SERVICE_ALLOWED_USER_FILE;
        QFile::remove(m_record);
    }
    void TearDown() override
    {
        QFile::remove(m_record);
        unsetenv("XOQ_ETC_ROOT");
    }

    QTemporaryDir m_etc;
    QString m_record;
};

TEST_F(ServiceInstall, WritesUnitRuleAndRecordAndUninstallRemovesThem)
{
    const QString unitPath = m_etc.path() + "/etc/systemd/system/YaltoVPNService.service";
    const QString rulePath = m_etc.path() + "/etc/polkit-1/rules.d/50-yaltovpn.rules";
    EXPECT_EQ(xoqServiceUnitPath(), unitPath);
    EXPECT_EQ(xoqServicePolkitRulePath(), rulePath);

    QString error;
    ASSERT_EQ(xoqServiceInstall(selfExe(), getuid(), &error), 0) << error.toStdString();

    const QString unit = readAll(unitPath);
    EXPECT_TRUE(unit.contains("\nType=notify\n"));
    EXPECT_TRUE(unit.contains("\nExecStart=\"" + selfExe() + "\"\n")) << unit.toStdString();
    EXPECT_TRUE(unit.contains("\nRestart=on-failure\n"));
    EXPECT_TRUE(unit.contains(QRegularExpression("\nCapabilityBoundingSet=[^\n]*CAP_NET_ADMIN")));
    EXPECT_TRUE(unit.contains(QRegularExpression("\nDeviceAllow=/dev/net/tun rw\n")));
    // A test's data root is not the built-in one, so the unit has to carry it.
    EXPECT_TRUE(unit.contains("\nEnvironment=\"XOQ_DATA_ROOT=" + processDataRoot() + "\"\n"));
    EXPECT_TRUE(unit.contains("\nWorkingDirectory=" + processDataRoot() + "/YaltoVPN\n"));
    EXPECT_TRUE(readAll(rulePath).contains("org.freedesktop.systemd1.manage-units"));
    EXPECT_EQ(readAll(m_record), QString::number(getuid()) + "\n");
    for (const QString &p : {unitPath, rulePath, m_record}) {
        EXPECT_EQ(modeOf(p), mode_t(0644)) << p.toStdString();
    }
    uid_t allowed = 12345;
    ASSERT_EQ(xoqServiceAllowedUid(&allowed), 0);
    EXPECT_EQ(allowed, getuid());
    // Nothing but the three files: no temporary file left beside them.
    EXPECT_EQ(QDir(QFileInfo(unitPath).path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(QDir(QFileInfo(rulePath).path()).entryList(QDir::Files).size(), 1);

    ASSERT_EQ(xoqServiceUninstall(&error), 0) << error.toStdString();
    for (const QString &p : {unitPath, rulePath, m_record}) {
        EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
    }
    EXPECT_LT(xoqServiceAllowedUid(&allowed), 0);
    EXPECT_EQ(xoqServiceUninstall(&error), 0) << "a second uninstall finds nothing to remove";
}

TEST_F(ServiceInstall, ReinstallReplacesEveryFileAndALinkPlantedAtItsPath)
{
    QString error;
    ASSERT_EQ(xoqServiceInstall(selfExe(), getuid(), &error), 0) << error.toStdString();
    const QString victim = m_etc.path() + "/victim";
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep");
    v.close();
    QFile::remove(xoqServiceUnitPath());
    ASSERT_TRUE(QFile::link(victim, xoqServiceUnitPath()));

    ASSERT_EQ(xoqServiceInstall("/bin/true", 0, &error), 0) << error.toStdString();
    EXPECT_EQ(readAll(victim), "keep");
    EXPECT_FALSE(QFileInfo(xoqServiceUnitPath()).isSymLink());
    EXPECT_TRUE(readAll(xoqServiceUnitPath()).contains("ExecStart=\"/bin/true\""));
    EXPECT_TRUE(readAll(xoqServicePolkitRulePath()).contains("subject.user == \"root\""));
    EXPECT_EQ(readAll(m_record), "0\n");
}

TEST_F(ServiceInstall, RefusesWhatCannotBeAProgramOrAUser)
{
    QString error;
    EXPECT_NE(xoqServiceInstall(m_etc.path() + "/missing", getuid(), &error), 0);
    EXPECT_TRUE(error.contains("missing"));
    EXPECT_NE(xoqServiceInstall(m_etc.path(), getuid(), &error), 0) << "a folder";
    const QString plain = m_etc.path() + "/plain";
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_NE(xoqServiceInstall(plain, getuid(), &error), 0) << "not executable";
    // No password-database entry: no name for the polkit rule to name.
    EXPECT_NE(xoqServiceInstall(selfExe(), uid_t(4000000000u), &error), 0);
    EXPECT_FALSE(QFileInfo::exists(xoqServiceUnitPath()));
    EXPECT_FALSE(QFileInfo::exists(m_record));
}

// systemd's own reading of the unit, with a program path that needs quoting and escaping.
TEST_F(ServiceInstall, SystemdAcceptsTheUnit)
{
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty()) {
        GTEST_SKIP() << "systemd-analyze is not installed (scripts/setup installs systemd)";
    }
    const QString probe = m_etc.path() + "/probe.service";
    QFile pf(probe);
    ASSERT_TRUE(pf.open(QIODevice::WriteOnly));
    pf.write("[Service]\nType=oneshot\nExecStart=/bin/true\n");
    pf.close();
    RunResult probed = run(analyze, {"verify", probe});
    if (probed.code != 0) {
        GTEST_SKIP() << "systemd-analyze verify cannot run here: " << probed.out.toStdString();
    }

    const QString dir = m_etc.path() + "/my programs";
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString exe = dir + "/Yalto%VPN Service";
    ASSERT_TRUE(QFile::copy("/bin/true", exe));
    ASSERT_TRUE(QFile::setPermissions(exe, QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    ASSERT_EQ(xoqServiceInstall(exe, getuid(), &error), 0) << error.toStdString();
    RunResult verified = run(analyze, {"verify", xoqServiceUnitPath()});
    EXPECT_EQ(verified.code, 0) << verified.out.toStdString();
    EXPECT_EQ(verified.out.trimmed().toStdString(), "") << "no warning either";

    // The check sees a wrong path: the same unit pointing at a file that is not there.
    QString unit = readAll(xoqServiceUnitPath());
    unit.replace("Yalto%%VPN", "Yalto%%VPN-gone");
    const QString broken = m_etc.path() + "/" XOQ_SERVICE_UNIT_NAME;
    QFile bf(broken);
    ASSERT_TRUE(bf.open(QIODevice::WriteOnly));
    bf.write(unit.toUtf8());
    bf.close();
    RunResult refused = run(analyze, {"verify", broken});
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.out.contains("Yalto%VPN-gone Service")) << refused.out.toStdString();
}

// The rule run by a JavaScript engine with a stand-in for polkit's objects: only the installing
// user, only our unit, only the three verbs.
TEST_F(ServiceInstall, PolkitRuleGrantsOnlyTheUserOurUnitAndThreeVerbs)
{
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty()) {
        GTEST_SKIP() << "no JavaScript engine (scripts/setup installs nodejs)";
    }
    QString error;
    ASSERT_EQ(xoqServiceInstall(selfExe(), 0, &error), 0) << error.toStdString();
    const QString harness = QStringLiteral(R"JS(
const fs = require('fs');
let rules = [];
global.polkit = { Result: { YES: 'yes' }, addRule: f => rules.push(f) };
eval(fs.readFileSync(process.argv[2], 'utf8'));
const cases = JSON.parse(fs.readFileSync(0, 'utf8'));
for (const [id, unit, verb, user] of cases) {
  const action = { id, lookup: k => ({ unit, verb })[k] };
  const results = rules.map(r => r(action, { user }));
  console.log(results.includes('yes') ? 'yes' : 'no');
}
)JS");
    const QString harnessPath = m_etc.path() + "/harness.js";
    QFile hf(harnessPath);
    ASSERT_TRUE(hf.open(QIODevice::WriteOnly));
    hf.write(harness.toUtf8());
    hf.close();

    struct Case {
        const char *id, *unit, *verb, *user, *expected;
    };
    const Case cases[] = {
        {"org.freedesktop.systemd1.manage-units", "YaltoVPNService.service", "start", "root",
         "yes"},
        {"org.freedesktop.systemd1.manage-units", "YaltoVPNService.service", "stop", "root", "yes"},
        {"org.freedesktop.systemd1.manage-units", "YaltoVPNService.service", "restart", "root",
         "yes"},
        {"org.freedesktop.systemd1.manage-units", "YaltoVPNService.service", "reload", "root",
         "no"},
        {"org.freedesktop.systemd1.manage-units", "YaltoVPNService.service", "start", "rooty",
         "no"},
        {"org.freedesktop.systemd1.manage-units", "YaltoVPNService.service", "start", "nobody",
         "no"},
        {"org.freedesktop.systemd1.manage-units", "ssh.service", "start", "root", "no"},
        {"org.freedesktop.systemd1.manage-unit-files", "YaltoVPNService.service", "start", "root",
         "no"},
    };
    QString input = "[";
    QStringList expected;
    for (const Case &c : cases) {
        input += QStringLiteral("%1[\"%2\",\"%3\",\"%4\",\"%5\"]")
                     .arg(expected.isEmpty() ? "" : ",", c.id, c.unit, c.verb, c.user);
        expected << c.expected;
    }
    input += "]";
    RunResult r = run(node, {harnessPath, xoqServicePolkitRulePath()}, input.toUtf8());
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), expected);
}

TEST_F(ServiceInstall, AllowedUidRecordIsReadOnlyWhenItIsSound)
{
    struct Case {
        const char *name;
        QByteArray content;
        mode_t mode;
        bool link;
        int expectedUid; // -1: refused
    };
    const Case cases[] = {
        {"plain", "1000\n", 0644, false, 1000},
        {"no line end", "0", 0644, false, 0},
        {"owner-only", "1001\n", 0600, false, 1001},
        {"empty", "", 0644, false, -1},
        {"not a number", "alice\n", 0644, false, -1},
        {"trailing word", "1000 1001\n", 0644, false, -1},
        {"negative", "-1\n", 0644, false, -1},
        {"the no-user id", "4294967295\n", 0644, false, -1},
        {"past 32 bits", "4294967296\n", 0644, false, -1},
        {"two lines", "1000\n\n", 0644, false, -1},
        {"group-writable", "1000\n", 0664, false, -1},
        {"world-writable", "1000\n", 0646, false, -1},
        {"too long", QByteArray(40, '1'), 0644, false, -1},
        {"reached through a link", "1000\n", 0644, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_record);
        const QString target = c.link ? m_etc.path() + "/elsewhere" : m_record;
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        ASSERT_EQ(chmod(QFile::encodeName(target).constData(), c.mode), 0);
        if (c.link) {
            ASSERT_TRUE(QFile::link(target, m_record));
        }
        uid_t uid = 777;
        const int rc = xoqServiceAllowedUid(&uid);
        if (c.expectedUid < 0) {
            EXPECT_LT(rc, 0);
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(uid, uid_t(c.expectedUid));
        }
    }
}

TEST(ServiceInstallingUid, IsTheUserBehindSudoOrPkexecOnlyForRoot)
{
    struct Case {
        const char *sudo, *pkexec;
        long expected; // -1: the real uid
    };
    const Case cases[] = {
        {nullptr, nullptr, -1}, {"1000", nullptr, 1000}, {nullptr, "1001", 1001},
        {"1000", "1001", 1000}, {"x", "1001", 1001},     {"", nullptr, -1},
        {"12ab", nullptr, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sudo ? c.sudo : "-") + "/" + (c.pkexec ? c.pkexec : "-"));
        c.sudo ? setenv("SUDO_UID", c.sudo, 1) : unsetenv("SUDO_UID");
        c.pkexec ? setenv("PKEXEC_UID", c.pkexec, 1) : unsetenv("PKEXEC_UID");
        // Only root was started by sudo or pkexec; anyone else set the variables himself.
        const uid_t expected = getuid() == 0 && c.expected >= 0 ? uid_t(c.expected) : getuid();
        EXPECT_EQ(xoqServiceInstallingUid(), expected);
    }
    unsetenv("SUDO_UID");
    unsetenv("PKEXEC_UID");
}

} // namespace
