#ifndef XOQ_STREAM_SEQ_GUARD_H
#define XOQ_STREAM_SEQ_GUARD_H

#include <QElapsedTimer>

#include <cstdint>

// Keeps a node's frames from being taken twice: the node numbers its packets upwards from 0 on
// every connection, so a packet whose sequence id is not ahead of the last one taken on this
// connection is a copy (a relay on the path can repeat frames it cannot read). Refused frames
// are counted and logged once per burst, so that a flood of them cannot flood the log.
//
// Only the low 32 bits of an id count, compared as serial numbers modulo 2^32: counters are 32
// bits wide on both ends and wrap, and a 64-bit comparison would take every id after a wrap for
// a copy. An id is new only when it is ahead of the last one by at most kMostAhead. The ids
// travel in the first cipher block, which a relay that knows no key can change bit by bit
// through the IV: were any id less than half the space ahead taken, two such changes would move
// the guard half way round, and every frame recorded before would look new again. A TCP stream
// loses no frame on the way, so a gap that wide is no loss but a changed id; such a frame leaves
// the guard where it was.
class XoqStreamSeqGuard {
  public:
    // Drops less than this far apart belong to one burst.
    static constexpr qint64 kBurstGapMs = 1000;
    // The widest gap a frame may leave after the last one taken: far more frames than a node
    // drops in a row, far fewer than half the space of ids.
    static constexpr uint32_t kMostAhead = 1u << 16;

    enum class Verdict {
        New,
        // Not ahead of the last one taken: a copy, or a frame older than it.
        Copy,
        // More than kMostAhead ahead.
        TooFarAhead,
    };

    // A new connection: its numbering starts again.
    void restart();
    // What admit would answer for seqId; nothing changes.
    Verdict judge(uint64_t seqId) const;
    bool isNew(uint64_t seqId) const { return judge(seqId) == Verdict::New; }
    // True when seqId is new, which it then becomes the last taken; false for a frame refused,
    // which is counted. Only a packet found sound may be admitted: a garbled id would move the
    // guard.
    bool admit(uint64_t seqId);
    // The last sequence id taken on this connection (its low 32 bits), -1 before the first.
    int64_t last() const { return m_last; }
    // The ids skipped just before the last one taken: frames the node sent that never came, or
    // came refused. The first frame of a connection counts the ids below it, where they are no
    // more than kMostAhead; any other first id is taken without a count.
    uint32_t lostBeforeLast() const { return m_lostBeforeLast; }
    // Frames refused since the object was made, copies and frames too far ahead together.
    uint64_t dropped() const { return m_dropped; }

  private:
    void noteRefused(uint64_t seqId, Verdict verdict);

    int64_t m_last = -1;
    uint32_t m_lostBeforeLast = 0;
    uint64_t m_dropped = 0;
    uint64_t m_unreported = 0; // refusals of the current burst not logged yet
    QElapsedTimer m_lastDrop;
};

#endif
