// The YaltoVPNService program as systemd runs it: in the foreground until SIGTERM, exit 100
// when it cannot listen. It runs in a network namespace of its own (only its loopback), with a
// data root of its own, so nothing of the machine's is touched; that needs root.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

#include "hang_bound.h"

namespace {

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (geteuid() != 0) {
            GTEST_SKIP() << "needs root for a network namespace of its own";
        }
        ASSERT_TRUE(m_root.isValid());
    }

    // Runs the shell script in a new network namespace with the program as $1; its output.
    QByteArray runIsolated(const QString &script, int *exitCode)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XOQ_DATA_ROOT", m_root.path());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("unshare", {"--net", "sh", "-c", "ip link set lo up && " + script, "sh",
                            QStringLiteral(YALTO_SERVICE_PATH)});
        // Room for a script that itself waits up to a hang bound for the service to start.
        if (!p.waitForFinished(2 * hangBoundMs())) {
            p.kill();
            p.waitForFinished();
        }
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return p.readAll();
    }

    QString log()
    {
        QDir dir(m_root.filePath("YaltoVPN/service-log"));
        QString all;
        for (const QString &name : dir.entryList({"YaltoVPNService*.log"}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                all += QString::fromUtf8(f.readAll());
            }
        }
        return all;
    }

    QTemporaryDir m_root;
};

} // namespace

TEST_F(ProgramTest, StopsOnSigtermWithZeroAndExitsHundredWhenTheChannelIsTaken)
{
    int rc = -1;
    // The first instance holds the channel; the second cannot start; the first then gets SIGTERM.
    // The second starts only once the first listens, however long a busy machine makes that.
    const QByteArray out = runIsolated(
        QString("\"$1\" & first=$!; "
                "i=0; while [ $i -lt %1 ] && ! grep -qs 'Initialization complete' "
                "\"$XOQ_DATA_ROOT\"/YaltoVPN/service-log/*.log; do sleep 0.1; i=$((i+1)); done; "
                "\"$1\"; echo second=$?; kill -TERM $first; wait $first; echo first=$?")
            .arg(hangBoundMs() / 100),
        &rc);
    ASSERT_EQ(rc, 0) << out.constData();
    EXPECT_TRUE(out.contains("second=100")) << out.constData();
    EXPECT_TRUE(out.contains("first=0")) << out.constData();
    const QString text = log();
    EXPECT_TRUE(text.contains("Can't listen on " + m_root.path() +
                              "/YaltoVPN/run/YaltoVPNService.sock: another process listens"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Error: couldn't init the service!"));
    EXPECT_TRUE(text.contains("System service stopped"));
    EXPECT_TRUE(text.contains("YaltoVPNService started"));
}

// A mistyped command is a usage error, not a quiet success, and it starts nothing.
TEST_F(ProgramTest, AnotherArgumentIsRefusedAndStartsNothing)
{
    int rc = -1;
    const QByteArray out = runIsolated("\"$1\" frobnicate 2>/dev/null; echo rc=$?", &rc);
    EXPECT_TRUE(out.trimmed().endsWith("rc=2")) << out.constData();
    EXPECT_FALSE(QDir(m_root.filePath("YaltoVPN")).exists());
}
