#include "xoq_tun_linux.h"

#include <QDebug>
#include <QThread>

#include "xoq_tun_worker_linux.h"

XoqTunLinux::XoqTunLinux(std::unique_ptr<XoqTunLink> link) : m_link(std::move(link))
{
    qInfo() << "Native linux tun driver ctl initialized";
    initWorker(std::make_unique<XoqTunWorkerLinux>(this, m_link.get(), nullptr, nullptr, nullptr));
}

XoqTunLinux::~XoqTunLinux()
{
    // The worker reads and the writer writes through the link, which goes before the base class
    // ends their threads.
    haltWriter();
    m_link->setStopEvent();
    stopWriter(false);
    joinWorker();
}

void XoqTunLinux::tunDeviceCreate()
{
    if (m_tunSocket <= 0) {
        m_tunSocket = m_link->createDevice(m_deviceName);
        m_deviceCreated = m_tunSocket > 0;
        // An address left by a run that died and will not go is logged there; the new one the
        // worker gives serves beside it.
        (void)m_link->deleteStaleAddresses();
        return;
    }
    // A device held through a standby keeps its address until the worker has given it the new
    // one (which then removes the old): without any address the kernel would drop every route
    // through the device, and the user's packets would leave by the default route in clear.
    m_link->resetStopEvent();
}

void XoqTunLinux::tunDeviceDestroy()
{
    m_link->disconnectSequence(m_state);
    keepState();
    emit destroyed();
}

void XoqTunLinux::onWorkerStarted()
{
    XoqTunAbstract::onWorkerStarted();
    // Every stop joins the writer before the device can close (joinWorker).
    startWriter(
        [link = m_link.get()](const uint8_t *ip, size_t size) { return link->writeTun(ip, size); });
    m_state.nodeAddress = m_nodeAddress;
    m_state.nodePort = quint16(m_nodePort);
    m_state.gateway = m_gateway;
    const bool carries = m_link->connectSequence(m_state);
    keepState();
    if (carries) {
        emit created();
        return;
    }
    // No way to the node yet, as when a link is back before its default route. The worker ends,
    // so that the next start sets the device up and runs the sequence again; the device keeps
    // its address and whatever routes it had, so nothing leaves in clear meanwhile.
    standby();
    emit error(QStringLiteral("No route to the node yet"));
}

void XoqTunLinux::addUpstreamRoute(const QString &address)
{
    // A host route that cannot be added is logged where it fails; the stream then goes by the
    // routes there are, and its stall or keep-alive tells whether that is no way.
    (void)m_link->addUpstreamRoute(m_state, address);
    keepState();
}

void XoqTunLinux::restoreUpstreamRoute()
{
    // As for addUpstreamRoute: the attempt that follows finds out whether the node is reached.
    (void)m_link->restoreUpstreamRoute(m_state);
    keepState();
}

QList<XoqRoute> XoqTunLinux::otherLinksRoutes()
{
    return m_link->otherLinksRoutes();
}

bool XoqTunLinux::isOnOtherLink(quint32 address)
{
    return m_link->isOnOtherLink(address);
}

void XoqTunLinux::workerPrepare()
{
    qInfo() << "Prepare worker";
}

void XoqTunLinux::workerStop()
{
    m_link->setStopEvent();
    // The disconnect sequence closes the device: the worker must have left its read first.
    joinWorker();
    onWorkerStopped();
}

void XoqTunLinux::workerPause()
{
    m_link->setStopEvent();
}

void XoqTunLinux::tunWriteData()
{
    if (leaveToWriter()) {
        return;
    }
    const QueuedWrite write = takeWrite();
    if (!write.pkt) {
        return;
    }
    reportWritten(write, qint64(m_link->writeTun(write.pkt->opData(), write.pkt->opDataSize())));
}

void XoqTunLinux::monitoringStart()
{
    m_link->monitoringStart();
}

void XoqTunLinux::monitorAddresses()
{
    m_link->setMonitorAddresses(m_nodeAddress, m_address, m_gateway);
}

void XoqTunLinux::keepState()
{
    m_oldGateway = m_state.oldGateway;
    m_tapAdapterName = m_state.tapAdapterName;
    m_defaultAdapterName = m_state.defaultAdapterName;
    m_upstreamResolvedAddress = m_state.upstreamResolvedAddress;
    m_defaultMetric = int(m_state.defaultMetric);
    m_tunMetric = int(m_state.tunMetric);
}

void XoqTunLinux::resumeOwnReads()
{
    const int fd = m_link->deviceFd();
    // A hand-back that arrives after a stop finds the worker joined: nobody reads any more.
    if (fd < 0 || !m_link->isRunning() || !m_tunThread->isRunning()) {
        return;
    }
    if (m_readNotifier && m_readNotifier->socket() != fd) {
        stopOwnReads();
    }
    if (!m_readNotifier) {
        m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_readNotifier, &QSocketNotifier::activated, this, &XoqTunLinux::readDevice);
    }
    m_readNotifier->setEnabled(true);
}

void XoqTunLinux::stopOwnReads()
{
    if (!m_readNotifier) {
        return;
    }
    m_readNotifier->setEnabled(false);
    m_readNotifier->deleteLater();
    m_readNotifier = nullptr;
}

void XoqTunLinux::readDevice()
{
    if (!m_readNotifier) {
        return;
    }
    if (!m_link->isRunning()) {
        stopOwnReads();
        return;
    }
    // Whatever the stream still holds means load, and a closed gate holds some: the worker takes
    // the reads then, so this thread never reads past the gate.
    refreshUnsent();
    if (!handoff().idle()) {
        handReadsToWorker();
        return;
    }
    XoqTunReader &reader = m_worker->reader();
    const ssize_t n = reader.read(int(m_readNotifier->socket()), m_tunSocket);
    const bool full = reader.full();
    XoqTunReader::Batch batch;
    const size_t bytes = reader.take(batch);
    emitRead(batch, bytes);
    refreshUnsent();
    // A failed read goes to the worker too, which meets it again and reports it as always.
    if (n < 0 || full) {
        handReadsToWorker();
    }
}

void XoqTunLinux::handReadsToWorker()
{
    // Stopped meanwhile (a receiver of the packets may stop the tunnel): nothing to hand over.
    if (!m_readNotifier) {
        return;
    }
    m_readNotifier->setEnabled(false);
    m_worker->reader().handTo(XoqTunReader::Holder::Thread);
    handoff().wake();
}
