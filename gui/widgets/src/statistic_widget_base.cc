/*
 * Keeps a connection's start time and once a second turns it into a login text and a running
 * duration. A null start time means not connected and shows m_emptyText instead.
 */
#include "statistic_widget_base.h"

#include <QDate>
#include <QTime>
#include <algorithm>

StatisticWidgetBase::StatisticWidgetBase()
{
    m_timer.setInterval(1000);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { updateTimes(); });
}

StatisticWidgetBase::~StatisticWidgetBase() = default;

// The first tick comes a second later; call updateTimes() to refresh the texts at once.
void StatisticWidgetBase::setStartTime(const QDateTime &time)
{
    m_startTime = time;
    m_timer.start();
}

// With the timer stopped the old texts stay until updateTimes() is called.
void StatisticWidgetBase::clearStartTime()
{
    m_startTime = QDateTime();
    m_timer.stop();
}

void StatisticWidgetBase::updateTimes()
{
    QString login = m_emptyText;
    if (!m_startTime.isNull()) {
        // The date is added only when the connection began on another day.
        const bool today = m_startTime.date() == QDate::currentDate();
        login = m_startTime.toString(today ? "hh:mm" : "MM-dd-yy hh:mm");
    }
    setLoginTime(login);
    setTimeConnected(durationText(m_startTime, m_emptyText));
}

qint64 StatisticWidgetBase::secondsConnected() const
{
    return secondsSince(m_startTime);
}

// 90061 seconds give "1 01:01:01" and 3661 give "01:01:01". The remainder is below 86400, so it
// fits an int and does not wrap QTime past midnight.
QString StatisticWidgetBase::formatDuration(quint64 seconds)
{
    const quint64 days = seconds / 86400;
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds - days * 86400));
    if (days > 0) {
        return QString::asprintf("%llu %02d:%02d:%02d", static_cast<unsigned long long>(days),
                                 time.hour(), time.minute(), time.second());
    }
    return QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
}

qint64 StatisticWidgetBase::secondsSince(const QDateTime &start)
{
    if (start.isNull()) {
        return 0;
    }
    // A start in the future, as after the clock was set back, counts as 0; durationText() relies
    // on this for its cast to unsigned.
    return std::max<qint64>(start.secsTo(QDateTime::currentDateTime()), 0);
}

QString StatisticWidgetBase::durationText(const QDateTime &start, const QString &placeholder)
{
    return start.isNull() ? placeholder : formatDuration(static_cast<quint64>(secondsSince(start)));
}
