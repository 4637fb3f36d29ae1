#ifndef XOQ_STATISTIC_WIDGET_BASE_H
#define XOQ_STATISTIC_WIDGET_BASE_H

// What every presentation of the connection statistics shares: the connection's start time and
// a one-second clock that refreshes the login time and the time connected. The owner pushes the
// other figures through the setters; a second base next to a widget class.

#include <QDateTime>
#include <QString>
#include <QTimer>

class StatisticWidgetBase {
  public:
    StatisticWidgetBase();
    virtual ~StatisticWidgetBase();

    virtual void setStatistic(quint64 bytesReceived, quint64 bytesSent, quint64 packetsReceived,
                              quint64 packetsSent) = 0;
    virtual void setUploadSpeed(const QString &text) = 0;
    virtual void setDownloadSpeed(const QString &text) = 0;
    virtual void setLoginTime(const QString &text) = 0;
    virtual void setTimeConnected(const QString &text) = 0;

    // Stores the start and (re)starts the clock; the texts follow at its first tick.
    void setStartTime(const QDateTime &time);
    // Stops the clock; the texts keep what they show.
    void clearStartTime();
    void updateTimes();
    qint64 secondsConnected() const;

    QDateTime startTime() const { return m_startTime; }
    QTimer &timer() { return m_timer; }

    // "d hh:mm:ss" from one day on, else "hh:mm:ss".
    static QString formatDuration(quint64 seconds);
    // Whole seconds from start to now; 0 for a null start and for one in the future (a clock set
    // back).
    static qint64 secondsSince(const QDateTime &start);
    // The time-connected text: the placeholder without a start only, since a connection that
    // began this second (or by a clock set back, in the future) is connected all the same.
    static QString durationText(const QDateTime &start, const QString &placeholder);

  private:
    QDateTime m_startTime;
    QString m_emptyText = "...";
    QTimer m_timer;
};

#endif
