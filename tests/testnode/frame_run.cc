/*
 * Collects the frames of a stream, seals the channel packets among them as one batch and hands all
 * frames back in queue order. FrameRun gathers entries and take() moves them into a TakenRun,
 * whose seal() must have covered every packet before frames() is called. Faults that act on a
 * finished frame are applied in framed().
 */
#include "frame_run.h"

#include "stream_wire.h"

namespace testnode {

namespace {

constexpr int kTruncatedBy = 5; // never a whole block, so the cut always shows
constexpr int kIvSize = 8;

QVector<QByteArray> sealedPlains(const QVector<RunEntry> &entries)
{
    // Only sealed entries go into the batch, so a batch index counts packets, not entries.
    QVector<QByteArray> plains;
    for (const RunEntry &e : entries) {
        if (e.sealed) {
            plains.append(e.bytes);
        }
    }
    return plains;
}

} // namespace

// Each packet is sealed behind room for its frame header, so the frame needs no copy of its own.
TakenRun::TakenRun(const PeerCipher &key, const QVector<RunEntry> &entries, qint64 size)
    : m_entries(entries),
      m_batch(key, CipherBatch::Way::Encrypt, sealedPlains(entries), wire::kFrameHeaderSize),
      m_size(size)
{
}

QVector<QByteArray> TakenRun::frames()
{
    QVector<QByteArray> payloads = m_batch.results();
    QVector<QByteArray> frames;
    frames.reserve(m_entries.size());
    auto payload = payloads.begin();
    for (const RunEntry &e : qAsConst(m_entries)) {
        if (!e.sealed) {
            frames.append(e.bytes);
            continue;
        }
        // An empty result stands for a refused packet. The iterator still moves on below, or later
        // packets would land in the wrong places.
        if (!payload->isEmpty()) {
            frames.append(framed(std::move(*payload), e.spoil));
        }
        ++payload;
    }
    return frames;
}

void FrameRun::addPacket(const QByteArray &plain, const StreamFault &spoil)
{
    // framed() chops the same number of bytes, so the size counted here matches the frame that
    // goes out.
    const int cut = spoil.kind == StreamFault::Kind::Truncated ? kTruncatedBy : 0;
    m_size += wire::kFrameHeaderSize + m_key.encryptedSize(plain.size()) - cut;
    m_entries.append(RunEntry{plain, true, spoil});
}

void FrameRun::addFrame(const QByteArray &bytes)
{
    m_size += bytes.size();
    m_entries.append(RunEntry{bytes, false, StreamFault()});
}

std::shared_ptr<TakenRun> FrameRun::take()
{
    auto run = std::make_shared<TakenRun>(m_key, m_entries, m_size);
    m_entries.clear();
    m_size = 0;
    return run;
}

QByteArray spoiledFrame(const QByteArray &payload, const StreamFault &spoil)
{
    return framed(QByteArray(wire::kFrameHeaderSize, '\0') + payload, spoil);
}

QByteArray framed(QByteArray room, const StreamFault &spoil)
{
    if (spoil.kind == StreamFault::Kind::Truncated) {
        room.chop(kTruncatedBy);
    }
    // Taken after the chop, so the header announces the shortened length and only the ciphertext
    // is broken.
    const int payloadSize = room.size() - wire::kFrameHeaderSize;
    char *const bytes = room.data();
    char *const payload = bytes + wire::kFrameHeaderSize;
    // The IV leads the payload; CBC flips the same bit of the first plaintext block.
    if (spoil.kind == StreamFault::Kind::IvBit && payloadSize >= kIvSize) {
        // Number 10 flips bit 2 of byte 1; numbers 0 to 63 stay within the eight IV bytes.
        payload[spoil.number / 8] = char(payload[spoil.number / 8] ^ (1 << (spoil.number % 8)));
    }
    wire::putFrameHeader(bytes, quint32(payloadSize), wire::kFramePlain);
    // This must follow putFrameHeader, which would otherwise overwrite the spoiled byte.
    if (spoil.kind == StreamFault::Kind::BadSignature) {
        bytes[0] = char(~bytes[0]);
    }
    return room;
}

} // namespace testnode
