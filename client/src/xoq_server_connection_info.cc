#include "xoq_server_connection_info.h"

XoqServerConnectionInfo::XoqServerConnectionInfo(QObject *parent) : QObject(parent) {}

QString XoqServerConnectionInfo::speedText(qint64 difference)
{
    if (difference < 0) {
        return QStringLiteral("0 %1").arg("bps");
    }
    const double d = double(difference);
    if (d < 1048576.0) {
        return QStringLiteral("%1 %2").arg(QString::number(d / 1024.0, 'f', 2), "Kbps");
    }
    return QStringLiteral("%1 %2").arg(QString::number(d / 1048576.0, 'f', 2), "Mbps");
}

void XoqServerConnectionInfo::setStartTime(QDateTime a_startTime)
{
    if (a_startTime == m_startTime) {
        return;
    }
    m_startTime = a_startTime;
    emit startTimeChanged(a_startTime);
}

// The counters are totals; the speed texts are the differences to the previous totals.
void XoqServerConnectionInfo::setStatistic(qulonglong a_bytesReceived, qulonglong a_bytesSent,
                                           qulonglong a_packetsReceived, qulonglong a_packetsSent)
{
    m_uploadSpeed = speedText(qint64(a_bytesSent - m_bytesSent));
    m_downloadSpeed = speedText(qint64(a_bytesReceived - m_bytesReceived));
    m_bytesReceived = a_bytesReceived;
    m_bytesSent = a_bytesSent;
    m_packetsReceived = a_packetsReceived;
    m_packetsSent = a_packetsSent;
    emit statisticSet(a_bytesReceived, a_bytesSent, a_packetsReceived, a_packetsSent, m_uploadSpeed,
                      m_downloadSpeed);
}

void XoqServerConnectionInfo::clearStatisticAndStartTime()
{
    setStartTime(QDateTime());
    setStatistic(0, 0, 0, 0);
}
