#include "frame_run.h"

#include "stream_wire.h"

namespace testnode {

namespace {

constexpr int kTruncatedBy = 5; // never a whole block, so the cut always shows
constexpr int kIvSize = 8;

QVector<QByteArray> sealedPlains(const QVector<RunEntry> &entries)
{
    QVector<QByteArray> plains;
    for (const RunEntry &e : entries) {
        if (e.sealed) {
            plains.append(e.bytes);
        }
    }
    return plains;
}

} // namespace

TakenRun::TakenRun(const PeerCipher &key, const QVector<RunEntry> &entries, qint64 size)
    : m_entries(entries), m_batch(key, CipherBatch::Way::Encrypt, sealedPlains(entries)),
      m_size(size)
{
}

QVector<QByteArray> TakenRun::frames()
{
    const QVector<QByteArray> payloads = m_batch.results();
    QVector<QByteArray> frames;
    frames.reserve(m_entries.size());
    auto payload = payloads.cbegin();
    for (const RunEntry &e : qAsConst(m_entries)) {
        if (!e.sealed) {
            frames.append(e.bytes);
            continue;
        }
        if (!payload->isEmpty()) {
            frames.append(spoiledFrame(*payload, e.spoil));
        }
        ++payload;
    }
    return frames;
}

void FrameRun::addPacket(const QByteArray &plain, const StreamFault &spoil)
{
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

QByteArray spoiledFrame(QByteArray payload, const StreamFault &spoil)
{
    if (spoil.kind == StreamFault::Kind::Truncated) {
        payload.chop(kTruncatedBy);
    }
    // The IV leads the payload; CBC flips the same bit of the first plaintext block.
    if (spoil.kind == StreamFault::Kind::IvBit && payload.size() >= kIvSize) {
        payload[int(spoil.number / 8)] =
            char(payload[int(spoil.number / 8)] ^ (1 << (spoil.number % 8)));
    }
    QByteArray bytes = wire::frameHeader(quint32(payload.size()), wire::kFramePlain) + payload;
    if (spoil.kind == StreamFault::Kind::BadSignature) {
        bytes[0] = char(~bytes[0]);
    }
    return bytes;
}

} // namespace testnode
