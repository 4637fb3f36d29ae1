/*
 * Turns a granted HTTP request into a long-lived stream and moves IP packets between the bound
 * streams and a TUN device, an echo or a sink. handle() checks a request against the grants and
 * cookies in the shared PeerState and returns a callback that passes the raw socket to bind() or
 * sends a refusal. After that, signals drive everything: client packets reach onPacketIn, TUN
 * packets go to one addressed stream. A stream that is full pauses the TUN, and a drained or
 * closed one resumes it.
 */
#include "node_server.h"

#include <QTcpSocket>

#include "control_server.h"
#include "node_stream.h"
#include "tun_device.h"

namespace testnode {

namespace {

const QByteArray kStreamPath = "/stream/udvyv0301q";
const QByteArray kStreamIdKey = "zc389nmklvpw-y2sp=";

} // namespace

NodeServer::NodeServer(PeerState &state, const PeerConfig &config, QObject *parent)
    : QObject(parent), m_state(state), m_config(config)
{
}

// Defined here because destroying the unique_ptr needs the full TunDevice, which the header only
// declares.
NodeServer::~NodeServer() = default;

bool NodeServer::openTun(QString *error)
{
    if (m_config.tunName.isEmpty()) {
        return true;
    }
    auto tun = std::make_unique<TunDevice>();
    if (!tun->open(m_config.tunName, m_config.gateway, m_config.tunPrefix, error)) {
        return false;
    }
    connect(tun.get(), &TunDevice::packetRead, this, &NodeServer::onTunPacket);
    // Packets of one TUN turn are only queued on their stream; flushing here sends them together.
    connect(tun.get(), &TunDevice::turnEnded, this, [this] {
        for (NodeStream *stream : streams()) {
            stream->flush();
        }
    });
    // Set only after a successful open: a null m_tun is what makes onPacketIn echo.
    m_tun = std::move(tun);
    return true;
}

bool NodeServer::isStreamPath(const QByteArray &path)
{
    return path.startsWith("/stream/");
}

PeerReply NodeServer::handle(const HttpRequest &request)
{
    RecordedRequest record;
    record.route = route::kStream;
    record.request = request;
    // Recorded before any check, so faulted and refused requests show up too.
    m_state.requests.append(record);
    PeerReply reply;
    if (genericFault(m_state.faults.get(route::kStream), reply)) {
        return reply;
    }
    if (request.method != "POST" || request.path != kStreamPath ||
        !request.query.startsWith(kStreamIdKey)) {
        return refuse(404, "not a stream request");
    }
    // The whole remainder is the id, undecoded: a trailing "&x=1" would make it match no grant.
    const QByteArray id = request.query.mid(kStreamIdKey.size());
    const QByteArray cookie = request.header("Cookie");
    for (const StreamGrant &grant : m_state.streams) {
        if (grant.id != id) {
            continue;
        }
        if (grant.cookie != cookie || !m_state.cookies.contains(cookie)) {
            return refuse(403, "the cookie is not the one stream " + id + " was granted for");
        }
        reply.mode = PeerReply::Mode::TakeOver;
        // The grant is captured by value because the callback runs after this loop and its
        // reference are gone.
        reply.takeOver = [this, grant](QTcpSocket *socket, const QByteArray &rest) {
            bind(socket, rest, grant);
        };
        return reply;
    }
    return refuse(404, "no stream was granted under that id");
}

// The answer goes out and the connection closes, so a client waiting for frames learns of it.
PeerReply NodeServer::refuse(int status, const QByteArray &why)
{
    ++m_state.node.refused;
    qWarning("stream request refused: %s", why.constData());
    PeerReply reply;
    reply.mode = PeerReply::Mode::TakeOver;
    HttpResponse response;
    response.status = status;
    response.body = why;
    const QByteArray bytes = response.serialize();
    reply.takeOver = [this, bytes](QTcpSocket *socket, const QByteArray &) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(bytes);
        // Closes only after the pending answer is written; abort() would discard it.
        socket->disconnectFromHost();
    };
    return reply;
}

void NodeServer::bind(QTcpSocket *socket, const QByteArray &rest, const StreamGrant &grant)
{
    auto *stream = new NodeStream(socket, grant, m_nextUsage++, m_state, m_config, this);
    m_streams.append(stream);
    connect(stream, &QObject::destroyed, this, [this, stream] { m_streams.removeOne(stream); });
    connect(stream, &NodeStream::packetIn, this,
            [this, stream](const QByteArray &ipPacket) { onPacketIn(stream, ipPacket); });
    connect(stream, &NodeStream::turnEnded, this, [this] {
        if (m_tun) {
            m_tun->endWrites();
        }
    });
    connect(stream, &NodeStream::drained, this, &NodeServer::resumeTun);
    connect(stream, &NodeStream::closed, this, &NodeServer::resumeTun);
    // Must come last: start() handles the frames in rest at once and may even close the stream, so
    // the signals above have to be connected already.
    stream->start(rest);
}

void NodeServer::onPacketIn(NodeStream *stream, const QByteArray &ipPacket)
{
    if (m_config.sink) {
        ++m_state.node.sunk;
    } else if (!m_tun) {
        ++m_state.node.echoed;
        stream->sendPacket(ipPacket);
    } else {
        m_tun->write(ipPacket);
        ++m_state.node.tunWritten;
    }
}

void NodeServer::onTunPacket(const QByteArray &ipPacket)
{
    NodeStream *target = nullptr;
    for (NodeStream *stream : streams()) {
        if (stream->addressed()) {
            target = stream; // the last one wins
        }
    }
    if (!target) {
        return; // nobody to carry it to, as a real node would drop it
    }
    ++m_state.node.tunRead;
    target->sendPacket(ipPacket);
    // Checked after queueing, so the packet that crosses the mark is still sent.
    if (target->backlogged()) {
        m_tun->setReading(false); // until the stream drains
    }
}

// Any stream's signal lands here; if the target is still full, the next packet pauses reading
// again.
void NodeServer::resumeTun()
{
    if (m_tun) {
        m_tun->setReading(true);
    }
}

} // namespace testnode
