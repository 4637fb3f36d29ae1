#include "xoq_tun_worker_abstract.h"

#include <QDebug>

XoqTunWorkerAbstract::XoqTunWorkerAbstract(XoqTunAbstract *tunnel, WriteQueue *writeQueue,
                                           QWaitCondition *writeCondition,
                                           QReadWriteLock *writeLock)
    : m_tunnel(tunnel), m_writeQueue(writeQueue), m_writeCondition(writeCondition),
      m_writeLock(writeLock)
{
}

XoqTunWorkerAbstract::~XoqTunWorkerAbstract() = default;

void XoqTunWorkerAbstract::setupFinished(bool ok)
{
    emit setupReported(m_startNumber.load(), ok);
}

void XoqTunWorkerAbstract::procDataFromTun(const uint8_t *data, size_t size)
{
    std::unique_ptr<Xoq::Stream::Packet> pkt =
        Xoq::Stream::Packet::withData(Xoq::Stream::OpIpFromTunnel, data, size);
    pkt->setSockId(m_tunSocket);
    emit packetOut(pkt.release());
    emit readPackets();
}
