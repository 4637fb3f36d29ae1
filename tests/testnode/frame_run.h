#ifndef XOQ_TESTNODE_FRAME_RUN_H
#define XOQ_TESTNODE_FRAME_RUN_H

#include <memory>

#include <QByteArray>
#include <QVector>

#include "peer_crypto.h"
#include "stream_faults.h"

namespace testnode {

// A frame of a run: a channel packet to seal with the stream key, or a frame whose bytes are final.
struct RunEntry {
    QByteArray bytes; // the plain channel packet, or the frame when sealed is false
    bool sealed = false;
    StreamFault spoil;
};

// A run taken to go out: its packets are sealed in parts, on any threads, and once all are,
// frames() gives the run's frames in the order they were queued.
class TakenRun {
  public:
    TakenRun(const PeerCipher &key, const QVector<RunEntry> &entries, qint64 size);

    int packets() const { return m_batch.count(); }
    qint64 packetBytes() const { return m_batch.bytes(); }
    // The bytes the frames take.
    qint64 size() const { return m_size; }
    void seal(int begin, int end) { m_batch.work(begin, end); }
    // A packet the key refused is left out.
    QVector<QByteArray> frames();

  private:
    QVector<RunEntry> m_entries;
    CipherBatch m_batch;
    qint64 m_size;
};

// The frames one stream queues in one turn of the event loop. The channel packets under the
// stream key are sealed together once the run is taken, so that the Blowfish chains of several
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

    // The run, still to be sealed; this one is empty afterwards.
    std::shared_ptr<TakenRun> take();

  private:
    const PeerCipher &m_key;
    QVector<RunEntry> m_entries;
    qint64 m_size = 0;
};

// A frame of type 0x00 around payload, spoiled as a truncated, bad-signature or iv-bit fault
// says.
QByteArray spoiledFrame(const QByteArray &payload, const StreamFault &spoil);
// The same, with the payload already behind wire::kFrameHeaderSize bytes of room for the header.
QByteArray framed(QByteArray room, const StreamFault &spoil);

} // namespace testnode

#endif
