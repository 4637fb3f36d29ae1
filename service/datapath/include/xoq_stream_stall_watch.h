#ifndef XOQ_STREAM_STALL_WATCH_H
#define XOQ_STREAM_STALL_WATCH_H

#include <QtGlobal>

#include <cstdint>

#include "xoq_clock.h"

// Tells a stream that still brings frames but delivers none of them: every frame refused (not
// decrypted, not sound, taken for a copy) since the last one delivered. Keep-alive answers go on
// on such a stream, so nothing else would notice; one garbled sequence id the replay guard took
// is enough to make it. It is broken once both bounds are passed, so that a few odd frames
// between good ones, or one burst of copies, never count.
class XoqStreamStallWatch {
  public:
    // Refused frames in a row, and time since the first of them, before the stream is broken.
    static constexpr uint32_t kBrokenAfterFrames = 8;
    static constexpr qint64 kBrokenAfterMs = 2000;

    // On the program's steady clock, or on one a test gives that moves only when the test moves
    // it (and outlives the watch).
    explicit XoqStreamStallWatch(const XoqClock *clock = nullptr);
    XoqStreamStallWatch(const XoqStreamStallWatch &) = delete;
    XoqStreamStallWatch &operator=(const XoqStreamStallWatch &) = delete;

    // A frame reached a channel, or a new connection starts: nothing is refused in a row.
    void reset();
    // A frame was refused. True when that makes the stream broken; the count then starts
    // again, so a stream nobody acts on is reported again after as long.
    bool refused();

    uint32_t refusedInARow() const { return m_refused; }

  private:
    const XoqSteadyClock m_steady;
    const XoqClock *const m_clock; // not owned: m_steady or the test's
    uint32_t m_refused = 0;
    qint64 m_firstMs = 0; // when the first refusal of the run came
};

#endif
