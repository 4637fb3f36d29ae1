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

#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hang_bound.h"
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

// A program that root owns in folders only root can write, wherever the tests run.
QString trustedExe()
{
    return QFileInfo(QStringLiteral("/bin/true")).canonicalFilePath();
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
    if (!p.waitForStarted(hangBoundMs())) {
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(hangBoundMs())) {
        p.kill();
        p.waitForFinished(hangBoundMs());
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
    ASSERT_EQ(xoqServiceInstall(trustedExe(), getuid(), &error), 0) << error.toStdString();

    const QString unit = readAll(unitPath);
    EXPECT_TRUE(unit.contains("\nType=notify\n"));
    EXPECT_TRUE(unit.contains("\nExecStart=\"" + trustedExe() + "\"\n")) << unit.toStdString();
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

// A second sudo user must not take the command channel over by installing again.
TEST_F(ServiceInstall, SecondInstallChangesNothingUntilUninstalled)
{
    QString error;
    ASSERT_EQ(xoqServiceInstall(trustedExe(), getuid(), &error), 0) << error.toStdString();
    const QStringList paths{xoqServiceUnitPath(), xoqServicePolkitRulePath(), m_record};
    QStringList first;
    for (const QString &p : paths) {
        first << readAll(p);
    }
    const QString other = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
    const uid_t otherUid = getuid() == 0 ? 65534 : 0;
    error.clear();
    EXPECT_NE(xoqServiceInstall(other, otherUid, &error), 0);
    EXPECT_TRUE(error.contains("installed already")) << error.toStdString();
    EXPECT_TRUE(error.contains(xoqServiceUnitPath())) << error.toStdString();
    for (int i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(readAll(paths[i]), first[i]) << paths[i].toStdString();
    }

    ASSERT_EQ(xoqServiceUninstall(&error), 0) << error.toStdString();
    ASSERT_EQ(xoqServiceInstall(other, otherUid, &error), 0) << error.toStdString();
    EXPECT_TRUE(readAll(xoqServiceUnitPath()).contains("ExecStart=\"" + other + "\""));
    EXPECT_EQ(readAll(m_record), QString::number(otherUid) + "\n");
}

// Whoever can repoint a link to the program must not choose what root runs: the unit names the
// program the link led to at installation.
TEST_F(ServiceInstall, InstalledThroughALinkTheUnitRunsTheProgramItLedTo)
{
    const QString link = m_etc.path() + "/YaltoVPNService";
    ASSERT_TRUE(QFile::link(trustedExe(), link));
    QString error;
    ASSERT_EQ(xoqServiceInstall(link, getuid(), &error), 0) << error.toStdString();
    const QString unit = readAll(xoqServiceUnitPath());
    EXPECT_TRUE(unit.contains("\nExecStart=\"" + trustedExe() + "\"\n")) << unit.toStdString();
    EXPECT_FALSE(unit.contains(link)) << unit.toStdString();
    ASSERT_EQ(xoqServiceUninstall(&error), 0) << error.toStdString();
}

TEST_F(ServiceInstall, ALinkPlantedAtTheRuleOrTheRecordIsReplacedNotFollowed)
{
    const QString victim = m_etc.path() + "/victim";
    QFile v(victim);
    ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    v.write("keep");
    v.close();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(xoqServicePolkitRulePath()).path()));
    for (const QString &p : {xoqServicePolkitRulePath(), m_record}) {
        ASSERT_TRUE(QFile::link(victim, p)) << p.toStdString();
    }

    QString error;
    ASSERT_EQ(xoqServiceInstall(trustedExe(), 0, &error), 0) << error.toStdString();
    EXPECT_EQ(readAll(victim), "keep");
    EXPECT_FALSE(QFileInfo(xoqServicePolkitRulePath()).isSymLink());
    EXPECT_FALSE(QFileInfo(m_record).isSymLink());
    EXPECT_TRUE(readAll(xoqServicePolkitRulePath()).contains("manage-units"));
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
    EXPECT_NE(xoqServiceInstall(trustedExe(), uid_t(4000000000u), &error), 0);
    EXPECT_FALSE(QFileInfo::exists(xoqServiceUnitPath()));
    EXPECT_FALSE(QFileInfo::exists(m_record));
}

// What a unit may run as root: the file and every folder above it root's alone. The folders are
// made below /run, which only root can write, so that the rule's verdict is about them.
TEST(ServiceProgramTrusted, OnlyAProgramNoOtherUserCanReplace)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give files and folders to root and to another uid";
    }
    char tmpl[] = "/run/xoq-trust-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const QString base = QString::fromLocal8Bit(tmpl);
    struct Cleanup {
        QString path;
        ~Cleanup() { QDir(path).removeRecursively(); }
    } cleanup{base};
    ASSERT_EQ(chmod(tmpl, 0755), 0);
    const QString outside = QFileInfo(QStringLiteral("/bin/true")).canonicalFilePath();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString inTmp = tmp.path() + "/prog";
    ASSERT_TRUE(QFile::copy(outside, inTmp));
    ASSERT_EQ(chmod(QFile::encodeName(inTmp).constData(), 0755), 0);

    struct Case {
        const char *name;
        mode_t folderMode;
        uid_t folderOwner;
        mode_t fileMode;
        uid_t fileOwner;
        QString linkTo;     // the program is a link to this path instead of a file
        const char *reason; // null: trusted
    };
    const uid_t other = 4242;
    const Case cases[] = {
        {"root's file in root's folder", 0755, 0, 0755, 0, {}, nullptr},
        {"folder anyone can write", 0777, 0, 0755, 0, {}, "writable by others than root"},
        {"sticky folder anyone can write", 01777, 0, 0755, 0, {}, "writable by others than root"},
        {"folder its group can write", 0775, 0, 0755, 0, {}, "writable by others than root"},
        {"folder of another uid", 0755, other, 0755, 0, {}, "owned by uid 4242"},
        {"file of another uid", 0755, 0, 0755, other, {}, "owned by uid 4242"},
        {"file its group can write", 0755, 0, 0775, 0, {}, "writable by others than root"},
        {"link to a copy below /tmp", 0755, 0, 0755, 0, inTmp, "writable by others than root"},
        {"link in an open folder to root's program", 0777, 0, 0755, 0, outside, nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = base + "/case" + QString::number(n++);
        const QString exe = folder + "/YaltoVPNService";
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.linkTo.isEmpty()) {
            ASSERT_TRUE(QFile::copy(outside, exe));
            ASSERT_EQ(chown(QFile::encodeName(exe).constData(), c.fileOwner, 0), 0);
            ASSERT_EQ(chmod(QFile::encodeName(exe).constData(), c.fileMode), 0);
        } else {
            ASSERT_TRUE(QFile::link(c.linkTo, exe));
        }
        ASSERT_EQ(chown(QFile::encodeName(folder).constData(), c.folderOwner, 0), 0);
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);

        QString resolved;
        QString error;
        const int rc = xoqServiceProgramTrusted(exe, &resolved, &error);
        if (!c.reason) {
            EXPECT_EQ(rc, 0) << error.toStdString();
            EXPECT_EQ(resolved, c.linkTo.isEmpty() ? exe : c.linkTo);
            continue;
        }
        EXPECT_NE(rc, 0);
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_TRUE(error.contains(exe)) << error.toStdString();
    }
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
    // Such a folder is no place for root's program: the text alone is what systemd reads here.
    QString error;
    QString unit = xoqServiceUnitText(exe, &error);
    ASSERT_FALSE(unit.isEmpty()) << error.toStdString();
    const QString good = m_etc.path() + "/good/" XOQ_SERVICE_UNIT_NAME;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(good).path()));
    QFile gf(good);
    ASSERT_TRUE(gf.open(QIODevice::WriteOnly));
    gf.write(unit.toUtf8());
    gf.close();
    RunResult verified = run(analyze, {"verify", good});
    EXPECT_EQ(verified.code, 0) << verified.out.toStdString();
    EXPECT_EQ(verified.out.trimmed().toStdString(), "") << "no warning either";

    // The check sees a wrong path: the same unit pointing at a file that is not there.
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

// The rule run by a JavaScript engine with a stand-in for polkit's objects and for the password
// database it asks: only the installing uid, whatever name it goes by now, from an active local
// session, only our unit, only the three verbs.
TEST_F(ServiceInstall, PolkitRuleGrantsOnlyTheUidOfAnActiveLocalSession)
{
    const QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty()) {
        GTEST_SKIP() << "no JavaScript engine (scripts/setup installs nodejs)";
    }
    const uid_t installer = 4321;
    QString error;
    // The installer's uid needs a name of its own; root's is there on every machine.
    ASSERT_EQ(xoqServiceInstall(trustedExe(), 0, &error), 0) << error.toStdString();
    QString rule = readAll(xoqServicePolkitRulePath());
    // The same rule as an install by uid 4321 writes it, so that "root" can stand for others.
    ASSERT_TRUE(rule.contains("== \"0\"")) << rule.toStdString();
    rule.replace("== \"0\"", QString("== \"%1\"").arg(installer));
    const QString rulePath = m_etc.path() + "/rule.js";
    QFile rf(rulePath);
    ASSERT_TRUE(rf.open(QIODevice::WriteOnly));
    rf.write(rule.toUtf8());
    rf.close();
    const QString harness = QStringLiteral(R"JS(
const fs = require('fs');
const uids = { alice: '4321', renamed: '4321', bob: '1001', root: '0' };
let rules = [];
global.polkit = {
  Result: { YES: 'yes' },
  addRule: f => rules.push(f),
  spawn: argv => {
    const name = argv[argv.length - 1];
    if (argv[0] !== '/usr/bin/id' || argv[1] !== '-u' || !(name in uids)) {
      throw new Error('id: no such user');
    }
    return uids[name] + '\n';
  },
};
eval(fs.readFileSync(process.argv[2], 'utf8'));
const cases = JSON.parse(fs.readFileSync(0, 'utf8'));
for (const [id, unit, verb, user, local, active] of cases) {
  const action = { id, lookup: k => ({ unit, verb })[k] };
  const results = rules.map(r => r(action, { user, local, active }));
  console.log(results.includes('yes') ? 'yes' : 'no');
}
)JS");
    const QString harnessPath = m_etc.path() + "/harness.js";
    QFile hf(harnessPath);
    ASSERT_TRUE(hf.open(QIODevice::WriteOnly));
    hf.write(harness.toUtf8());
    hf.close();

    struct Case {
        const char *id, *unit, *verb, *user;
        bool local, active;
        const char *expected;
    };
    const char *manage = "org.freedesktop.systemd1.manage-units";
    const char *ours = "YaltoVPNService.service";
    const Case cases[] = {
        {manage, ours, "start", "alice", true, true, "yes"},
        {manage, ours, "stop", "alice", true, true, "yes"},
        {manage, ours, "restart", "alice", true, true, "yes"},
        // the uid decides, not the name
        {manage, ours, "start", "renamed", true, true, "yes"},
        {manage, ours, "start", "bob", true, true, "no"},
        {manage, ours, "start", "root", true, true, "no"},
        {manage, ours, "start", "gone", true, true, "no"},
        // an SSH login, a session in the background
        {manage, ours, "stop", "alice", false, true, "no"},
        {manage, ours, "stop", "alice", true, false, "no"},
        {manage, ours, "reload", "alice", true, true, "no"},
        {manage, "ssh.service", "start", "alice", true, true, "no"},
        {"org.freedesktop.systemd1.manage-unit-files", ours, "start", "alice", true, true, "no"},
    };
    QString input = "[";
    QStringList expected;
    for (const Case &c : cases) {
        input += QStringLiteral("%1[\"%2\",\"%3\",\"%4\",\"%5\",%6,%7]")
                     .arg(expected.isEmpty() ? "" : ",", c.id, c.unit, c.verb, c.user,
                          c.local ? "true" : "false", c.active ? "true" : "false");
        expected << c.expected;
    }
    input += "]";
    RunResult r = run(node, {harnessPath, rulePath}, input.toUtf8());
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts), expected);
}

// systemd's own measure of what the unit leaves the service: it stays low as the unit changes.
TEST_F(ServiceInstall, SystemdRatesTheUnitsExposureAtMostThree)
{
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty()) {
        GTEST_SKIP() << "systemd-analyze is not installed (scripts/setup installs systemd)";
    }
    QString error;
    ASSERT_EQ(xoqServiceInstall(trustedExe(), getuid(), &error), 0) << error.toStdString();
    RunResult r = run(analyze, {"security", "--offline=true", "--no-pager", xoqServiceUnitPath()});
    const QRegularExpression overall("Overall exposure level for \\S+: (\\d+\\.\\d)");
    const QRegularExpressionMatch m = overall.match(r.out);
    if (r.code != 0 && !m.hasMatch()) {
        GTEST_SKIP() << "systemd-analyze security cannot run here: " << r.out.toStdString();
    }
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    EXPECT_LE(m.captured(1).toDouble(), 3.0) << r.out.toStdString();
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

namespace {

constexpr int kReuseCannot = 77;

// A process that waits to be signalled.
pid_t idleChild()
{
    const pid_t pid = fork();
    if (pid == 0) {
        for (;;) {
            pause();
        }
    }
    return pid;
}

// As the first process of a process-id namespace of its own, where ids are handed out in order:
// the recorded service is checked, then, before the signal, it ends and its id goes at once to
// another process. 0 when that other process is left alone, 1 when it was signalled.
int stopWhileTheIdIsReused(const QString &record)
{
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0) {
        return kReuseCannot;
    }
    const pid_t service = idleChild();
    QFile file(record);
    if (service < 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray::number(service) + "\n") <= 0) {
        return kReuseCannot;
    }
    file.close();
    pid_t other = -1;
    xoqServiceSetStopCheckedHook([&](pid_t checked) {
        kill(checked, SIGKILL);
        waitpid(checked, nullptr, 0);
        QFile last(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
        if (last.open(QIODevice::WriteOnly)) {
            last.write(QByteArray::number(checked - 1));
            last.close();
            other = idleChild();
        }
    });
    QString error;
    (void)xoqServiceStopRunning(hangBoundMs(), &error);
    xoqServiceSetStopCheckedHook(nullptr);
    if (other != service) {
        return kReuseCannot;
    }
    int status = 0;
    const bool signalled = waitpid(other, &status, WNOHANG) == other;
    kill(other, SIGKILL);
    return signalled ? 1 : 0;
}

} // namespace

TEST_F(ServiceInstall, StopNeverSignalsAProcessThatTookTheCheckedOnesId)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root for a process-id namespace of its own";
    }
    const QString record = processDataRoot() + "/YaltoVPN/" XOQ_SERVICE_RUNNING_FILE;
    const pid_t outer = fork();
    ASSERT_GE(outer, 0);
    if (outer == 0) {
        // The namespaces are this child's alone; its first child is the namespace's first
        // process, and everything in it ends with that one.
        if (unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
            _exit(kReuseCannot);
        }
        const pid_t first = fork();
        if (first == 0) {
            _exit(stopWhileTheIdIsReused(record));
        }
        int status = 0;
        _exit(first > 0 && waitpid(first, &status, 0) == first && WIFEXITED(status)
                  ? WEXITSTATUS(status)
                  : 2);
    }
    int status = 0;
    const bool ended = waitUntil([&] { return waitpid(outer, &status, WNOHANG) == outer; });
    if (!ended) {
        kill(outer, SIGKILL);
        waitpid(outer, &status, 0);
    }
    QFile::remove(record);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kReuseCannot) {
        GTEST_SKIP() << "no process-id namespace with ids of its choosing here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the process that took the id was signalled";
}
