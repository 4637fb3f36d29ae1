#ifndef XOQ_SERVER_CONNECTION_INFO_H
#define XOQ_SERVER_CONNECTION_INFO_H

#include <QDateTime>
#include <QObject>

#include <functional>

#include "xoq_rate_window.h"
#include "xoq_server_info.h"

// What the windowed program shows of the current connection: start time, the service's four
// cumulative traffic counters, the rate of each direction over the last few seconds (in bits per
// second over the time that really passed between the readings) as two texts, and the server in
// use.
class XoqServerConnectionInfo : public QObject {
    Q_OBJECT
  public:
    // Milliseconds of a steady clock; tests step one of their own.
    using Clock = std::function<qint64()>;
    // How far back the shown rates reach.
    static constexpr qint64 kRateSpanMs = 3000;

    explicit XoqServerConnectionInfo(QObject *parent = nullptr);
    void setClock(Clock a_clock) { m_clock = std::move(a_clock); }

    void setServerInfo(const XoqServerInfo &server) { m_server = server; }

    QDateTime startTime() const { return m_startTime; }
    quint64 bytesReceived() const { return m_bytesReceived; }
    quint64 bytesSent() const { return m_bytesSent; }
    quint64 packetsReceived() const { return m_packetsReceived; }
    quint64 packetsSent() const { return m_packetsSent; }
    QString uploadSpeed() const { return m_uploadSpeed; }
    QString downloadSpeed() const { return m_downloadSpeed; }
    XoqServerInfo serverInfo() const { return m_server; }

    // The rate of `bytes` moved in `milliseconds`, in bits per second with the prefixes of 1000:
    // "0 bit/s" when nothing moved, no time passed or a counter went back; "n bit/s" below
    // 1000, then "x.xx kbit/s", "Mbit/s" and "Gbit/s".
    static QString rateText(qint64 bytes, qint64 milliseconds);

  signals:
    void startTimeChanged(QDateTime a_time);
    void statisticSet(qulonglong a_bytesReceived, qulonglong a_bytesSent,
                      qulonglong a_packetsReceived, qulonglong a_packetsSent, QString a_uploadSpeed,
                      QString a_downloadSpeed);
    // After the counters went to zero: the next ones are a new counting, not a rise from zero.
    void statisticCleared();

  public slots:
    void setStartTime(QDateTime a_startTime);
    void setStatistic(qulonglong a_bytesReceived, qulonglong a_bytesSent,
                      qulonglong a_packetsReceived, qulonglong a_packetsSent);
    void clearStatisticAndStartTime();

  private:
    QDateTime m_startTime;
    quint64 m_bytesReceived = 0;
    quint64 m_bytesSent = 0;
    quint64 m_packetsReceived = 0;
    quint64 m_packetsSent = 0;
    QString m_uploadSpeed = rateText(0, 0);
    QString m_downloadSpeed = rateText(0, 0);
    Clock m_clock;
    XoqRateWindow m_downloadRate{kRateSpanMs};
    XoqRateWindow m_uploadRate{kRateSpanMs};
    XoqServerInfo m_server;
};

#endif
