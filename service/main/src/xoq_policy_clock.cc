/*
 * A monotonic clock with one single-shot timer that raises wake, so a change of the system time
 * moves no due time.
 */
#include "xoq_policy_clock.h"

#include <chrono>
#include <climits>

XoqSteadyClock::XoqSteadyClock()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &XoqPolicyClock::wake);
}

qint64 XoqSteadyClock::nowMs() const
{
    using namespace std::chrono;
    return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void XoqSteadyClock::wakeIn(qint64 ms)
{
    // A negative wait means nothing is due.
    if (ms < 0) {
        m_timer.stop();
    } else {
        m_timer.start(int(qMin<qint64>(ms, INT_MAX)));
    }
}
