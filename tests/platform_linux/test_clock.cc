// The program's clock, which the service's tests replace with one of their own: an alarm never
// rings before its time on the clock's own reading, a later setting replaces the one before, a
// negative time sets none, and the alarms of one clock ring each at its own time.
#include "xoq_clock.h"

#include "hang_bound.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

namespace {

TEST(SteadyClock, AnAlarmNeverRingsBeforeItsTime)
{
    XoqSteadyClock clock;
    const auto alarm = clock.makeAlarm("test");
    qint64 wokenAt = -1;
    QObject::connect(alarm.get(), &XoqAlarm::ring, [&] { wokenAt = clock.nowMs(); });
    const qint64 start = clock.nowMs();
    alarm->setIn(40);
    ASSERT_TRUE(waitUntil([&] { return wokenAt >= 0; }));
    EXPECT_GE(wokenAt - start, 40);
}

TEST(SteadyClock, ALaterSettingReplacesTheOneBefore)
{
    XoqSteadyClock clock;
    const auto alarm = clock.makeAlarm("test");
    QSignalSpy woken(alarm.get(), &XoqAlarm::ring);
    const qint64 start = clock.nowMs();
    alarm->setIn(10);
    alarm->setIn(60);
    ASSERT_TRUE(woken.wait(hangBoundMs()));
    EXPECT_GE(clock.nowMs() - start, 60);
    EXPECT_EQ(woken.count(), 1);
}

TEST(SteadyClock, ANegativeTimeSetsNone)
{
    XoqSteadyClock clock;
    const auto alarm = clock.makeAlarm("test");
    QSignalSpy woken(alarm.get(), &XoqAlarm::ring);
    alarm->setIn(10);
    alarm->setIn(-1);
    // A timer of the test's own, started after the alarm was put off and due well after it.
    bool marked = false;
    QTimer::singleShot(100, [&] { marked = true; });
    ASSERT_TRUE(waitUntil([&] { return marked; }));
    EXPECT_EQ(woken.count(), 0);
}

TEST(SteadyClock, AlarmsOfOneClockRingEachAtItsOwnTime)
{
    XoqSteadyClock clock;
    const auto later = clock.makeAlarm("later");
    const auto sooner = clock.makeAlarm("sooner");
    const qint64 start = clock.nowMs();
    qint64 laterAt = -1;
    qint64 soonerAt = -1;
    QObject::connect(later.get(), &XoqAlarm::ring, [&] { laterAt = clock.nowMs(); });
    QObject::connect(sooner.get(), &XoqAlarm::ring, [&] { soonerAt = clock.nowMs(); });
    later->setIn(60);
    sooner->setIn(20);
    ASSERT_TRUE(waitUntil([&] { return laterAt >= 0 && soonerAt >= 0; }));
    EXPECT_GE(soonerAt - start, 20);
    EXPECT_GE(laterAt - start, 60);
    EXPECT_LE(soonerAt, laterAt);
}

} // namespace
