#ifndef XOQ_TESTS_STEPPED_CLOCK_H
#define XOQ_TESTS_STEPPED_CLOCK_H

#include <QMetaObject>
#include <QTimer>

#include <limits>

#include "xoq_policy_clock.h"

namespace svctest {

// The connection policy's clock, moved by the test alone: its pauses pass at once, and
// the clock tells how long they were. A wake-up the service sets for now comes as the event loop
// turns, one for later once the clock is moved to it; after run() the clock moves there by itself
// once the wake-up has stood for a few milliseconds, so that what the service had queued with it
// comes first, as it would within the pause.
class SteppedClock : public XoqPolicyClock {
  public:
    SteppedClock()
    {
        m_hand.setInterval(5);
        QObject::connect(&m_hand, &QTimer::timeout, this, [this] {
            if (m_dueMs == m_handSawMs) {
                toNextWake();
            }
            m_handSawMs = m_dueMs;
        });
    }
    qint64 nowMs() const override { return m_now; }
    void wakeIn(qint64 ms) override
    {
        m_dueMs = ms < 0 ? -1 : m_now + ms;
        if (ms == 0) {
            wakeSoon();
        }
    }
    // The time of the wake-up set, -1 when none is.
    qint64 dueMs() const { return m_dueMs; }
    void advance(qint64 ms)
    {
        m_now += ms;
        if (m_dueMs >= 0 && m_dueMs <= m_now) {
            wakeSoon();
        }
    }
    // Moves the clock on to the wake-up set, when there is one after now and at most at `untilMs`.
    bool toNextWake(qint64 untilMs = std::numeric_limits<qint64>::max())
    {
        if (m_dueMs <= m_now || m_dueMs > untilMs) {
            return false;
        }
        advance(m_dueMs - m_now);
        return true;
    }
    void run()
    {
        m_handSawMs = -1;
        m_hand.start();
    }

  private:
    void wakeSoon()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A later call may have put the wake-up off or taken it already.
                if (m_dueMs >= 0 && m_dueMs <= m_now) {
                    m_dueMs = -1;
                    emit wake();
                }
            },
            Qt::QueuedConnection);
    }

    QTimer m_hand;
    qint64 m_handSawMs = -1;
    qint64 m_now = 1000000;
    qint64 m_dueMs = -1;
};

} // namespace svctest

#endif
