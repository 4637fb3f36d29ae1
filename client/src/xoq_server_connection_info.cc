/*
 * Holds the start time and traffic counters of a connection and turns the counters into speed
 * texts for display. Each setStatistic() call stamps the totals with a clock reading, feeds them
 * to one rate window per direction, and emits the totals together with both texts.
 * clearStatisticAndStartTime() must run between connections, so that the old readings do not enter
 * the next one's rates.
 */
#include "xoq_server_connection_info.h"
#include "xoq_number_text.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

qint64 steadyMilliseconds()
{
    // A monotonic timer, started by the first call: setting the system time does not distort the
    // measured intervals.
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed();
}

} // namespace

XoqServerConnectionInfo::XoqServerConnectionInfo(QObject *parent)
    : QObject(parent), m_clock(steadyMilliseconds)
{
}

QString XoqServerConnectionInfo::rateText(qint64 bytes, qint64 milliseconds)
{
    // A first reading spans no time, so this also keeps the division below from dividing by zero.
    if (bytes <= 0 || milliseconds <= 0) {
        return QStringLiteral("0 %1").arg(QCoreApplication::translate("Units", "bit/s"));
    }
    // Bytes per millisecond become bits per second: 250000 bytes in 2000 ms are 250000 * 8 * 1000
    // / 2000 = 1000000 bits, shown as 1.00 Mbit/s with a point as the decimal mark.
    const double bits = double(bytes) * 8.0 * 1000.0 / double(milliseconds);
    struct Unit {
        double size;
        const char *name;
    };
    // Must stay ordered from largest to smallest, because the first unit that fits is used.
    static const Unit units[] = {{1e9, QT_TRANSLATE_NOOP("Units", "Gbit/s")},
                                 {1e6, QT_TRANSLATE_NOOP("Units", "Mbit/s")},
                                 {1e3, QT_TRANSLATE_NOOP("Units", "kbit/s")}};
    for (const Unit &unit : units) {
        if (bits >= unit.size) {
            return QStringLiteral("%1 %2").arg(XoqNumberText::decimal(bits / unit.size, 2),
                                               QCoreApplication::translate("Units", unit.name));
        }
    }
    // Below 1000 bit/s the fraction is cut off: 1 byte in 3000 ms is 2.67 and shows as 2.
    return QStringLiteral("%1 %2")
        .arg(qint64(bits))
        .arg(QCoreApplication::translate("Units", "bit/s"));
}

void XoqServerConnectionInfo::setStartTime(QDateTime a_startTime)
{
    if (a_startTime == m_startTime) {
        return;
    }
    m_startTime = a_startTime;
    emit startTimeChanged(a_startTime);
}

// The counters are totals; the rates are what they grew by over the last few seconds of
// readings, over the time that really passed, however long the service took to send them.
void XoqServerConnectionInfo::setStatistic(qulonglong a_bytesReceived, qulonglong a_bytesSent,
                                           qulonglong a_packetsReceived, qulonglong a_packetsSent)
{
    const qint64 now = m_clock();
    // Both windows take the same reading of the clock, so the two speeds cover matching moments.
    m_downloadRate.add(now, a_bytesReceived);
    m_uploadRate.add(now, a_bytesSent);
    m_uploadSpeed = rateText(m_uploadRate.bytes(), m_uploadRate.milliseconds());
    m_downloadSpeed = rateText(m_downloadRate.bytes(), m_downloadRate.milliseconds());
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
    // Zero totals make both speed texts "0 bit/s" and tell listeners so through statisticSet. This
    // has to come before the windows are emptied, as it adds a reading of its own to each.
    setStatistic(0, 0, 0, 0);
    // The next connection's first update has no reading before it to measure against.
    m_downloadRate.clear();
    m_uploadRate.clear();
    emit statisticCleared();
}
