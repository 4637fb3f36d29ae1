// Connection statistics: speed texts and the signals of the counters and start time; the
// entry log of named states.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStateMachine>
#include <QTest>
#include <QTimer>

#include "message_capture.h"
#include "xoq_server_connection_info.h"
#include "xoq_state.h"

namespace {

TEST(ConnectionInfo, SpeedTexts)
{
    const struct {
        qint64 difference;
        const char *text;
    } cases[] = {
        {-1, "0 bps"},          {0, "0.00 Kbps"},
        {512, "0.50 Kbps"},     {1048575, "1024.00 Kbps"},
        {1048576, "1.00 Mbps"}, {5 * 1048576 + 5243, "5.01 Mbps"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(XoqServerConnectionInfo::speedText(c.difference), c.text) << c.difference;
    }
}

TEST(ConnectionInfo, UpdatesSignalTotalsAndDifferences)
{
    XoqServerConnectionInfo info;
    QSignalSpy stats(&info, &XoqServerConnectionInfo::statisticSet);

    info.setStatistic(512, 0, 3, 0);
    ASSERT_EQ(stats.count(), 1);
    EXPECT_EQ(stats[0][0].toULongLong(), 512u);
    EXPECT_EQ(stats[0][4].toString(), "0.00 Kbps") << "upload";
    EXPECT_EQ(stats[0][5].toString(), "0.50 Kbps") << "download";

    info.setStatistic(100, 2048, 4, 2);
    EXPECT_EQ(info.downloadSpeed(), "0 bps") << "a total that drops";
    EXPECT_EQ(info.uploadSpeed(), "2.00 Kbps");
    EXPECT_EQ(info.packetsSent(), 2u);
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
    info.clearStatisticAndStartTime();
    EXPECT_EQ(started.count(), 2);
    EXPECT_EQ(info.uploadSpeed(), "0 bps");
    info.clearStatisticAndStartTime();
    EXPECT_EQ(started.count(), 2) << "no time to clear the second time";
    EXPECT_EQ(stats.count(), 3);
    EXPECT_EQ(info.uploadSpeed(), "0.00 Kbps");
    EXPECT_EQ(info.downloadSpeed(), "0.00 Kbps");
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("Entered in state") == 1; }));
    toFailed.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("Entered in state") == 2; }));
    toNormal.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("Entered in state") == 3; }));
    machine.stop();
    EXPECT_EQ(log.count("Entered in state \"_connecting\""), 2) << "each entry is a line";
    EXPECT_TRUE(log.contains(QtInfoMsg, "Entered in state \"_connecting\""));
    EXPECT_TRUE(log.contains(QtWarningMsg, "Entered in state \"_networkErr\""));
    EXPECT_FALSE(log.contains(QtWarningMsg, "\"_connecting\""));
}

} // namespace
