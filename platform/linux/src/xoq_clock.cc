/*
 * Implements the steady clock and its alarms, each alarm being a precise single-shot QTimer whose
 * timeout is passed on as ring().
 */
#include "xoq_clock.h"

#include <QTimer>

#include <chrono>
#include <climits>

namespace {

class SteadyAlarm final : public XoqAlarm {
  public:
    SteadyAlarm()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &XoqAlarm::ring);
    }
    void setIn(qint64 ms) override
    {
        if (ms < 0) {
            m_timer.stop();
        } else {
            // QTimer takes an int, so a longer wait is cut to INT_MAX ms instead of wrapping;
            // start also replaces a wait already running.
            m_timer.start(int(qMin<qint64>(ms, INT_MAX)));
        }
    }

  private:
    QTimer m_timer;
};

} // namespace

XoqClock::~XoqClock() = default;

qint64 XoqSteadyClock::nowMs() const
{
    using namespace std::chrono;
    return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::unique_ptr<XoqAlarm> XoqSteadyClock::makeAlarm(const char *)
{
    return std::make_unique<SteadyAlarm>();
}
