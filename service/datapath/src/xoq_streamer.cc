#include "xoq_streamer.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include "xoq_crypt.h"
#include "xoq_enc_key.h"
#include "xoq_key.h"
#include "xoq_session.h"
#include "xoq_session_urls.h"

using namespace XoqStreamWire;

namespace {

constexpr qint64 kSocketReadBuffer = 65535;
constexpr int kUserAgentVersion = 2;

// A stream id goes into a request line; anything that could end or split it is refused.
bool isSafeStreamId(const QString &id)
{
    for (const QChar c : id) {
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f) {
            return false;
        }
    }
    return true;
}

// Hands the kernel as much of the frames as it takes now, without blocking, and returns the
// bytes it took. A refusal is left to the socket's own write of the rest, which reports it.
size_t sendNow(int fd, const iovec *frames, size_t count)
{
    size_t taken = 0;
    while (count > 0) {
        msghdr msg{};
        msg.msg_iov = const_cast<iovec *>(frames);
        msg.msg_iovlen = std::min<size_t>(count, IOV_MAX);
        const ssize_t w = ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            break;
        }
        taken += size_t(w);
        size_t left = size_t(w);
        while (count > 0 && left >= frames->iov_len) {
            left -= frames->iov_len;
            ++frames;
            --count;
        }
        if (left > 0) {
            // The kernel is full part-way through a frame.
            break;
        }
    }
    return taken;
}

} // namespace

XoqStreamer::XoqStreamer(XoqSession *session, QObject *parent)
    : QObject(parent), m_session(session), m_socket(new QTcpSocket(this)),
      m_crypt({[this](const iovec *frames, size_t count) { writeToSocket(frames, count); },
               [this] { return m_wroteThisTurn || m_socket->bytesToWrite() > 0; },
               [this](const uint8_t *plain, size_t size) { processFrame(plain, size); },
               [this] {
                   deliverEnd();
                   if (m_socket->bytesAvailable() > 0) {
                       readFrames();
                   }
               }})
{
    qDebug() << "[XoqConnectStream::XoqConnectStream]";
    m_socket->setReadBufferSize(kSocketReadBuffer);
    m_socket->setProxy(QNetworkProxy::NoProxy);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(kConnectTimeoutMs);
    connect(&m_connectTimer, &QTimer::timeout, this, &XoqStreamer::sltConnectTimeout);
    m_progressTimer.setInterval(XoqStreamProgressWatch::kSampleMs);
    connect(&m_progressTimer, &QTimer::timeout, this, &XoqStreamer::checkProgress);
    connect(m_socket, &QTcpSocket::readyRead, this, &XoqStreamer::sltStreamProcess);
    connect(m_socket, &QTcpSocket::connected, this, &XoqStreamer::sltStreamConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &XoqStreamer::sltStreamDisconnected);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &XoqStreamer::sltStreamBytesWritten);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &XoqStreamer::sltStreamError);
}

XoqStreamer::~XoqStreamer()
{
    m_socket->disconnect(this);
}

XoqChThread *XoqStreamer::addChProc(char id, XoqChBase *ch)
{
    if (m_channels.contains(id)) {
        qCritical() << "Proc with id" << QString(QChar::fromLatin1(id)) << "already exists";
        return m_chThread;
    }
    m_channels.insert(id, ch);
    if (!m_chThread) {
        m_chThread = new XoqChThread(ch);
    }
    connect(ch, qOverload<XoqChannelPacketHdr *, void *, uint64_t *>(&XoqChBase::pktChOut), this,
            qOverload<XoqChannelPacketHdr *, void *, uint64_t *>(&XoqStreamer::writeChannelPacket));
    // Direct: the streamer frees each packet as soon as every channel has seen it.
    connect(m_chThread, &XoqChThread::sigNewPkt, ch, &XoqChBase::onPktIn, Qt::DirectConnection);
    connect(m_chThread, &XoqChThread::sigPktsEnd, ch, &XoqChBase::onPktsEnd, Qt::DirectConnection);
    if (!m_chThread->isRunning()) {
        m_chThread->start();
    }
    return m_chThread;
}

qintptr XoqStreamer::socketDescriptor() const
{
    return m_socket->isOpen() ? m_socket->socketDescriptor() : -1;
}

XoqKey *XoqStreamer::streamKey() const
{
    XoqCrypt *crypt = m_session ? m_session->crypt() : nullptr;
    return crypt ? dynamic_cast<XoqKey *>(crypt->keyForRole(XoqCrypt::KeyRoleSymmetric)) : nullptr;
}

void XoqStreamer::openDefault()
{
    qDebug() << "[XoqStreamer] Open socket_forward media item sf=1";
    streamOpen(QStringLiteral("stream_ctl"), QStringLiteral("channels=s"));
}

void XoqStreamer::openChannels(QString a_channels)
{
    streamOpen(QStringLiteral("stream_ctl,channels=%1,enc_type=%2,enc_headers=%3")
                   .arg(a_channels)
                   .arg(XOQ_ENC_KEY_TYPE_BF_CBC)
                   .arg(0),
               QString());
}

void XoqStreamer::abortStreamRequest()
{
    if (m_streamOpenReply) {
        m_streamOpenReply->abort();
    }
}

void XoqStreamer::streamOpen(QString subUrl, QString query)
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        qWarning() << "Stream socket already open. Closing current open socket";
        streamClose();
    }
    qDebug() << "Stream open SubUrl = " << subUrl << "Stream open query =" << query;
    m_streamId.clear();
    QNetworkReply *reply =
        m_session ? m_session->streamOpenRequest(subUrl, query, this, SLOT(sltStreamOpenCallback()))
                  : nullptr;
    // A newer request makes the answer to an older one stale.
    m_streamOpenReply = reply;
    if (!reply) {
        qWarning() << "Network error, stream cannot be opened";
        emit errorNetwork(QStringLiteral("Can't init network connection"));
    }
}

void XoqStreamer::sltStreamOpenCallback()
{
    qDebug() << "Stream Open callback;";
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_streamOpenReply) {
        qWarning() << "Stale stream open answer ignored";
        return;
    }
    m_streamOpenReply.clear();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning() << "Can't open stream. Network error " << reply->errorString();
        emit sigStreamOpenNetworkError(reply->error());
        return;
    }
    const QByteArray body = reply->readAll();
    if (body.isEmpty()) {
        qWarning() << "Reply is empty";
        emit sigStreamOpenBadResponseError();
        return;
    }
    QByteArray decoded;
    if (m_session && m_session->crypt()) {
        m_session->crypt()->decode(body, decoded, XoqCrypt::KeyRoleSession);
    }
    const int end = decoded.indexOf('\0');
    QString text = QString::fromLatin1(end < 0 ? decoded : decoded.left(end));
    const QStringList parts = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    decoded.fill('\0');
    if (parts.size() < 2) {
        // The text holds the key when there is one, so only its length is logged.
        qWarning() << "Bad response. Wrong Reply Format!" << text.size() << "characters";
        emit sigStreamOpenBadResponseError();
        return;
    }
    const QString &id = parts.at(0);
    if (id.isEmpty() || !isSafeStreamId(id)) {
        qWarning() << "Can't open stream " << id;
        emit sigStreamOpenBadResponseError();
        m_streamId.clear();
        return;
    }
    m_streamId = id;
    qDebug() << "Stream id:" << m_streamId;
    m_session->crypt()->initKey(XOQ_ENC_KEY_TYPE_BF_CBC, parts.at(1), XoqCrypt::KeyRoleSymmetric);
    text.fill(QLatin1Char('\0'));
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        qWarning() << "An earlier stream connection was still there, dropped";
        m_socket->abort();
    }
    capSegments(QHostAddress(m_session->upstreamAddress()));
    m_socket->connectToHost(m_session->upstreamAddress(), m_session->upstreamPort(),
                            QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    m_connectTimer.start();
}

// A path whose MTU is smaller than the link's (PPPoE, mobile data, a tunnelled uplink) often
// drops larger packets without a word back, and the stream would then stall on its first full
// segment. Segments that fit IPv6's least MTU cross them all, at a few percent of the goodput of
// a full-size path. The cap goes on the socket before its connect, so that the node is asked for
// no larger segments either; a node named by host name keeps the kernel's own choice.
void XoqStreamer::capSegments(const QHostAddress &node)
{
    const bool v6 = node.protocol() == QAbstractSocket::IPv6Protocol;
    if (!v6 && node.protocol() != QAbstractSocket::IPv4Protocol) {
        return;
    }
    if (!m_socket->bind(QHostAddress(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4))) {
        qWarning() << "Stream socket not bound before its connect:" << m_socket->errorString();
        return;
    }
    const int mss = v6 ? kPathSegment6 : kPathSegment4;
    if (setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_MAXSEG, &mss, sizeof mss) !=
        0) {
        qWarning() << "Stream socket keeps the kernel's segment size";
    }
}

bool XoqStreamer::connecting() const
{
    const auto state = m_socket->state();
    return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
}

// The connection attempt is cancelled with the time-out, so a late connect can never bind a
// stream the caller already counts as failed.
void XoqStreamer::sltConnectTimeout()
{
    if (!connecting()) {
        return;
    }
    m_socket->abort();
    emit errorNetwork(QStringLiteral("Socket connection timeout"));
}

void XoqStreamer::sltStreamConnected()
{
    m_connectTimer.stop();
    qDebug() << "[XoqConnectStream] Connected to the server";
    // Whatever the threads still hold belongs to an earlier connection.
    m_crypt.rekey(streamKey());
    m_seqGuard.restart();
    m_stallWatch.reset();
    m_brokeDeliveringNothing = false;
    m_progressWatch.reset();
    m_progressTimer.start();
    // Socket options take effect only on a connected socket.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int lowat = kNotSentLowat;
    if (setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_NOTSENT_LOWAT, &lowat,
                   sizeof lowat) != 0) {
        qWarning() << "Stream socket keeps its unsent bytes unbounded";
    }
    const QString url =
        QStringLiteral("%1/udvyv0301q?zc389nmklvpw-y2sp=%9").arg(URL_STREAM, m_streamId);
    qDebug() << "[XoqConnectStream] Stream URL: " << url;
    const QString request = QStringLiteral("POST %2 HTTP/1.1\r\nConnection: Keep-Alive\r\n"
                                           "Cookie: %1\r\nUser-Agent: XoqClient %4 \r\n"
                                           "Host: %3\r\n\r\n")
                                .arg(m_session->cookie(), url, m_session->upstreamAddress())
                                .arg(kUserAgentVersion);
    const QByteArray bytes = request.toLatin1();
    m_socket->write(bytes);
    m_reader.start();
    if (m_socket->flush()) {
        qDebug() << "[XoqConnectStream] HTTP stream request sent " << bytes.size() << " bytes";
        emit streamOpened();
    } else {
        qCritical() << "Stream not opened";
        emit errorNetwork(m_socket->errorString());
    }
}

void XoqStreamer::sltStreamDisconnected()
{
    qDebug() << "[XoqConnectStream] sltStreamDisconnected";
    m_progressTimer.stop();
    m_reader.stop();
    emit streamClosed();
    emit unsentChanged();
}

void XoqStreamer::sltStreamBytesWritten(qint64 bytes)
{
    Q_UNUSED(bytes);
    emit unsentChanged();
}

qint64 XoqStreamer::unsentBytes() const
{
    return m_socket->bytesToWrite() + qint64(m_crypt.unsealedBytes());
}

void XoqStreamer::streamClose()
{
    emit streamDisconnecting();
    m_connectTimer.stop();
    m_progressTimer.stop();
    // What was sent before the close goes out ahead of it, as when it was encrypted at once.
    m_crypt.flushSeals();
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        qDebug() << "[SC] close the stream";
        if (connecting()) {
            m_socket->abort();
        } else {
            m_socket->close();
        }
        // A close waits for the peer to take the unsent bytes; a dead peer never does, and the
        // socket would stay closing for good, blocking every later open. A stream that ends has
        // nothing left worth delivering.
        if (m_socket->state() != QAbstractSocket::UnconnectedState) {
            qDebug() << "[SC] the node takes no more bytes, the stream is dropped";
            m_socket->abort();
        }
    }
    m_reader.stop();
    m_crypt.rekey(nullptr);
    emit streamClosed();
    emit unsentChanged();
    m_seqOut = 0;
}

void XoqStreamer::sltStreamError(QAbstractSocket::SocketError socketError)
{
    qWarning() << "Socket error: " << m_socket->errorString();
    if (!connecting()) {
        m_connectTimer.stop();
    }
    m_progressTimer.stop();
    emit errorNetwork(socketErrorText(socketError));
}

void XoqStreamer::checkProgress()
{
    XoqStreamProgressWatch::Sample sample;
    sample.nowMs = m_steady.nowMs();
    if (!XoqStreamProgressWatch::readSocket(int(m_socket->socketDescriptor()), unsentBytes() > 0,
                                            &sample)) {
        // The kernel does not tell: the keep-alive alone watches this connection.
        m_progressTimer.stop();
        return;
    }
    if (m_progressWatch.stalled(sample)) {
        qCritical("The stream carried nothing for %lld ms while bytes waited to go",
                  static_cast<long long>(XoqStreamProgressWatch::kStalledAfterMs));
        emit errorNetwork(QStringLiteral("The stream carries nothing"));
    }
}

QString XoqStreamer::socketErrorText(QAbstractSocket::SocketError socketError) const
{
    const QString address = m_session ? m_session->upstreamAddress() : QString();
    const quint16 port = m_session ? m_session->upstreamPort() : 0;
    switch (socketError) {
    case QAbstractSocket::ConnectionRefusedError:
        return tr("The connection was refused by the peer. Make sure the %1 is running, and check "
                  "that the host name and port %2 is open")
            .arg(address)
            .arg(port);
    case QAbstractSocket::HostNotFoundError:
        return tr("The host %1 was not found. Please check the host name and port %2 settings.")
            .arg(address)
            .arg(port);
    case QAbstractSocket::SocketAccessError:
        return tr("Socket access error, has no privileges for socket operations");
    case QAbstractSocket::DatagramTooLargeError:
        return tr("Too large datagram you're trying to send through the socket (more than 8192 "
                  "bytes)");
    case QAbstractSocket::NetworkError:
        return tr("Networking error, pls fix your network configuration");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return tr("The requested socket operation is not supported by the local operating system "
                  "(e.g., lack of IPv6 support)");
    case QAbstractSocket::UnfinishedSocketOperationError:
        return tr("The last operation attempted has not finished yet (still in progress in the "
                  "background)");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return tr("The socket is using a proxy, and the proxy requires authentication");
    case QAbstractSocket::ProxyConnectionRefusedError:
        return tr("Could not contact the proxy server because the connection to that server was "
                  "denied");
    default:
        return tr("The following error occurred: %1").arg(m_socket->errorString());
    }
}

void XoqStreamer::writeChannelPacket(XoqChannelPacketHdr *chPkt, void *data, uint64_t *dest_addr)
{
    Q_UNUSED(dest_addr);
    writeChannelPacket(chPkt, data);
}

void XoqStreamer::writeChannelPacket(XoqChannelPacketHdr *chPkt, void *data)
{
    const std::unique_ptr<XoqChannelPacketHdr> hdr(chPkt);
    const XoqChData owned(static_cast<uint8_t *>(data));
    if (!hdr) {
        return;
    }
    const size_t size = hdr->size;
    if (size > kMaxChData) {
        qWarning() << "Too large package size " << size;
        return;
    }
    if (size && !owned) {
        qWarning() << "Channel packet without its data dropped";
        return;
    }
    XoqKey *key = streamKey();
    if (!key) {
        qWarning() << "No stream key, channel packet dropped";
        return;
    }
    // The encrypted form must fit the frame area; refused before numbering, so the node sees
    // no gap for it.
    const size_t encSize = key->encodedSize(kChHdrSize + size);
    if (encSize == 0 || encSize > kMaxSendPayload) {
        qWarning() << "Too large package size " << size;
        return;
    }
    hdr->seq_id = m_seqOut++;
    XoqStreamCryptPipeline::Job job = m_crypt.job();
    job.in.resize(kChHdrSize + size);
    hdr->writeTo(job.in.data());
    if (size) {
        std::memcpy(job.in.data() + kChHdrSize, owned.get(), size);
    }
    job.type = hdr->type == kFrameTypeAliveProbe ? kFrameTypeAliveProbe : kFrameTypeData;
    m_crypt.seal(std::move(job));
}

// A run goes straight to the kernel, in one call and with no copy into the socket's buffer,
// while that buffer is empty; what the kernel does not take then waits in the buffer, and so does
// everything after it until the buffer is empty again, which keeps the frames in order.
void XoqStreamer::writeToSocket(const iovec *frames, size_t count)
{
    if (!m_socket->isWritable()) {
        if (!m_socket->isOpen()) {
            emit streamClosed();
        }
        return;
    }
    size_t skip = 0;
    if (m_socket->state() == QAbstractSocket::ConnectedState && m_socket->bytesToWrite() == 0) {
        skip = sendNow(int(m_socket->socketDescriptor()), frames, count);
    }
    const bool sentNow = skip > 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t size = frames[i].iov_len;
        if (skip >= size) {
            skip -= size;
            continue;
        }
        writeBuffered(static_cast<const uint8_t *>(frames[i].iov_base) + skip, size - skip);
        skip = 0;
    }
    if (sentNow) {
        // Bytes written in a turn of the event loop mark it, as bytes waiting in the socket's
        // buffer did: the rest of a burst goes to the sealing thread behind them.
        if (!m_wroteThisTurn) {
            m_wroteThisTurn = true;
            QMetaObject::invokeMethod(
                this, [this] { m_wroteThisTurn = false; }, Qt::QueuedConnection);
        }
        // The sealing thread's bytes left the stream's count without passing its buffer.
        emit unsentChanged();
    }
}

void XoqStreamer::writeBuffered(const uint8_t *bytes, size_t size)
{
    while (size > 0) {
        const qint64 w = m_socket->write(reinterpret_cast<const char *>(bytes), qint64(size));
        if (w == 0) {
            qDebug() << "[XoqConnectStream] Wr = " << 0 << " stream closed!";
            return;
        }
        if (w < 0) {
            return;
        }
        bytes += w;
        size -= size_t(w);
    }
}

void XoqStreamer::sltStreamProcess()
{
    if (m_socket->bytesAvailable() <= 0) {
        qWarning() << "[XoqConnectStream] No data after wait!";
        return;
    }
    readFrames();
}

void XoqStreamer::readFrames()
{
    // While the receiving thread is behind, the bytes stay in the socket and the node slows down.
    std::vector<XoqStreamCryptPipeline::Job> frames;
    while (m_crypt.unopenedBytes() < kMaxDecryptBacklog) {
        uint8_t *room = m_reader.reserve(size_t(kSocketReadBuffer));
        const qint64 got = m_socket->read(reinterpret_cast<char *>(room), kSocketReadBuffer);
        m_reader.commit(got > 0 ? size_t(got) : 0);
        if (got <= 0) {
            break;
        }
        // The frames of the read stay where the read put them and go on in one job.
        XoqStreamCryptPipeline::Job read;
        for (;;) {
            const XoqStreamFrameReader::Item item = m_reader.next();
            if (item.event == XoqStreamFrameReader::Event::NeedMore) {
                break;
            }
            switch (item.event) {
            case XoqStreamFrameReader::Event::Frame:
                if (read.parts.empty()) {
                    read = m_crypt.readJob();
                }
                read.parts.push_back({item.at, item.size, 0});
                break;
            case XoqStreamFrameReader::Event::KeepAlive:
                emit isAlive();
                break;
            case XoqStreamFrameReader::Event::TooBig:
                qWarning() << "[XoqConnectStream] Package size too big = " << item.announced;
                break;
            case XoqStreamFrameReader::Event::Unexpected:
                qWarning() << "[XoqConnectStream] Unexcepted state";
                break;
            case XoqStreamFrameReader::Event::NeedMore:
                break;
            }
        }
        // A keep-alive's receiver may have ended the stream, and the read's bytes with it.
        if (m_reader.state() == XoqStreamFrameReader::State::Idle) {
            break;
        }
        if (read.parts.empty()) {
            continue;
        }
        m_reader.handOver(read.in);
        frames.push_back(std::move(read));
        if (!m_crypt.open(frames)) {
            continue;
        }
        deliverEnd();
        // A frame may have ended the stream; what is left in the socket is not for this one.
        if (m_reader.state() == XoqStreamFrameReader::State::Idle) {
            break;
        }
    }
}

// plain holds the decrypted payload of one frame (n is 0 when it could not be decrypted).
void XoqStreamer::processFrame(const uint8_t *plain, size_t n)
{
    std::unique_ptr<XoqChannelPacket> pkt;
    switch (xoqChannelPacketRead(plain, n, pkt)) {
    case XoqChReadResult::Short:
        qWarning() << "Error decode. Packet loosed";
        refuseFrame();
        return;
    case XoqChReadResult::SizeLies:
        qWarning() << "Channel packet size " << XoqChannelPacketHdr::readFrom(plain).size
                   << " is more than its " << (n - kChHdrSize) << " bytes, packet loosed";
        refuseFrame();
        return;
    case XoqChReadResult::Ok:
        break;
    }
    // The stream has no integrity of its own: the sequence id of a frame garbled on the path is
    // garbage too, and must not become the guard's last one.
    if (!isSound(*pkt)) {
        qWarning() << "Channel packet that no channel takes dropped, channel id"
                   << int(pkt->hdr->id) << "type" << int(pkt->hdr->type) << "size"
                   << pkt->hdr->size;
        refuseFrame();
        return;
    }
    if (!checkSeqId(pkt->hdr->seq_id)) {
        refuseFrame();
        return;
    }
    m_stallWatch.reset();
    deliver(pkt.get());
}

bool XoqStreamer::isSound(const XoqChannelPacket &pkt) const
{
    const XoqChBase *ch = m_channels.value(char(pkt.hdr->id), nullptr);
    return ch && ch->accepts(pkt);
}

// Raised as the loss of keep-alive is, so that the service's recovery takes it the same way.
void XoqStreamer::refuseFrame()
{
    if (m_stallWatch.refused()) {
        m_brokeDeliveringNothing = true;
        qCritical() << "Stream broken: frames arrive but none is delivered";
        emit errorNetwork(QStringLiteral("Stream broken: frames arrive but none is delivered"));
    }
}

void XoqStreamer::deliver(XoqChannelPacket *pkt)
{
    if (m_chThread) {
        m_chThread->sltProcPacket(pkt);
    }
}

void XoqStreamer::deliverEnd()
{
    if (m_chThread) {
        m_chThread->sltPktsEnd();
    }
}

void XoqStreamer::readChPacket(XoqChannelPacketHdr *pkt, void *data)
{
    XoqChannelPacket packet;
    packet.hdr.reset(pkt);
    packet.data.reset(static_cast<uint8_t *>(data));
    deliver(&packet);
    deliverEnd();
}

// The guard compares ids as 32-bit serial numbers, so a wrap of the counter is no loss; the
// gap it lets through is bounded, so a loss count is never a garbled id's.
bool XoqStreamer::checkSeqId(uint64_t seqId)
{
    if (!m_seqGuard.admit(seqId)) {
        return false;
    }
    const uint32_t lost = m_seqGuard.lostBeforeLast();
    if (lost > 0) {
        qWarning() << "Packet Loosed count:" << lost;
        emit sigStreamPacketLoosed(qulonglong(lost));
    }
    return true;
}

#ifdef XOQ_TEST_SEAMS
XoqStreamCryptThread *XoqStreamer::openingThread() const
{
    return m_crypt.openingThread();
}
#endif
