#ifndef XOQ_CLOCK_H
#define XOQ_CLOCK_H
// The service's time: milliseconds of a steady clock, and the alarms its pauses and time-outs
// are set on. The program runs on the steady clock with precise timers; the service's tests give
// it a clock that moves only when they move it, so that a pause passes at once and the clock
// tells how long it was.

#include <QObject>
#include <QtGlobal>

#include <memory>

class XoqAlarm : public QObject {
    Q_OBJECT
  public:
    // ring() comes once, `ms` from now on the alarm's clock (0: as soon as the event loop
    // turns); a new call replaces the one before, and a negative `ms` sets none.
    virtual void setIn(qint64 ms) = 0;
    void stop() { setIn(-1); }

  signals:
    void ring();
};

class XoqClock {
  public:
    virtual ~XoqClock();
    virtual qint64 nowMs() const = 0;
    // A new alarm on this clock, which outlives it; named for what it times.
    virtual std::unique_ptr<XoqAlarm> makeAlarm(const char *name) = 0;
};

class XoqSteadyClock final : public XoqClock {
  public:
    qint64 nowMs() const override;
    // On a precise timer: a coarse one may ring early, and whoever set it would only set it
    // again.
    std::unique_ptr<XoqAlarm> makeAlarm(const char *name) override;
};

#endif
