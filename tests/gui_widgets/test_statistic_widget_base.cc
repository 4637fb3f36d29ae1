// The statistics clock: duration texts, the login time, the time connected, and when the clock
// runs.
#include "statistic_widget_base.h"
#include "hang_bound.h"
#include "let_run.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// Records what the clock pushes.
class RecordingStatistics : public StatisticWidgetBase {
  public:
    void setStatistic(quint64, quint64, quint64, quint64) override {}
    void setUploadSpeed(const QString &) override {}
    void setDownloadSpeed(const QString &) override {}
    void setLoginTime(const QString &text) override { m_loginTime = text; }
    void setTimeConnected(const QString &text) override
    {
        m_timeConnected = text;
        ++m_ticks;
    }

    QString m_loginTime;
    QString m_timeConnected;
    int m_ticks = 0;
};

TEST(StatisticWidgetBase, FormatsDurations)
{
    struct Case {
        quint64 seconds;
        const char *text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {3600, "01:00:00"},
        {86399, "23:59:59"},
        {86400, "1 00:00:00"},
        {90061, "1 01:01:01"},
        {10 * 86400 + 5, "10 00:00:05"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StatisticWidgetBase::formatDuration(c.seconds), c.text) << c.seconds;
    }
}

TEST(StatisticWidgetBase, LoginTimeAndTimeConnected)
{
    const QDate today = QDate::currentDate();
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        const char *what;
        QDateTime start;
        QString login;
        QString connected; // a prefix: the second may turn during the test
    };
    const Case cases[] = {
        {"no start", QDateTime(), "...", "..."},
        {"today", QDateTime(today, QTime(9, 5)), "09:05", ""},
        {"yesterday", QDateTime(today.addDays(-1), QTime(23, 7)),
         today.addDays(-1).toString("MM-dd-yy") + " 23:07", ""},
        {"a day and more ago", now.addSecs(-90061), "", "1 01:01:0"},
        // Connected all the same: a placeholder would read as not connected.
        {"this second", now, "", "00:00:0"},
        {"in the future", now.addSecs(3600), "", "00:00:00"},
    };
    for (const Case &c : cases) {
        RecordingStatistics statistics;
        statistics.setStartTime(c.start);
        statistics.updateTimes();
        if (!c.login.isEmpty()) {
            EXPECT_EQ(statistics.m_loginTime, c.login) << c.what;
        }
        EXPECT_TRUE(statistics.m_timeConnected.startsWith(c.connected))
            << c.what << ": " << statistics.m_timeConnected.toStdString();
    }
    // Exactly no time in the future, not a day count from a wrapped negative number.
    RecordingStatistics future;
    future.setStartTime(now.addSecs(3600));
    future.updateTimes();
    EXPECT_EQ(future.m_timeConnected, "00:00:00");
    EXPECT_EQ(future.secondsConnected(), 0);
}

TEST(StatisticWidgetBase, ClockRunsFromStartToClear)
{
    RecordingStatistics statistics;
    statistics.timer().setInterval(10);
    EXPECT_FALSE(statistics.timer().isActive());
    statistics.setStartTime(QDateTime::currentDateTime().addSecs(-59));
    EXPECT_TRUE(statistics.timer().isActive());
    EXPECT_EQ(statistics.m_ticks, 0); // nothing before the first tick
    EXPECT_TRUE(waitUntil([&] { return statistics.m_ticks > 0; }));
    EXPECT_TRUE(statistics.m_timeConnected.startsWith("00:0"));
    const QString shown = statistics.m_timeConnected;

    statistics.clearStartTime();
    EXPECT_FALSE(statistics.timer().isActive());
    EXPECT_TRUE(statistics.startTime().isNull());
    const int ticks = statistics.m_ticks;
    // Five of the stopped timer's intervals: a timer has no event in place of its tick.
    letRunFor(50);
    EXPECT_EQ(statistics.m_ticks, ticks);
    EXPECT_EQ(statistics.m_timeConnected, shown); // the text stays
}

} // namespace
