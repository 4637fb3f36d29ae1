#ifndef XOQ_RATE_WINDOW_H
#define XOQ_RATE_WINDOW_H
// The rate of a cumulative counter over the last few seconds. The service reads its counters
// about twice a second, and what one reading catches depends on when the packets happened to be
// counted: the rate of a single interval swings by a third around a steady flow. Over a few
// seconds those swings cancel, and a change of the flow still shows within that time.

#include <QtGlobal>

#include <deque>

class XoqRateWindow {
  public:
    explicit XoqRateWindow(qint64 spanMs) : m_spanMs(spanMs) {}

    // A reading of the counter at a steady clock's time. A counter that went back is a new one:
    // the rate starts again from it.
    void add(qint64 timeMs, quint64 total);
    void clear() { m_samples.clear(); }

    // Bytes and milliseconds between the oldest reading of the span (or the first one, while
    // fewer have come) and the newest; both zero before two readings.
    qint64 bytes() const;
    qint64 milliseconds() const;

  private:
    struct Sample {
        qint64 timeMs;
        quint64 total;
    };

    qint64 m_spanMs;
    std::deque<Sample> m_samples;
};

#endif
