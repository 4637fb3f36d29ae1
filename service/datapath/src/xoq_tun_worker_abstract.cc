#include "xoq_tun_worker_abstract.h"

#include <QDebug>

#include "xoq_tun_abstract.h"

XoqTunWorkerAbstract::XoqTunWorkerAbstract(XoqTunAbstract *tunnel, WriteQueue *writeQueue,
                                           QWaitCondition *writeCondition,
                                           QReadWriteLock *writeLock)
    : m_tunnel(tunnel), m_writeQueue(writeQueue), m_writeCondition(writeCondition),
      m_writeLock(writeLock)
{
    m_batch.reserve(kBatchPackets);
}

XoqTunWorkerAbstract::~XoqTunWorkerAbstract() = default;

void XoqTunWorkerAbstract::setupFinished(bool ok)
{
    emit setupReported(m_startNumber.load(), ok);
}

std::unique_ptr<Xoq::Stream::Packet> XoqTunWorkerAbstract::wrapIp(const uint8_t *data, size_t size,
                                                                  int tunSocket)
{
    std::unique_ptr<Xoq::Stream::Packet> pkt =
        Xoq::Stream::Packet::withData(Xoq::Stream::OpIpFromTunnel, data, size);
    pkt->setSockId(tunSocket);
    return pkt;
}

void XoqTunWorkerAbstract::procDataFromTun(const uint8_t *data, size_t size)
{
    m_batch.push_back(wrapIp(data, size, m_tunSocket));
    m_batchBytes += size;
}

bool XoqTunWorkerAbstract::flushBatch()
{
    if (m_batch.empty()) {
        return false;
    }
    const size_t bytes = m_batchBytes;
    m_batchBytes = 0;
    return m_tunnel->handoff().put(m_batch, bytes);
}
