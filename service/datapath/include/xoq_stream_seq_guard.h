#ifndef XOQ_STREAM_SEQ_GUARD_H
#define XOQ_STREAM_SEQ_GUARD_H

#include <QElapsedTimer>

#include <cstdint>

// Keeps a node's frames from being taken twice: the node numbers its packets upwards from 0 on
// every connection, so a packet whose sequence id is not ahead of the last one taken on this
// connection is a copy (a relay on the path can repeat frames it cannot read). Copies are
// counted and logged once per burst, so that a flood of them cannot flood the log.
//
// Only the low 32 bits of an id count, compared as serial numbers: an id is ahead when it is
// ahead by less than 2^31 modulo 2^32. Counters are 32 bits wide on both ends and wrap, and a
// 64-bit comparison would take every id after a wrap for a copy.
class XoqStreamSeqGuard {
  public:
    // Drops less than this far apart belong to one burst.
    static constexpr qint64 kBurstGapMs = 1000;

    // A new connection: its numbering starts again.
    void restart();
    // True when seqId is ahead of the last one taken (or none is yet); nothing changes.
    bool isNew(uint64_t seqId) const;
    // True when seqId is new, which it then becomes the last taken; false for a copy, which is
    // counted. Only a packet found sound may be admitted: a garbled id would move the guard.
    bool admit(uint64_t seqId);
    // The last sequence id taken on this connection (its low 32 bits), -1 before the first.
    int64_t last() const { return m_last; }
    // Copies dropped since the object was made.
    uint64_t dropped() const { return m_dropped; }

  private:
    void noteCopy(uint64_t seqId);

    int64_t m_last = -1;
    uint64_t m_dropped = 0;
    uint64_t m_unreported = 0; // drops of the current burst not logged yet
    QElapsedTimer m_lastDrop;
};

#endif
