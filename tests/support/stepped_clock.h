#ifndef XOQ_TESTS_STEPPED_CLOCK_H
#define XOQ_TESTS_STEPPED_CLOCK_H

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "xoq_clock.h"

// A clock moved by the test alone: the pauses of what runs on it pass at once, and the clock
// tells how long they were. An alarm set for now rings as the event loop turns, one for later
// once the clock is moved to it; after run() the clock moves to the next alarm by itself once
// that alarm has stood for a few milliseconds, so that what was queued with it comes first, as
// it would within the pause.
//
// Two kinds of alarm are left out of the clock's moves, neither moved to nor rung on its way
// past: those that wait for something from outside the process (a node's answer), which a
// clock that runs ahead would not wait for. An alarm of a name set to run in real time rings
// after its time has passed on the steady clock, as in the program; one of a name the test
// takes over rings only when the test rings it.
class SteppedClock : public XoqClock {
  public:
    SteppedClock()
    {
        m_hand.setInterval(5);
        QObject::connect(&m_hand, &QTimer::timeout, &m_hand, [this] {
            if (dueMs() == m_handSawMs) {
                toNextWake();
            }
            m_handSawMs = dueMs();
        });
    }
    ~SteppedClock() override
    {
        for (Alarm *alarm : m_alarms) {
            alarm->m_clock = nullptr;
        }
    }

    qint64 nowMs() const override { return m_now; }
    std::unique_ptr<XoqAlarm> makeAlarm(const char *name) override
    {
        auto alarm = std::make_unique<Alarm>(this, QString::fromLatin1(name));
        m_alarms.push_back(alarm.get());
        return alarm;
    }

    // Alarms of this name ring after their time on the steady clock.
    void runInRealTime(const QString &name) { m_modes[name] = Mode::RealTime; }
    // Alarms of this name ring only by ring(), from now on.
    void takeOver(const QString &name)
    {
        m_modes[name] = Mode::Test;
        for (Alarm *alarm : m_alarms) {
            if (alarm->m_name == name) {
                alarm->m_timer.stop();
            }
        }
    }
    // The time of the earliest alarm set that is not held, -1 when none is.
    qint64 dueMs() const
    {
        qint64 due = -1;
        for (const Alarm *alarm : m_alarms) {
            if (alarm->m_due >= 0 && !held(alarm) && (due < 0 || alarm->m_due < due)) {
                due = alarm->m_due;
            }
        }
        return due;
    }
    // The time the alarm of this name is set for, -1 when it is not set.
    qint64 dueMs(const QString &name) const
    {
        const Alarm *alarm = named(name);
        return alarm ? alarm->m_due : -1;
    }
    // Moves the clock on to the alarm of this name, when it is later, and rings it; false when it
    // is not set.
    bool ring(const QString &name)
    {
        Alarm *alarm = named(name);
        if (alarm == nullptr || alarm->m_due < 0) {
            return false;
        }
        m_now = std::max(m_now, alarm->m_due);
        ringSoon(alarm);
        return true;
    }

    void advance(qint64 ms)
    {
        m_now += ms;
        std::vector<Alarm *> due;
        for (Alarm *alarm : m_alarms) {
            if (alarm->m_due >= 0 && alarm->m_due <= m_now && !held(alarm)) {
                due.push_back(alarm);
            }
        }
        std::stable_sort(due.begin(), due.end(),
                         [](const Alarm *a, const Alarm *b) { return a->m_due < b->m_due; });
        for (Alarm *alarm : due) {
            ringSoon(alarm);
        }
    }
    // Moves the clock on to the next alarm, when there is one after now and at most at `untilMs`.
    bool toNextWake(qint64 untilMs = std::numeric_limits<qint64>::max())
    {
        const qint64 due = dueMs();
        if (due <= m_now || due > untilMs) {
            return false;
        }
        advance(due - m_now);
        return true;
    }
    void run()
    {
        m_handSawMs = -1;
        m_hand.start();
    }

  private:
    class Alarm : public XoqAlarm {
      public:
        Alarm(SteppedClock *clock, QString name) : m_clock(clock), m_name(std::move(name))
        {
            m_timer.setSingleShot(true);
            m_timer.setTimerType(Qt::PreciseTimer);
            connect(&m_timer, &QTimer::timeout, this, [this] {
                m_due = -1;
                emit ring();
            });
        }
        ~Alarm() override
        {
            if (m_clock != nullptr) {
                auto &all = m_clock->m_alarms;
                all.erase(std::remove(all.begin(), all.end(), this), all.end());
            }
        }
        void setIn(qint64 ms) override
        {
            m_timer.stop();
            m_due = ms < 0 || m_clock == nullptr ? -1 : m_clock->m_now + ms;
            if (m_due < 0) {
                return;
            }
            const Mode mode = m_clock->modeOf(this);
            if (mode == Mode::RealTime) {
                m_timer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
            } else if (mode == Mode::Stepped && ms == 0) {
                m_clock->ringSoon(this);
            }
        }

      private:
        friend class SteppedClock;

        SteppedClock *m_clock; // not owned: the clock that made it, while it lives
        const QString m_name;
        qint64 m_due = -1;
        // Runs for an alarm in real time only.
        QTimer m_timer;
    };

    enum class Mode { Stepped, RealTime, Test };

    Mode modeOf(const Alarm *alarm) const { return m_modes.value(alarm->m_name, Mode::Stepped); }
    bool held(const Alarm *alarm) const { return modeOf(alarm) != Mode::Stepped; }
    Alarm *named(const QString &name) const
    {
        for (Alarm *alarm : m_alarms) {
            if (alarm->m_name == name) {
                return alarm;
            }
        }
        return nullptr;
    }
    void ringSoon(Alarm *alarm)
    {
        QMetaObject::invokeMethod(
            alarm,
            [alarm] {
                // A later call may have put the alarm off or rung it already.
                const SteppedClock *clock = alarm->m_clock;
                if (clock != nullptr && alarm->m_due >= 0 && alarm->m_due <= clock->m_now) {
                    alarm->m_due = -1;
                    emit alarm->ring();
                }
            },
            Qt::QueuedConnection);
    }

    QTimer m_hand;
    qint64 m_handSawMs = -1;
    qint64 m_now = 1000000;
    std::vector<Alarm *> m_alarms; // not owned: those alive that it made
    QHash<QString, Mode> m_modes;
};

#endif
