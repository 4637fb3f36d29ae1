// Connection statistics: rate texts and the signals of the counters and start time; the
// entry log of named states.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStateMachine>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "hang_bound.h"
#include "message_capture.h"
#include "xoq_server_connection_info.h"
#include "xoq_state.h"

namespace {

// Worked by hand: bits per second = bytes x 8 x 1000 / milliseconds, prefixes of 1000.
TEST(ConnectionInfo, RateTexts)
{
    const struct {
        qint64 bytes;
        qint64 milliseconds;
        const char *text;
    } cases[] = {
        {-1, 1000, "0 bit/s"}, // a counter that went back
        {0, 1000, "0 bit/s"},
        {100, 0, "0 bit/s"}, // no time has passed
        {6, 1000, "48 bit/s"},
        {124, 1000, "992 bit/s"},
        {125, 1000, "1.00 kbit/s"},
        {48, 500, "768 bit/s"},
        {290000, 1000, "2.32 Mbit/s"}, // the traffic that once read "283.20 Kbps"
        {290000, 3000, "773.33 kbit/s"},
        {125000000, 1000, "1.00 Gbit/s"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(XoqServerConnectionInfo::rateText(c.bytes, c.milliseconds), c.text)
            << c.bytes << " in " << c.milliseconds;
    }
}

// The service reports about twice a second, but not on the dot: each rate is measured over the
// time that really passed between the readings it covers.
TEST(ConnectionInfo, RatesOverTheRealIntervalWithASteppedClock)
{
    XoqServerConnectionInfo info;
    qint64 now = 10000;
    info.setClock([&now] { return now; });
    QSignalSpy stats(&info, &XoqServerConnectionInfo::statisticSet);

    info.setStatistic(512, 0, 3, 0);
    ASSERT_EQ(stats.count(), 1);
    EXPECT_EQ(stats[0][0].toULongLong(), 512u);
    EXPECT_EQ(stats[0][5].toString(), "0 bit/s") << "the first report has no interval";

    now += 500;
    info.setStatistic(512 + 145000, 2500, 4, 2);
    EXPECT_EQ(info.downloadSpeed(), "2.32 Mbit/s") << "145000 bytes in 0.5 s";
    EXPECT_EQ(info.uploadSpeed(), "40.00 kbit/s") << "2500 bytes in 0.5 s";
    EXPECT_EQ(info.packetsSent(), 2u);

    now += 2000;
    info.setStatistic(512 + 145000 + 145000, 2500, 5, 2);
    EXPECT_EQ(info.downloadSpeed(), "928.00 kbit/s") << "a late report: 290000 bytes in 2.5 s";
    EXPECT_EQ(info.uploadSpeed(), "8.00 kbit/s") << "2500 bytes in 2.5 s";

    now += 500;
    info.setStatistic(100, 2500, 6, 2);
    EXPECT_EQ(info.downloadSpeed(), "0 bit/s") << "a total that drops";
}

// The shown rate in Mbit/s, read back from its text.
double megabits(const QString &a_text)
{
    const QStringList parts = a_text.split(' ');
    const double value = parts.value(0).toDouble();
    const QString unit = parts.value(1);
    return unit == "Gbit/s"   ? value * 1000
           : unit == "kbit/s" ? value / 1000
           : unit == "bit/s"  ? value / 1e6
                              : value;
}

// A steady 8 Mbit/s download read twice a second, a little early or late, where each reading
// misses up to 160 kB still in flight: one interval alone reads from -29 % to +33 % of the flow.
// The shown rate covers the last few seconds and stays within 6 % of it.
TEST(ConnectionInfo, ASteadyFlowReadsSteadyAlthoughEachReadingCatchesMoreOrLess)
{
    XoqServerConnectionInfo info;
    qint64 now = 0;
    info.setClock([&now] { return now; });
    const qint64 bytesPerSecond = 1000000; // 8 Mbit/s
    const qint64 inFlight[] = {0, 70000, 160000, 0, 140000, 20000, 90000};
    const qint64 steps[] = {480, 520, 500, 510, 490};
    double lowest = 1e9;
    double highest = 0;
    qint64 previousTotal = 0;
    qint64 previousTime = 0;
    for (int i = 0; i < 40; ++i) {
        now += steps[i % 5];
        const qint64 total = bytesPerSecond * now / 1000 - inFlight[i % 7];
        info.setStatistic(quint64(total), 0, quint64(i), 0);
        const double single = double(total - previousTotal) * 8 / 1000 / double(now - previousTime);
        previousTotal = total;
        previousTime = now;
        if (now < XoqServerConnectionInfo::kRateSpanMs + 500) {
            continue;
        }
        lowest = qMin(lowest, single);
        highest = qMax(highest, single);
        const double shown = megabits(info.downloadSpeed());
        EXPECT_NEAR(shown, 8.0, 8.0 * 0.06) << "at " << now << " ms";
    }
    // The fixture swings as a single reading did.
    EXPECT_LT(lowest, 8.0 * 0.87);
    EXPECT_GT(highest, 8.0 * 1.3);
}

// A flow that stops shows as stopped once the span has passed, and as falling before.
TEST(ConnectionInfo, AStoppedFlowReadsZeroWithinTheSpan)
{
    XoqServerConnectionInfo info;
    qint64 now = 0;
    info.setClock([&now] { return now; });
    quint64 total = 0;
    for (int i = 0; i < 12; ++i) {
        now += 500;
        total += 500000;
        info.setStatistic(total, 0, 0, 0);
    }
    EXPECT_NEAR(megabits(info.downloadSpeed()), 8.0, 0.01);
    now += 1000;
    info.setStatistic(total, 0, 0, 0);
    const double falling = megabits(info.downloadSpeed());
    EXPECT_GT(falling, 0.5);
    EXPECT_LT(falling, 7.0);
    now += XoqServerConnectionInfo::kRateSpanMs;
    info.setStatistic(total, 0, 0, 0);
    EXPECT_EQ(info.downloadSpeed(), "0 bit/s");
}

TEST(ConnectionInfo, ANewConnectionStartsWithoutARate)
{
    XoqServerConnectionInfo info;
    qint64 now = 0;
    info.setClock([&now] { return now; });
    info.setStatistic(1000, 1000, 1, 1);
    now += 500;
    info.clearStatisticAndStartTime();
    now += 60000;
    // The next connection's first report counts from its own start, not from the clearing.
    info.setStatistic(90000, 0, 9, 0);
    EXPECT_EQ(info.downloadSpeed(), "0 bit/s");
    now += 1000;
    info.setStatistic(90125, 0, 10, 0);
    EXPECT_EQ(info.downloadSpeed(), "1.00 kbit/s");
}

TEST(ConnectionInfo, StartTimeAndClearing)
{
    XoqServerConnectionInfo info;
    QSignalSpy started(&info, &XoqServerConnectionInfo::startTimeChanged);
    QSignalSpy stats(&info, &XoqServerConnectionInfo::statisticSet);
    const QDateTime t = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

    info.setStartTime(t);
    info.setStartTime(t);
    EXPECT_EQ(started.count(), 1);

    info.setStatistic(10, 10, 1, 1);
    // The zeroes first, then the word that they were the window's own: a chart that took the
    // zeroes after it as its baseline would draw the next reading as a spike.
    QStringList order;
    QObject::connect(&info, &XoqServerConnectionInfo::statisticSet, &info,
                     [&order] { order << "zeroes"; });
    QObject::connect(&info, &XoqServerConnectionInfo::statisticCleared, &info,
                     [&order] { order << "cleared"; });
    info.clearStatisticAndStartTime();
    EXPECT_EQ(order, (QStringList{"zeroes", "cleared"}));
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(info.uploadSpeed(), "0 bit/s");
    info.clearStatisticAndStartTime();
    EXPECT_EQ(started.count(), 2) << "no time to clear the second time";
    EXPECT_EQ(stats.count(), 3);
    EXPECT_EQ(info.uploadSpeed(), "0 bit/s");
    EXPECT_EQ(info.downloadSpeed(), "0 bit/s");
}

TEST(NamedState, EntryIsLoggedAtTheFlagsLevel)
{
    QStateMachine machine;
    QTimer toFailed, toNormal;
    toFailed.setSingleShot(true);
    toNormal.setSingleShot(true);
    auto *normal = new XoqState("_connecting", &machine);
    auto *failed = new XoqState("_networkErr", &machine, true);
    normal->addTransition(&toFailed, &QTimer::timeout, failed);
    failed->addTransition(&toNormal, &QTimer::timeout, normal);
    machine.setInitialState(normal);

    MessageCapture log;
    machine.start();
    ASSERT_TRUE(waitUntil([&] { return log.count("Entered in state") == 1; }));
    toFailed.start(0);
    ASSERT_TRUE(waitUntil([&] { return log.count("Entered in state") == 2; }));
    toNormal.start(0);
    ASSERT_TRUE(waitUntil([&] { return log.count("Entered in state") == 3; }));
    machine.stop();
    EXPECT_EQ(log.count("Entered in state \"_connecting\""), 2) << "each entry is a line";
    EXPECT_TRUE(log.contains(QtInfoMsg, "Entered in state \"_connecting\""));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Entered in state \"_networkErr\""));
    EXPECT_FALSE(log.contains(QtWarningMsg, "\"_connecting\""));
}

} // namespace
