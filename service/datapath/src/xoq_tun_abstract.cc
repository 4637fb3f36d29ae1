#include "xoq_tun_abstract.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

XoqTunAbstract::XoqTunAbstract()
    : m_tunThread(new QThread), m_configFileName(QStringLiteral("TempConfigurationNetwork.xml")),
      m_setupTimer(new QTimer(this)), m_writer([this] {
          QMetaObject::invokeMethod(
              this, [this] { reportTally(); }, Qt::QueuedConnection);
      })
{
    qRegisterMetaType<Xoq::Stream::Packet *>();
    m_setupTimer->setSingleShot(true);
    m_setupTimer->setInterval(kSetupTimeoutMs);
    connect(m_setupTimer, &QTimer::timeout, this, &XoqTunAbstract::onSetupTimeout);
}

void XoqTunAbstract::setSetupTimeoutMs(int ms)
{
    m_setupTimer->setInterval(ms);
}

int XoqTunAbstract::setupTimeoutMs() const
{
    return m_setupTimer->interval();
}

XoqTunAbstract::~XoqTunAbstract()
{
    stopWriter(false);
    joinWorker();
    // The worker belongs to the finished thread; nothing delivers to it any more.
    m_worker.reset();
    delete m_tunThread;
}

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

void XoqTunAbstract::initWorker(std::unique_ptr<XoqTunWorkerAbstract> worker)
{
    qDebug() << "[XoqTunAbstract] Tun worker init";
    monitoringStart();
    connect(
        m_tunThread, &QThread::started, this, [this] { monitorAddresses(); }, Qt::DirectConnection);
    m_worker = std::move(worker);
    if (!m_worker) {
        qWarning() << "[XoqTunAbstract::initWorker] tunWorker is nullptr";
        return;
    }
    XoqTunWorkerAbstract *w = m_worker.get();
    connect(this, &XoqTunAbstract::sigStartWorkerLoop, w, &XoqTunWorkerAbstract::loop);
    connect(w, &XoqTunWorkerAbstract::loopStarted, this, &XoqTunAbstract::created);
    connect(w, &XoqTunWorkerAbstract::packetOut, this, &XoqTunAbstract::packetOut);
    connect(w, &XoqTunWorkerAbstract::bytesRead, this, &XoqTunAbstract::bytesRead);
    connect(w, &XoqTunWorkerAbstract::bytesWrite, this, &XoqTunAbstract::bytesWrite);
    connect(w, &XoqTunWorkerAbstract::loopError, this, &XoqTunAbstract::error);
    connect(w, &XoqTunWorkerAbstract::loopStopped, this, &XoqTunAbstract::onWorkerStopped);
    connect(w, &XoqTunWorkerAbstract::setupReported, this, &XoqTunAbstract::onWorkerSetup);
    connect(w, &XoqTunWorkerAbstract::readPackets, this, &XoqTunAbstract::takeReadPackets);
}

XoqTunReader::Holder XoqTunAbstract::readHolder() const
{
    return m_worker ? m_worker->reader().holder() : XoqTunReader::Holder::Thread;
}

void XoqTunAbstract::takeReadPackets()
{
    // Looked at before the take: a worker that gave the reads back had put all its batches, so
    // this take has them all, ahead of anything this thread reads afterwards.
    const bool ownReads = readHolder() == XoqTunReader::Holder::EventLoop;
    // What the stream sends while it takes these (a packet sealed and written at once) makes
    // room for more; taken here in turn, not from within the sending.
    m_taking = true;
    do {
        XoqTunHandoff::Batch batch;
        const size_t bytes = m_handoff.take(batch);
        emitRead(batch, bytes);
        refreshUnsent();
    } while (m_handoff.takeable());
    m_taking = false;
    if (ownReads) {
        resumeOwnReads();
    }
}

void XoqTunAbstract::emitRead(XoqTunHandoff::Batch &batch, size_t bytes)
{
    for (auto &pkt : batch) {
        emit packetOut(pkt.release());
    }
    if (!batch.empty()) {
        emit readCounted(batch.size(), bytes);
        emit bytesWrite(bytes);
    }
    batch.clear();
}

void XoqTunAbstract::reportWritten(const XoqTunWorkerAbstract::QueuedWrite &write, qint64 written)
{
    XoqTunWriter::Tally tally;
    tally.add(write, written);
    emitTally(tally);
}

void XoqTunAbstract::emitTally(const XoqTunWriter::Tally &tally)
{
    if (tally.packets > 0) {
        emit bytesRead(tally.bytes);
        emit writeCounted(tally.packets, tally.bytes);
    }
    if (tally.ipBytesFromNode > 0) {
        emit ipBytesWritten(tally.ipBytesFromNode);
    }
}

void XoqTunAbstract::refreshUnsent()
{
    m_handoff.setUnsent(m_unsentProbe ? m_unsentProbe() : 0);
    // The stream sent some of what it held: packets that waited for room go on.
    if (!m_taking && m_handoff.takeable()) {
        takeReadPackets();
    }
}

void XoqTunAbstract::workerStart()
{
    qInfo() << "Tun device created" << m_tunSocket;
    if (m_tunSocket <= 0) {
        qInfo() << m_tunSocket;
        return;
    }
    if (!m_worker) {
        qInfo() << "tunThread started, tun socket: " << m_tunSocket;
        onWorkerStarted();
        return;
    }
    dropPendingSetup();
    // Packets of an earlier start belong to a stream that is gone.
    m_handoff.clear();
    m_worker->reader().handTo(XoqTunReader::Holder::Thread);
    refreshUnsent();
    m_worker->setTunSocket(m_tunSocket);
    m_worker->setStartNumber(++m_startNumber);
    m_worker->moveToThread(m_tunThread);
    m_tunThread->start(QThread::InheritPriority);
    // The routes need the device's address in place (a route through the tunnel gateway cannot
    // be added before it), so the sequence goes on when the worker reports its set-up; until
    // then this thread keeps serving commands and pushes.
    m_setupPending = true;
    m_setupTimer->start();
    emit sigStartWorkerLoop();
    qInfo() << "tunThread started, tun socket: " << m_tunSocket;
}

void XoqTunAbstract::onWorkerSetup(quint64 startNumber, bool ok)
{
    if (!m_setupPending || startNumber != m_startNumber) {
        return;
    }
    dropPendingSetup();
    if (ok) {
        onWorkerStarted();
    }
}

void XoqTunAbstract::onSetupTimeout()
{
    if (!m_setupPending) {
        return;
    }
    dropPendingSetup();
    qCritical() << "Tunnel worker did not set the device up";
    emit error(QStringLiteral("Error TUN setup"));
}

void XoqTunAbstract::dropPendingSetup()
{
    m_setupPending = false;
    m_setupTimer->stop();
}

void XoqTunAbstract::joinWorker()
{
    // A start that is stopped before its worker reported must not configure anything later.
    dropPendingSetup();
    stopOwnReads();
    // Before the device can close: the writer may be in a write.
    stopWriter();
    if (!m_tunThread->isRunning()) {
        return;
    }
    // The stop event, set before, stays set until the next start: a worker still in its loop
    // sees it whenever it waits, and leaves for the thread's event loop, which quit ends.
    m_tunThread->quit();
    m_tunThread->wait();
    // A loop call still queued for a thread that ended must not run on its next start.
    if (m_worker) {
        QCoreApplication::removePostedEvents(m_worker.get(), QEvent::MetaCall);
    }
}

void XoqTunAbstract::destroy()
{
    if (m_tunSocket <= 0) {
        qWarning() << "Tunnel is not working";
        return;
    }
    // Before the stop event: a write it lets go of must be the writer's last.
    haltWriter();
    workerStop();
    joinWorker();
}

void XoqTunAbstract::standby()
{
    haltWriter();
    workerPause();
    joinWorker();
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

void XoqTunAbstract::addWriteData(Xoq::Stream::Packet *a_pkt)
{
    queueWrite(std::unique_ptr<Xoq::Stream::Packet>(a_pkt));
}

void XoqTunAbstract::queueWrite(std::unique_ptr<Xoq::Stream::Packet> pkt, bool countedFromNode)
{
    m_writer.queue(std::move(pkt), countedFromNode);
}

void XoqTunAbstract::endWrites()
{
    emitTally(m_writer.endBatch());
}

void XoqTunAbstract::startWriter(XoqTunWriter::DeviceWrite write)
{
    stopWriter();
    m_writer.start(std::move(write));
}

void XoqTunAbstract::stopWriter(bool report)
{
    if (m_writer.stop() && report) {
        reportTally();
    }
}

void XoqTunAbstract::reportTally()
{
    emitTally(m_writer.takeTally());
}

bool XoqTunAbstract::isPrivateAddress(const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() < 4) {
        return false;
    }
    const int a = parts[0].toInt();
    const int b = parts[1].toInt();
    return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

void XoqTunAbstract::readConfigurationFile()
{
    QFile file(m_configFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Error open " << m_configFileName;
        return;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString name = xml.name().toString();
        if (name == QLatin1String("tunAddr") || name == QLatin1String("tunDest") ||
            name == QLatin1String("ip_host") || name == QLatin1String("default_gw")) {
            qDebug().noquote() << name + QStringLiteral(" = ") + xml.readElementText();
        } else if (name == QLatin1String("date_create")) {
            const QDateTime at = QDateTime::fromString(xml.readElementText().trimmed(),
                                                       QStringLiteral("yyyy.M.d H:m"));
            qDebug() << "Differense(sec) = " << at.secsTo(QDateTime::currentDateTime());
        }
    }
    file.close();
}
