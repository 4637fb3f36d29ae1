#ifndef XOQ_SERVER_CONNECTION_INFO_H
#define XOQ_SERVER_CONNECTION_INFO_H

#include <QDateTime>
#include <QObject>

#include "xoq_server_info.h"

// What the windowed program shows of the current connection: start time, the service's four
// cumulative traffic counters, the traffic since the previous update as two texts, and the
// server in use.
class XoqServerConnectionInfo : public QObject {
    Q_OBJECT
  public:
    explicit XoqServerConnectionInfo(QObject *parent = nullptr);

    void setServerInfo(const XoqServerInfo &server) { m_server = server; }

    QDateTime startTime() const { return m_startTime; }
    quint64 bytesReceived() const { return m_bytesReceived; }
    quint64 bytesSent() const { return m_bytesSent; }
    quint64 packetsReceived() const { return m_packetsReceived; }
    quint64 packetsSent() const { return m_packetsSent; }
    QString uploadSpeed() const { return m_uploadSpeed; }
    QString downloadSpeed() const { return m_downloadSpeed; }
    XoqServerInfo serverInfo() const { return m_server; }

    // "0 bps" below 0, "x.xx Kbps" below 1 MiB, "x.xx Mbps" from there on.
    static QString speedText(qint64 difference);

  signals:
    void startTimeChanged(QDateTime a_time);
    void statisticSet(qulonglong a_bytesReceived, qulonglong a_bytesSent,
                      qulonglong a_packetsReceived, qulonglong a_packetsSent, QString a_uploadSpeed,
                      QString a_downloadSpeed);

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
    QString m_uploadSpeed = QStringLiteral("0 bps");
    QString m_downloadSpeed = QStringLiteral("0 bps");
    XoqServerInfo m_server;
};

#endif
