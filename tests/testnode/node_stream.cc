#include "node_stream.h"

#include <QTcpSocket>

#include <QHash>
#include <QThread>
#include <QtEndian>

#include "receipt_check.h"
#include "xoq_lendian.h"

namespace testnode {

namespace {

// Receipts count the IP bytes carried both ways, at one unit of value per byte.
constexpr quint32 kUnitBytes = 1;
constexpr int kReceiptsKept = 256; // receipts that may still come back signed
constexpr int kJunkSize = 1000;    // each packet of the junk fault
constexpr int kOversized = wire::kMaxFramePayload + 1;
// One turn of reading takes at most this much of a stream, so that a client sending faster than
// the node decrypts cannot keep it from its TUN and its other streams for a whole backlog, and
// the packets it forwards go out at the pace they came in, not in bursts.
constexpr qint64 kReadPerTurn = 64 * 1024;
// While this much waits to go out to the client, the node reads nothing more from the TUN for
// it: the client's reading paces the node, and no queue grows without bounds.
constexpr qint64 kWriteQueue = 256 * 1024;
// The node reads the client's own frames until a turn more than that waits: a bulk flow from the
// TUN stops at the mark above, so the client's acknowledgements and pings are never held back
// behind it, and what the client's frames bring back as echoes still stays bounded.
constexpr qint64 kReadQueue = kWriteQueue + kReadPerTurn;
// Reads whose frames are still being opened: enough for the cipher pool to work on one while the
// event loop reads the next and handles the one before.
constexpr int kReadsInFlight = 3;
// The source keeps this much queued on the socket: enough to never let it run dry, and under the
// mark above, so the client's own frames are still read.
constexpr qint64 kSourceQueue = kWriteQueue / 2;

// An IPv4 UDP packet of size bytes (at least 28) from the gateway to the client's discard port.
QByteArray sourcePacket(int size, quint32 from, quint32 to)
{
    constexpr int kHeaders = 28; // IPv4 and UDP
    const int total = qMax(size, kHeaders);
    uchar h[kHeaders] = {0x45};
    qToBigEndian(quint16(total), h + 2);
    qToBigEndian(quint16(0x4000), h + 6); // don't fragment
    h[8] = 64;
    h[9] = 17;
    qToBigEndian(from, h + 12);
    qToBigEndian(to, h + 16);
    quint32 sum = 0;
    for (int i = 0; i < 20; i += 2) {
        sum += qFromBigEndian<quint16>(h + i);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = (sum & 0xFFFF) + (sum >> 16);
    qToBigEndian(quint16(~sum), h + 10);
    qToBigEndian(quint16(9), h + 20);
    qToBigEndian(quint16(9), h + 22);
    qToBigEndian(quint16(total - 20), h + 24);
    return QByteArray(reinterpret_cast<const char *>(h), kHeaders) +
           QByteArray(total - kHeaders, 'p');
}

// Anything before the first frame is skipped by the client, so an HTTP answer is harmless and
// makes sure the client really skips it.
const QByteArray kBindAnswer = "HTTP/1.1 200 OK\r\nConnection: Keep-Alive\r\n\r\n";

QByteArray number(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray hex(quint32 n)
{
    return "0x" + QByteArray::number(n, 16);
}

// Over a field of a record made elsewhere. Stored in place, GCC cannot tell the record from
// Qt's shared empty array and warns of a write past its end; a copy of the field it can see.
void overwrite16(QByteArray *record, int offset, quint16 value)
{
    char field[2];
    xoq_lendian_put16(field, value);
    record->replace(offset, int(sizeof field), field, int(sizeof field));
}

} // namespace

NodeStream::NodeStream(QTcpSocket *socket, const StreamGrant &grant, quint32 usageId,
                       PeerState &state, const PeerConfig &config, QObject *parent)
    : QObject(parent), m_socket(socket), m_grant(grant), m_usageId(usageId), m_state(state),
      m_config(config), m_key(grant.keyText, QByteArray())
{
    m_socket->setParent(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Qt stops reading the kernel's buffer while its own is full, so this bounds each turn.
    m_socket->setReadBufferSize(kReadPerTurn);
    connect(m_socket, &QTcpSocket::readyRead, this, &NodeStream::readFrames);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &NodeStream::onBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_closing = true;
        emit closed();
        deleteLater();
    });
    connect(&m_receiptTimer, &QTimer::timeout, this, &NodeStream::sendReceipt);
}

NodeStream::~NodeStream()
{
    waitForCipher();
}

void NodeStream::start(const QByteArray &rest)
{
    ++m_state.node.bound;
    m_socket->write(kBindAnswer);
    const StreamFault hangUp = m_state.streamFaults.get(StreamFault::Kind::Drop);
    if (hangUp.kind != StreamFault::Kind::None && hangUp.number == 0) {
        closeNow("at once after binding");
        return;
    }
    m_buffer = rest;
    readFrames();
}

// Frames are taken from a read position and the buffer is compacted once per read, so a read
// of many frames costs no more than its bytes. The frames of a read are opened together on the
// cipher pool while the event loop goes on reading, and handled one by one in the stream's order
// once they and the reads before them are opened.
void NodeStream::readFrames()
{
    // What the reads in flight bring may come back as echoes: it counts as queued already.
    if (m_closing || queued() + m_reads.bytes() >= kReadQueue || m_reads.size() >= kReadsInFlight) {
        return; // taken up again once the client has read enough, or a read was handled
    }
    m_buffer += m_socket->read(kReadPerTurn);
    m_at = 0;
    QVector<Taken> taken;
    while (takeFrame(taken)) {
    }
    m_buffer.remove(0, m_at);
    m_at = 0;
    if (taken.isEmpty()) {
        return;
    }
    QVector<QByteArray> payloads;
    payloads.reserve(taken.size());
    for (const Taken &t : qAsConst(taken)) {
        payloads.append(t.payload);
    }
    const auto read = std::make_shared<Read>(m_key, taken, payloads);
    const bool behind = m_reads.push(read, read->opening.bytes());
    startCipher(
        read->opening.count(), read->opening.bytes(), behind,
        [read](int begin, int end) { read->opening.work(begin, end); }, &read->done);
    handleReads();
}

void NodeStream::handleReads()
{
    bool handled = false;
    while (!m_closing) {
        const std::shared_ptr<Read> read = m_reads.takeDone();
        if (!read) {
            break;
        }
        handleRead(*read);
        flush();
        handled = true;
    }
    if (handled) {
        emit turnEnded();
    }
}

void NodeStream::handleRead(Read &read)
{
    const QVector<QByteArray> plains = read.opening.results();
    const QVector<bool> &opened = read.opening.ok();
    for (int i = 0; i < read.taken.size() && !m_closing; ++i) {
        const Taken &t = read.taken.at(i);
        if (t.dropped.isEmpty()) {
            onFrame(t.frame, t.payload.size(), plains.at(i), opened.at(i));
        } else {
            drop(t.dropped);
        }
    }
}

void NodeStream::startCipher(int count, qint64 bytes, bool behind,
                             std::function<void(int, int)> work, std::atomic<bool> *doneFlag)
{
    {
        const std::lock_guard<std::mutex> lock(m_cipherMutex);
        ++m_cipherRunning;
    }
    QThread *const home = thread();
    startWork(count, bytes, behind, std::move(work), [this, doneFlag, home] {
        doneFlag->store(true, std::memory_order_release);
        if (QThread::currentThread() != home) {
            QMetaObject::invokeMethod(this, &NodeStream::cipherDone, Qt::QueuedConnection);
        }
        // The last touch of the stream: once no work runs, it may go.
        const std::lock_guard<std::mutex> lock(m_cipherMutex);
        if (--m_cipherRunning == 0) {
            m_cipherIdle.notify_all();
        }
    });
}

void NodeStream::cipherDone()
{
    handleReads();
    writeSealed();
    if (!m_closing && m_socket->bytesAvailable() > 0) {
        readFrames();
    }
}

void NodeStream::waitForCipher()
{
    std::unique_lock<std::mutex> lock(m_cipherMutex);
    m_cipherIdle.wait(lock, [this] { return m_cipherRunning == 0; });
}

bool NodeStream::backlogged() const
{
    return queued() >= kWriteQueue;
}

// What this turn queued counts as sent already, so the bounds hold before the run goes out.
qint64 NodeStream::queued() const
{
    const int copies = m_state.streamFaults.has(StreamFault::Kind::Repeat) ? 2 : 1;
    return m_socket->bytesToWrite() + copies * (m_run.size() + m_sealing.bytes());
}

void NodeStream::onBytesWritten()
{
    if (m_closing) {
        return;
    }
    if (!backlogged()) {
        emit drained();
    }
    if (m_socket->bytesAvailable() > 0) {
        readFrames();
    }
}

// Moves the read position to a frame signature (true), or past everything that cannot be the
// start of one (false); what it skips joins taken as a drop.
bool NodeStream::skipToSignature(QVector<Taken> &taken)
{
    const int at = m_buffer.indexOf(wire::kFrameSignature, m_at);
    if (at == m_at) {
        return true;
    }
    if (at > m_at) {
        taken.append(Taken::drop(number(at - m_at) + " bytes before a frame signature"));
        m_at = at;
        return true;
    }
    const int keep = wire::kFrameSignatureSize - 1;
    if (m_buffer.size() - m_at > keep) {
        taken.append(Taken::drop(number(m_buffer.size() - m_at - keep) +
                                 " bytes without a frame signature"));
        m_at = m_buffer.size() - keep;
    }
    return false;
}

bool NodeStream::takeFrame(QVector<Taken> &taken)
{
    if (!skipToSignature(taken) || m_buffer.size() - m_at < wire::kFrameHeaderSize) {
        return false;
    }
    const wire::FrameHeader frame = wire::readFrameHeader(m_buffer.constData() + m_at);
    if (frame.size > quint32(wire::kMaxFramePayload)) {
        taken.append(Taken::drop("frame header announces " + number(frame.size) + " bytes"));
        m_at += wire::kFrameSignatureSize; // look for the next signature
        return true;
    }
    const int whole = wire::kFrameHeaderSize + int(frame.size);
    if (m_buffer.size() - m_at < whole) {
        return false;
    }
    taken.append(
        Taken{QByteArray(), frame, m_buffer.mid(m_at + wire::kFrameHeaderSize, int(frame.size))});
    m_at += whole;
    return true;
}

void NodeStream::onFrame(const wire::FrameHeader &frame, int payloadSize, const QByteArray &plain,
                         bool opened)
{
    ++m_state.node.framesIn;
    ++m_framesIn;
    const StreamFault hangUp = m_state.streamFaults.get(StreamFault::Kind::Drop);
    if (hangUp.kind != StreamFault::Kind::None && m_framesIn >= hangUp.number) {
        closeNow("after the client's frames");
        return;
    }
    if (!opened) {
        drop("frame of " + number(payloadSize) + " bytes does not decrypt");
        return;
    }
    if (plain.size() < wire::kChannelHeaderSize) {
        drop("channel packet of " + number(plain.size()) + " bytes, shorter than its header");
        return;
    }
    const wire::ChannelHeader header = wire::readChannelHeader(plain.constData());
    const int dataSize = plain.size() - wire::kChannelHeaderSize;
    if (header.size != quint32(dataSize)) {
        drop("channel header states " + number(header.size) + " bytes, " + number(dataSize) +
             " came");
        return;
    }
    checkSequence(header.seqId);
    const bool keepAlive = frame.type == wire::kFrameKeepAlive;
    if (keepAlive != (header.type == wire::kFrameKeepAlive)) {
        drop("frame type " + hex(frame.type) + " carries a channel packet of type " +
             hex(header.type));
        return;
    }
    if (keepAlive && !m_state.streamFaults.has(StreamFault::Kind::NoKeepAlive)) {
        queueFrame(wire::frameHeader(0, wire::kFrameAlive));
        ++m_state.node.keepAlives;
    }
    if (header.id == wire::kChannelService) {
        onService(header, plain.mid(wire::kChannelHeaderSize));
    } else if (header.id == wire::kChannelVpn) {
        // A view of plain, which outlives the call: onVpn copies out only the packet it passes
        // on, so an upstream packet is copied once here, not twice.
        onVpn(header,
              QByteArray::fromRawData(plain.constData() + wire::kChannelHeaderSize, dataSize));
    } else {
        drop("packet of unknown channel " + hex(header.id));
    }
}

// The client numbers its packets from 0 on every connection. Its ids are serial numbers of 32
// bits: one ahead of the due one by less than 2^31 is a gap, any other an old one.
void NodeStream::checkSequence(quint64 seqId)
{
    const quint32 got = quint32(seqId);
    const quint32 gap = got - m_nextSeqIn;
    if (gap != 0) {
        qWarning("stream %s: sequence id %llu where %u was due", m_grant.id.constData(),
                 static_cast<unsigned long long>(seqId), m_nextSeqIn);
        if (gap < 0x80000000u) {
            m_state.node.lostIn += gap;
        }
    }
    m_nextSeqIn = got + 1;
}

void NodeStream::onService(const wire::ChannelHeader &header, const QByteArray &data)
{
    if (header.type == wire::kServiceRequest) {
        onRequest(data);
    } else if (header.type == wire::kServiceSignedReceipt) {
        onSignedReceipt(data);
    } else {
        drop("service packet of type " + hex(header.type));
    }
}

void NodeStream::onRequest(const QByteArray &data)
{
    if (data.size() != wire::kServiceRequestSize) {
        drop("service request of " + number(data.size()) + " bytes");
        return;
    }
    m_state.node.requests.append(data);
    m_request = wire::readServiceRequest(data.constData());
    const StreamFault refusal = m_state.streamFaults.get(StreamFault::Kind::ServiceError);
    if (refusal.kind != StreamFault::Kind::None) {
        send(wire::kChannelService, wire::kServiceError,
             wire::serviceError(m_request.netId, m_request.srvUid, m_usageId,
                                quint32(refusal.number)));
        return;
    }
    m_served = true;
    send(wire::kChannelService, wire::kServiceSuccess,
         wire::serviceSuccess(m_usageId, m_request.netId, m_request.srvUid, m_config.txHash));
    sendReceipt();
    if (m_config.receiptIntervalMs > 0) {
        m_receiptTimer.start(m_config.receiptIntervalMs);
    }
}

void NodeStream::sendReceipt()
{
    if (!m_served || m_closing) {
        return;
    }
    const QByteArray record = receiptRecord();
    if (m_receipts.size() == kReceiptsKept) {
        m_receipts.removeFirst(); // an answer this late counts as lost
    }
    m_receipts.append(record);
    ++m_state.node.receiptsSent;
    send(wire::kChannelService, wire::kServiceReceipt, record);
    flush();
}

QByteArray NodeStream::receiptRecord() const
{
    const StreamFault bad = m_state.streamFaults.get(StreamFault::Kind::BadReceipt);
    wire::ReceiptInfo info;
    info.srvUid = m_request.srvUid + (bad.text == QLatin1String("uid") ? 1 : 0);
    info.unitCode = kUnitBytes;
    const bool max = bad.text == QLatin1String("max");
    const StreamFault bill = m_state.streamFaults.get(StreamFault::Kind::Bill);
    const quint64 claimed = m_bytesCarried + quint64(bill.number);
    info.unitCount = max ? ~quint64(0) : claimed;
    info.value = max ? ~quint64(0) : claimed;
    QByteArray record = wire::receipt(info);
    if (bad.text == QLatin1String("size")) {
        overwrite16(&record, wire::kReceiptSizeOffset, quint16(record.size() + 1));
    } else if (bad.text == QLatin1String("tail")) {
        overwrite16(&record, wire::kReceiptTailSizeOffset, 1);
    } else if (bad.text == QLatin1String("short")) {
        record.truncate(34);
    }
    return record;
}

void NodeStream::onSignedReceipt(const QByteArray &data)
{
    const QByteArray why = checkSignedReceipt(data, m_receipts, m_config.nodePublicKey);
    if (!why.isEmpty()) {
        qWarning("stream %s: receipt refused: %s", m_grant.id.constData(), why.constData());
        m_state.node.receiptRefusals.append(why);
        return;
    }
    ++m_state.node.receiptsVerified;
    // The unit count sits at byte 16 of the info.
    const quint64 units = xoq_lendian_get64(reinterpret_cast<const uint8_t *>(data.constData()) +
                                            wire::kReceiptInfoOffset + 16);
    qInfo("stream %s: receipt verified for %llu units", m_grant.id.constData(),
          static_cast<unsigned long long>(units));
}

void NodeStream::onVpn(const wire::ChannelHeader &header, const QByteArray &data)
{
    Q_UNUSED(header);
    if (data.size() < wire::kVpnHeaderSize) {
        drop("VPN packet of " + number(data.size()) + " bytes, shorter than its header");
        return;
    }
    const wire::VpnHeader vpn = wire::readVpnHeader(data.constData());
    const int opDataSize = data.size() - wire::kVpnHeaderSize;
    if (vpn.opDataSize != quint32(opDataSize)) {
        drop("VPN header states " + number(vpn.opDataSize) + " op data bytes, " +
             number(opDataSize) + " came");
        return;
    }
    switch (vpn.op) {
    case wire::kOpAddressRequest:
        if (!m_served) {
            drop("address asked before the service was granted");
        } else if (vpn.usageId != m_usageId) {
            drop("address asked for usage id " + number(vpn.usageId) + ", granted " +
                 number(m_usageId));
        } else {
            sendAddress();
        }
        return;
    case wire::kOpPacketIn:
        if (opDataSize == 0) {
            return; // the keep-alive probe, answered by its frame type
        }
        if (!m_addressed) {
            drop("IP packet before an address was assigned");
            return;
        }
        m_bytesCarried += quint64(opDataSize);
        emit packetIn(data.mid(wire::kVpnHeaderSize));
        return;
    default:
        drop("VPN op " + hex(vpn.op) + " is not served");
        return;
    }
}

void NodeStream::sendAddress()
{
    static const QHash<QString, quint32> kBadAddresses = {
        {QStringLiteral("zero"), 0},
        {QStringLiteral("loopback"), 0x7F000001},
        {QStringLiteral("multicast"), 0xE0000001},
        {QStringLiteral("broadcast"), 0xFFFFFFFF},
        {QStringLiteral("this-network"), 0x00010203},
        {QStringLiteral("reserved"), 0xF0000001},
        {QStringLiteral("link-local"), 0xA9FE0002},
        {QStringLiteral("shared"), 0x64400002}};
    const StreamFault bad = m_state.streamFaults.get(StreamFault::Kind::BadAddress);
    quint32 client = m_config.clientAddress.toIPv4Address();
    quint32 gateway = m_config.gateway.toIPv4Address();
    const quint32 lan = m_socket->peerAddress().toIPv4Address();
    const quint32 node = m_socket->localAddress().toIPv4Address();
    if (bad.text == QLatin1String("gateway-lan")) {
        gateway = lan;
    } else if (bad.text == QLatin1String("gateway-node")) {
        gateway = node;
    } else if (bad.text == QLatin1String("lan")) {
        client = lan;
    } else if (bad.text == QLatin1String("node")) {
        client = node;
    } else if (bad.text == QLatin1String("gateway-link-local")) {
        gateway = 0xA9FEA9FE;
    } else if (bad.text == QLatin1String("gateway-shared")) {
        gateway = 0x64400001;
    } else if (bad.text == QLatin1String("tunnel-network")) {
        client &= 0xFFFFFF00u;
    } else if (bad.text == QLatin1String("tunnel-broadcast")) {
        client |= 0xFFu;
    } else if (bad.kind != StreamFault::Kind::None) {
        client = kBadAddresses.value(bad.text);
    }
    QByteArray opData(wire::kAddressReplySize, '\0');
    // Network byte order, first octet first.
    qToBigEndian(client, opData.data());
    qToBigEndian(gateway, opData.data() + 4);
    wire::VpnHeader vpn;
    vpn.op = wire::kOpAddressReply;
    send(wire::kChannelVpn, 0, wire::vpnPacket(vpn, opData));
    m_addressed = true;
    const StreamFault junk = m_state.streamFaults.get(StreamFault::Kind::Junk);
    if (junk.kind != StreamFault::Kind::None) {
        QByteArray spoilt = sourcePacket(kJunkSize, m_config.gateway.toIPv4Address(),
                                         m_config.clientAddress.toIPv4Address());
        spoilt[10] = char(spoilt[10] ^ 0xff);
        for (qint64 i = 0; i < junk.number; ++i) {
            sendPacket(spoilt);
        }
    }
    if (m_config.sourceSize > 0 && m_sourcePacket.isEmpty()) {
        m_sourcePacket = sourcePacket(m_config.sourceSize, m_config.gateway.toIPv4Address(),
                                      m_config.clientAddress.toIPv4Address());
        connect(m_socket, &QTcpSocket::bytesWritten, this, &NodeStream::feedSource);
        feedSource();
    }
}

void NodeStream::feedSource()
{
    while (!m_closing && m_socket->state() == QAbstractSocket::ConnectedState &&
           queued() < kSourceQueue) {
        sendPacket(m_sourcePacket);
    }
    flush();
}

void NodeStream::sendPacket(const QByteArray &ipPacket)
{
    wire::VpnHeader vpn;
    vpn.op = wire::kOpPacketOut;
    vpn.opDataSize = quint32(ipPacket.size());
    m_bytesCarried += quint64(ipPacket.size());
    send(wire::kChannelVpn, 0, wire::vpnHeader(vpn), m_state.streamFaults.takeFrameFault(),
         ipPacket);
}

// A spoiled frame still takes its sequence number, as a lost one would.
void NodeStream::send(quint8 channel, quint8 type, const QByteArray &data, const StreamFault &fault,
                      const QByteArray &tail)
{
    using Kind = StreamFault::Kind;
    if (fault.kind == Kind::Oversized) {
        ++m_seqOut;
        queueFrame(wire::frameHeader(kOversized, wire::kFramePlain) + randomBytes(kOversized));
        return;
    }
    wire::ChannelHeader header;
    header.id = channel;
    header.type = type;
    header.seqId = m_seqOut;
    const int size = data.size() + tail.size();
    header.size = quint32(size + (fault.kind == Kind::SizeLie ? fault.number : 0));
    const QByteArray plain = wire::channelPacket(header, data, tail);
    if (!m_key.valid() || m_key.encryptedSize(plain.size()) > wire::kMaxFramePayload) {
        qWarning("stream %s: a packet of %d bytes does not fit a frame", m_grant.id.constData(),
                 size);
        return;
    }
    ++m_seqOut;
    if (fault.kind == Kind::WrongKey) {
        queueFrame(spoiledFrame(PeerCipher(randomBytes(32), QByteArray()).encrypt(plain), fault));
        return;
    }
    m_run.addPacket(plain, fault);
    scheduleFlush();
}

void NodeStream::queueFrame(const QByteArray &bytes)
{
    m_run.addFrame(bytes);
    scheduleFlush();
}

// Whoever ends a turn flushes the run once whatever else is due in it (the rest of the TUN's
// packets, of the client's frames, of the source's fill) has joined; this is the backstop for a
// caller that does not.
void NodeStream::scheduleFlush()
{
    if (!m_flushDue) {
        m_flushDue = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_flushDue = false;
                flush();
            },
            Qt::QueuedConnection);
    }
}

void NodeStream::flush()
{
    if (m_run.isEmpty()) {
        return;
    }
    const auto sealing = std::make_shared<Sealing>();
    sealing->run = m_run.take();
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    sealing->repeat = m_state.streamFaults.has(StreamFault::Kind::Repeat);
    const bool behind = m_sealing.push(sealing, sealing->run->size());
    startCipher(
        sealing->run->packets(), sealing->run->packetBytes(), behind,
        [sealing](int begin, int end) { sealing->run->seal(begin, end); }, &sealing->done);
    writeSealed();
}

void NodeStream::writeSealed()
{
    while (const std::shared_ptr<Sealing> sealing = m_sealing.takeDone()) {
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            continue;
        }
        for (const QByteArray &bytes : sealing->run->frames()) {
            m_socket->write(bytes);
            if (sealing->repeat) {
                m_socket->write(bytes);
            }
        }
    }
}

void NodeStream::closeNow(const char *why)
{
    qWarning("stream %s: dropping the connection %s", m_grant.id.constData(), why);
    m_closing = true;
    // What was answered before goes out first, as it would had it been sealed on the spot.
    flush();
    waitForCipher();
    writeSealed();
    m_socket->disconnect(this);
    m_socket->flush();
    m_socket->abort();
    emit closed();
    deleteLater();
}

void NodeStream::drop(const QByteArray &why)
{
    qWarning("stream %s: dropped: %s", m_grant.id.constData(), why.constData());
    m_state.node.dropped.append(why);
}

} // namespace testnode
