#ifndef XOQ_POLICY_CLOCK_H
#define XOQ_POLICY_CLOCK_H
// The time the connection policy reads, and the one wake-up the service sets on it for
// the policy's next attempt or its stop's time-out. The program runs on the steady clock with a
// precise timer; the service's tests give it a clock that moves only when they move it.

#include <QObject>
#include <QTimer>
#include <QtGlobal>

class XoqPolicyClock : public QObject {
    Q_OBJECT
  public:
    // Milliseconds of a steady clock.
    virtual qint64 nowMs() const = 0;
    // wake() comes once, `ms` from now on this clock (0: as soon as the event loop turns); a
    // new call replaces the one before, and a negative `ms` sets none.
    virtual void wakeIn(qint64 ms) = 0;

  signals:
    void wake();
};

class XoqSteadyClock final : public XoqPolicyClock {
  public:
    XoqSteadyClock();
    qint64 nowMs() const override;
    // A precise timer: a coarse one may fire early, and the policy would only put it off again.
    void wakeIn(qint64 ms) override;

  private:
    QTimer m_timer;
};

#endif
