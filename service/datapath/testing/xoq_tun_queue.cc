/*
 * Moves packets through memory where a real tunnel would use a device. Packets passed to feed()
 * are wrapped, counted and emitted as packetOut, while tunWriteData() takes one queued write per
 * call and hands it to the sink, or to a list that takeWritten() empties. Either way the write is
 * then reported to the base class.
 */
#include "xoq_tun_queue.h"

#include "xoq_tun_reader.h"

QList<QByteArray> XoqTunQueue::takeWritten()
{
    QList<QByteArray> out;
    out.swap(m_written);
    return out;
}

void XoqTunQueue::feed(const QByteArray &ip)
{
    feed(ip.constData(), size_t(ip.size()));
}

void XoqTunQueue::feed(const void *ip, size_t size)
{
    std::unique_ptr<Xoq::Stream::Packet> pkt =
        XoqTunReader::wrapIp(static_cast<const uint8_t *>(ip), size, m_tunSocket);
    // Counted as the worker counts a read from the device.
    emit bytesWrite(qulonglong(size));
    emit readCounted(1, qulonglong(size));
    // release() gives up ownership, so from here on the receiver has to free the packet.
    emit packetOut(pkt.release());
}

void XoqTunQueue::addUpstreamRoute(const QString &address)
{
    m_routes.append(address);
}

void XoqTunQueue::tunWriteData()
{
    const XoqTunWorkerAbstract::QueuedWrite write = takeWrite();
    if (!write.pkt) {
        return;
    }
    const size_t n = write.pkt->opDataSize();
    if (m_sink) {
        m_sink(write.pkt->opData(), n);
    } else {
        m_written.append(QByteArray(reinterpret_cast<const char *>(write.pkt->opData()), int(n)));
    }
    reportWritten(write, qint64(n));
}

void XoqTunQueue::onWorkerStarted()
{
    XoqTunAbstract::onWorkerStarted();
    emit created();
}

void XoqTunQueue::tunDeviceCreate()
{
    if (m_tunSocket <= 0) {
        m_tunSocket = kQueueSocket;
        m_deviceCreated = true;
    }
}

void XoqTunQueue::tunDeviceDestroy()
{
    emit destroyed();
}

void XoqTunQueue::workerStop()
{
    onWorkerStopped();
}
