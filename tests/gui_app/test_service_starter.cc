// Starting the service beside the event loop: every way the start command can fail is reported
// as a failure with its reason, and the window's thread never waits for it.
#include "service_ctl.h"
#include "hang_bound.h"
#include "let_run.h"
#include "xoq_json_cmd_controller.h"
#include "xoq_service_start.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

XoqServiceStartCommand shell(const QString &script, int timeoutMs = 5000)
{
    XoqServiceStartCommand cmd;
    cmd.program = QStringLiteral("/bin/sh");
    cmd.arguments = QStringList{QStringLiteral("-c"), script};
    cmd.timeoutMs = timeoutMs;
    return cmd;
}

TEST(ServiceStartJob, ReportsEachOutcomeWithItsReason)
{
    XoqServiceStartCommand missing;
    missing.program = QStringLiteral("/nonexistent/start-service");
    XoqServiceStartCommand daemonMissing = missing;
    daemonMissing.detached = true;
    const struct {
        const char *what;
        XoqServiceStartCommand cmd;
        bool ok;
        const char *reason;
    } cases[] = {
        {"exits 0", shell(QStringLiteral("exit 0")), true, ""},
        {"exits 3", shell(QStringLiteral("echo refused >&2; exit 3")), false, "status 3: refused"},
        {"killed by a signal", shell(QStringLiteral("kill -9 $$")), false, "failed with status"},
        {"never ends", shell(QStringLiteral("exec sleep 30"), 300), false,
         "did not end within 300"},
        {"no such program", missing, false, "cannot run /nonexistent/start-service"},
        {"no such daemon", daemonMissing, false, "cannot launch /nonexistent/start-service"},
    };
    for (const auto &c : cases) {
        XoqServiceStartJob job;
        QSignalSpy finished(&job, &XoqServiceStartJob::finished);
        ASSERT_TRUE(job.start(c.cmd)) << c.what;
        ASSERT_TRUE(finished.wait(hangBoundMs())) << c.what;
        ASSERT_EQ(finished.size(), 1) << c.what;
        EXPECT_EQ(finished[0][0].toBool(), c.ok) << c.what;
        EXPECT_TRUE(finished[0][1].toString().contains(QLatin1String(c.reason)))
            << c.what << ": " << finished[0][1].toString().toStdString();
        EXPECT_FALSE(job.isRunning()) << c.what;
    }
}

TEST(ServiceStartJob, EventLoopTurnsWhileTheCommandRuns)
{
    XoqServiceStartJob job;
    QSignalSpy finished(&job, &XoqServiceStartJob::finished);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    ASSERT_TRUE(job.start(shell(QStringLiteral("sleep 0.5"))));
    // A start still running is not run a second time.
    EXPECT_FALSE(job.start(shell(QStringLiteral("exit 0"))));
    ASSERT_TRUE(finished.wait(hangBoundMs()));
    EXPECT_TRUE(finished[0][0].toBool());
    EXPECT_GE(ticks, 5);
}

TEST(ServiceCtlStart, FailedStartIsNoStart)
{
    XoqJsonCmdController controller;
    ServiceCtl ctl(&controller);
    QSignalSpy started(&ctl, &ServiceCtl::started);
    ctl.setStartCommand(shell(QStringLiteral("exit 1")));
    QSignalSpy failed(&ctl, &ServiceCtl::startFailed);
    ctl.startServiceAsync();
    ASSERT_TRUE(failed.wait(hangBoundMs()));
    settleQueued();
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(ctl.startCount(), 0);

    // A start still running is not run twice, and a loaded machine may still run the failed one:
    // ask again until a start takes.
    ctl.setStartCommand(shell(QStringLiteral("exit 0")));
    QElapsedTimer waited;
    waited.start();
    while (started.isEmpty() && waited.elapsed() < 10000) {
        ctl.startServiceAsync();
        started.wait(200);
    }
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(ctl.startCount(), 1);
}

} // namespace
