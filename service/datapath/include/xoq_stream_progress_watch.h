#ifndef XOQ_STREAM_PROGRESS_WATCH_H
#define XOQ_STREAM_PROGRESS_WATCH_H

#include <QtGlobal>

#include <cstdint>

// Tells a stream that carries nothing while bytes wait to go: the node acknowledged none of them
// for kStalledAfterMs. A path that lost its way, one way or both (a one-way blackhole, a hop that
// drops the larger packets), leaves the socket open, and the keep-alive would take up to twice
// its period to notice while the tunnel shows connected and carries nothing.
class XoqStreamProgressWatch {
  public:
    static constexpr qint64 kStalledAfterMs = 4000;
    // How often the stream is looked at.
    static constexpr int kSampleMs = 500;

    struct Sample {
        // Bytes wait to go: unsent, or sent and not acknowledged.
        bool waiting = false;
        // The bytes the node acknowledged so far on this connection.
        uint64_t acked = 0;
        qint64 nowMs = 0;
    };

    // A new connection: nothing seen of it yet.
    void reset();
    // True when the sample finds the stream stalled; it is reported once, and counted afresh
    // after.
    bool stalled(const Sample &sample);

    // The socket's own view (TCP_INFO) of what waits and what was acknowledged; false when the
    // kernel does not tell.
    static bool readSocket(int fd, bool unsentAbove, Sample *sample);

  private:
    bool m_seen = false;
    uint64_t m_acked = 0;
    // Since when bytes waited with nothing acknowledged; -1 while they do not.
    qint64 m_since = -1;
};

#endif
