/*
 * Common ground of the channels: turns text or a caller's raw block into a channel packet and
 * hands it out through one signal, pktChOut, with ownership passing to the receiver.
 */
#include "xoq_ch_base.h"

#include <QDebug>
#include <QMetaMethod>

#include <memory>

XoqChThread::~XoqChThread()
{
    // wait() must follow, since Qt aborts when a QThread is destroyed while it still runs.
    quit();
    wait();
}

XoqChBase::XoqChBase(char channelId, XoqStreamer *streamer, XoqSession *session)
    : m_channelId(channelId), m_streamer(streamer), m_session(session)
{
}

bool XoqChBase::accepts(const XoqChannelPacket &pkt) const
{
    Q_UNUSED(pkt);
    return true;
}

void XoqChBase::write_str(char type, QString text)
{
    const QByteArray bytes = text.toLatin1();
    emitPacket(uchar(m_channelId), uchar(type),
               xoqChDataCopy(bytes.constData(), size_t(bytes.size())), uint32_t(bytes.size()));
}

// Takes a_data over, also when the packet is dropped, so the caller must neither free nor reuse
// it; it must be a block XoqChData can free.
void XoqChBase::sendPacket(uchar a_id, uchar a_type, void *a_data, uint a_dataSize)
{
    emitPacket(a_id, a_type, XoqChData(static_cast<uint8_t *>(a_data)), a_dataSize);
}

void XoqChBase::emitPacket(uchar id, uchar type, XoqChData data, uint32_t size)
{
    // The signal hands the packet over; with nobody to take it, it would only leak.
    static const QMetaMethod out = QMetaMethod::fromSignal(
        qOverload<XoqChannelPacketHdr *, void *, uint64_t *>(&XoqChBase::pktChOut));
    if (!isSignalConnected(out)) {
        qWarning() << "Channel" << QString(QChar::fromLatin1(m_channelId))
                   << "is not registered, packet dropped";
        return;
    }
    auto hdr = std::make_unique<XoqChannelPacketHdr>();
    hdr->id = id;
    hdr->type = type;
    hdr->size = size;
    emit pktChOut(hdr.release(), data.release(), nullptr);
}
