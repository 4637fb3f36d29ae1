#include "xoq_tun_worker_abstract.h"

#include <QDebug>

namespace {
// Setting an address is one netlink request; a loop that has not reported after this long never
// started.
constexpr int kSetupWaitMs = 30000;
} // namespace

XoqTunWorkerAbstract::XoqTunWorkerAbstract(XoqTunAbstract *tunnel, WriteQueue *writeQueue,
                                           QWaitCondition *writeCondition,
                                           QReadWriteLock *writeLock)
    : m_tunnel(tunnel), m_writeQueue(writeQueue), m_writeCondition(writeCondition),
      m_writeLock(writeLock)
{
}

XoqTunWorkerAbstract::~XoqTunWorkerAbstract() = default;

bool XoqTunWorkerAbstract::waitSetup()
{
    if (!m_setupDone.tryAcquire(1, kSetupWaitMs)) {
        qCritical() << "Tunnel worker did not set the device up";
        return false;
    }
    return m_setupOk.load();
}

void XoqTunWorkerAbstract::setupFinished(bool ok)
{
    m_setupOk.store(ok);
    m_setupDone.release();
}

void XoqTunWorkerAbstract::procDataFromTun(const uint8_t *data, size_t size)
{
    std::unique_ptr<Xoq::Stream::Packet> pkt =
        Xoq::Stream::Packet::withData(Xoq::Stream::OpIpFromTunnel, data, size);
    pkt->setSockId(m_tunSocket);
    emit packetOut(pkt.release());
    emit readPackets();
}
