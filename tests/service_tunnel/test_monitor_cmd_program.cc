// The child program's output as lines, with the event loop free while the child runs.
#include "../client/message_capture.h"
#include "hang_bound.h"
#include "xoq_monitor_cmd_program.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Runs real child processes through XoqMonitorCmdProgram and checks what its signals report. Each
// test attaches its spies before start(), because a QSignalSpy records only what is emitted after
// its construction, and then waits for exactly one sigFinished before judging the rest. linesOf
// flattens the recorded output signals into strings in order of arrival, so a test can compare
// pieces one by one or join them.
QStringList linesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        out << args.at(0).toString();
    }
    return out;
}

TEST(MonitorCmdProgram, LinesArriveWhileTheLoopKeepsRunning)
{
    XoqMonitorCmdProgram p("/bin/sh", {"-c", "printf 'one\\ntwo\\n'; sleep 0.3; printf 'three'"});
    QSignalSpy out(&p, &XoqMonitorCmdProgram::sigProgramOutput);
    QSignalSpy started(&p, &XoqMonitorCmdProgram::sigStarted);
    QSignalSpy finished(&p, &XoqMonitorCmdProgram::sigFinished);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A 20 ms tick against the child's 0.3 s pause gives about 15 ticks; the floor of 5 checked
    // below leaves room for a loaded machine.
    timer.start(20);
    p.start();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(started.count(), 1);
    // The newline stays part of a line. The last printf writes none, so what is left at the
    // child's exit must still be delivered as it is.
    EXPECT_EQ(linesOf(out), QStringList({"one\n", "two\n", "three"}));
    // Timers kept firing while the child was quiet between its lines.
    EXPECT_GE(ticks, 5);
    EXPECT_FALSE(p.isActive());
}

TEST(MonitorCmdProgram, LongLinesArriveInPieces)
{
    XoqMonitorCmdProgram p("/bin/sh", {"-c", "head -c 1200 /dev/zero | tr '\\0' x; echo"});
    QSignalSpy out(&p, &XoqMonitorCmdProgram::sigProgramOutput);
    QSignalSpy finished(&p, &XoqMonitorCmdProgram::sigFinished);
    p.start();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    QStringList lines = linesOf(out);
    // The pieces together must give 1200 characters and the newline, so nothing is lost or
    // repeated where one piece ends and the next begins.
    EXPECT_EQ(lines.join(QString()), QString(1200, 'x') + "\n");
    for (const QString &l : lines) {
        EXPECT_LE(l.size(), XoqMonitorCmdProgram::kLineBufferSize - 1);
    }
}

TEST(MonitorCmdProgram, SecondStartAndStop)
{
    XoqMonitorCmdProgram p("/bin/sleep", {"30"});
    QSignalSpy started(&p, &XoqMonitorCmdProgram::sigStarted);
    QSignalSpy finished(&p, &XoqMonitorCmdProgram::sigFinished);
    p.start();
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    // Captured only from here, so the warning can come from the second start() alone.
    MessageCapture log;
    p.start();
    EXPECT_TRUE(log.contains(QtWarningMsg, "Can't start monitoring. He is already started"));
    p.stop();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    // Still one: the refused start() launched no second child.
    EXPECT_EQ(started.count(), 1);
}

TEST(MonitorCmdProgram, MissingProgram)
{
    XoqMonitorCmdProgram p("/nonexistent/monitor", {});
    QSignalSpy error(&p, &XoqMonitorCmdProgram::sigStartError);
    QSignalSpy finished(&p, &XoqMonitorCmdProgram::sigFinished);
    MessageCapture log;
    p.start();
    // sigFinished comes even when the program could not be started, so waiting for it alone does
    // not hang.
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(error.count(), 1);
    EXPECT_TRUE(log.contains(QtCriticalMsg, "Monitoring process: FailedToStart"));
    EXPECT_FALSE(p.isActive());
}

} // namespace
