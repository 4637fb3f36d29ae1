#include "xoq_tun_abstract.h"

#include <QDebug>

XoqTunAbstract::XoqTunAbstract()
{
    qRegisterMetaType<Xoq::Stream::Packet *>();
}

XoqTunAbstract::~XoqTunAbstract() = default;

void XoqTunAbstract::create(const QString &address, const QString &gateway,
                            const QString &nodeAddress, quint16 nodePort, int upstreamSocket)
{
    qInfo() << "address = " << address << "gw =" << gateway << "upstreamAddress =" << nodeAddress
            << "upstreamSocket =" << upstreamSocket;
    m_address = address;
    m_gateway = gateway;
    m_nodeAddress = nodeAddress;
    m_nodePort = short(nodePort);
    m_upstreamSocket = upstreamSocket;
    tunDeviceCreate();
}

void XoqTunAbstract::workerStart()
{
    qInfo() << "Tun device created" << m_tunSocket;
    if (m_tunSocket <= 0) {
        qInfo() << m_tunSocket;
        return;
    }
    workerRun();
    qInfo() << "tunThread started, tun socket: " << m_tunSocket;
    onWorkerStarted();
}

void XoqTunAbstract::destroy()
{
    if (m_tunSocket <= 0) {
        qWarning() << "Tunnel is not working";
        return;
    }
    workerStop();
}

void XoqTunAbstract::standby()
{
    workerPause();
}

void XoqTunAbstract::onWorkerStarted()
{
    qInfo() << "Worker loop started";
}

void XoqTunAbstract::onWorkerStopped()
{
    qInfo() << "Worker loop stopped";
    tunDeviceDestroy();
    afterTunDeviceDestroyed();
}

void XoqTunAbstract::afterTunDeviceDestroyed()
{
    qInfo() << "Tun device destroyed";
    m_address.clear();
    m_gateway.clear();
    m_nodeAddress.clear();
    m_upstreamSocket = 0;
    m_tunSocket = 0;
    m_deviceCreated = false;
}

void XoqTunAbstract::queueWrite(std::unique_ptr<Xoq::Stream::Packet> pkt)
{
    QWriteLocker lock(&m_writeLock);
    m_writeQueue.push_back(std::move(pkt));
}

size_t XoqTunAbstract::writeQueueSize() const
{
    QReadLocker lock(&m_writeLock);
    return m_writeQueue.size();
}

std::unique_ptr<Xoq::Stream::Packet> XoqTunAbstract::takeWrite()
{
    QWriteLocker lock(&m_writeLock);
    if (m_writeQueue.empty()) {
        return nullptr;
    }
    std::unique_ptr<Xoq::Stream::Packet> pkt = std::move(m_writeQueue.front());
    m_writeQueue.pop_front();
    return pkt;
}
