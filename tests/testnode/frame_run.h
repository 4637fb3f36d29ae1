#ifndef XOQ_TESTNODE_FRAME_RUN_H
#define XOQ_TESTNODE_FRAME_RUN_H

#include <QByteArray>
#include <QVector>

#include "peer_crypto.h"
#include "stream_faults.h"

namespace testnode {

// The frames one stream queues in one turn of the event loop. The channel packets under the
// stream key are sealed together when the run is taken, so that the Blowfish chains of several
// packets run side by side; the frames come out in the order they were queued.
class FrameRun {
  public:
    explicit FrameRun(const PeerCipher &key) : m_key(key) {}

    // A channel packet (header and data) to seal with the key. spoil is the frame fault to do
    // to the sealed frame (truncated, bad-signature or iv-bit; any other is done before
    // queueing).
    void addPacket(const QByteArray &plain, const StreamFault &spoil);
    // A frame whose bytes are final: a keep-alive answer, a frame spoiled in another way.
    void addFrame(const QByteArray &bytes);

    bool isEmpty() const { return m_entries.isEmpty(); }
    // The bytes the frames of the run take.
    qint64 size() const { return m_size; }

    // Seals the run and returns its frames in order; the run is empty afterwards. A packet the
    // key refuses is left out.
    QVector<QByteArray> take();

  private:
    struct Entry {
        QByteArray bytes; // the plain channel packet, or the frame when sealed is false
        bool sealed = false;
        StreamFault spoil;
    };

    const PeerCipher &m_key;
    QVector<Entry> m_entries;
    qint64 m_size = 0;
};

// A frame of type 0x00 around payload, spoiled as a truncated, bad-signature or iv-bit fault
// says.
QByteArray spoiledFrame(QByteArray payload, const StreamFault &spoil);

} // namespace testnode

#endif
