#include "xoq_cmd_refusal_log.h"

#include <QDebug>

XoqCmdRefusalLog::XoqCmdRefusalLog(int lineIntervalMs, QObject *parent) : QObject(parent)
{
    m_interval.setSingleShot(true);
    m_interval.setInterval(lineIntervalMs);
    // A coarse timer may fire early, and two lines would come less than the interval apart.
    m_interval.setTimerType(Qt::PreciseTimer);
    connect(&m_interval, &QTimer::timeout, this, &XoqCmdRefusalLog::onIntervalOver);
}

void XoqCmdRefusalLog::note(const QString &reason)
{
    if (m_interval.isActive()) {
        m_unlogged++;
        m_lastReason = reason;
        return;
    }
    writeLine(reason, 0);
}

void XoqCmdRefusalLog::writeLine(const QString &reason, qint64 more)
{
    if (more == 0) {
        qWarning().noquote() << "Command connection refused:" << reason;
    } else {
        qWarning().noquote() << "Command connection refused:" << reason << "(and" << more
                             << "more since the last such line)";
    }
    m_interval.start();
}

void XoqCmdRefusalLog::onIntervalOver()
{
    if (m_unlogged == 0) {
        // A quiet interval: the next refusal is logged at once.
        return;
    }
    const qint64 more = m_unlogged - 1;
    m_unlogged = 0;
    writeLine(m_lastReason, more);
}
