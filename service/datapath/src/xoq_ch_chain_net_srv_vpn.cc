/*
 * Carries IP packets between the node and the tunnel device and keeps the TCP connections made to
 * local forwarding ports. An address reply that passes refusalOf is stored and announced by
 * signal, and tunCreate builds the device from the stored values. IP packets from the node go
 * through onPktIn to the device, and the device's own leave through packetOut. Forwarded
 * connections are kept in tables keyed by socket descriptor, which is also the id in their
 * packets. Traffic is reported by ipBytesCarried: outgoing bytes once packetOut has checked them,
 * incoming ones when the device has taken them.
 */
#include "xoq_ch_chain_net_srv_vpn.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "xoq_bendian.h"
#include "xoq_lendian.h"
#include "xoq_receipt_meter.h"
#include "xoq_route_table.h"
#include "xoq_session.h"
#include "xoq_streamer.h"

namespace Xoq {
namespace Stream {

namespace {

constexpr size_t kAddrReplySize = 8;

bool knownOutgoing(uint32_t op)
{
    switch (op) {
    case OpFwdFromClient:
    case OpFwdToClient:
    case OpReservedB0:
    case OpReservedB1:
    case OpAddrRequest:
    case OpAddrReply:
    case OpIpFromTunnel:
    case OpIpToTunnel:
        return true;
    default:
        return false;
    }
}

} // namespace

ChChainNetSrvVpn::ChChainNetSrvVpn(XoqStreamer *streamer, XoqSession *session,
                                   std::unique_ptr<XoqTunAbstract> tun)
    : XoqChBase(XoqStreamWire::kChannelVpn, streamer, session), m_tun(std::move(tun))
{
    XoqTunAbstract *t = m_tun.get();
    connect(t, &XoqTunAbstract::created, this, &ChChainNetSrvVpn::tunCreated);
    connect(t, &XoqTunAbstract::destroyed, this, &ChChainNetSrvVpn::tunDestroyed);
    connect(t, &XoqTunAbstract::error, this, &ChChainNetSrvVpn::tunError);
    connect(t, &XoqTunAbstract::packetOut, this, &ChChainNetSrvVpn::packetOut);
    connect(t, &XoqTunAbstract::sendCmd, this, &ChChainNetSrvVpn::sendCmdAll);
    connect(t, &XoqTunAbstract::bytesRead, this, [this](qulonglong n) { emit bytesRead(int(n)); });
    connect(t, &XoqTunAbstract::bytesWrite, this,
            [this](qulonglong n) { emit bytesWrite(int(n)); });
    connect(t, &XoqTunAbstract::nativeCreateRequest, this, &ChChainNetSrvVpn::sigTunNativeCreate);
    connect(t, &XoqTunAbstract::nativeDestroyRequest, this, &ChChainNetSrvVpn::sigNativeDestroy);
    connect(t, &XoqTunAbstract::readCounted, this, &ChChainNetSrvVpn::tunnelReadCounted);
    connect(t, &XoqTunAbstract::writeCounted, this, &ChChainNetSrvVpn::tunnelWriteCounted);
    // Only what the device took counts as traffic from the node, and of that only IP.
    connect(t, &XoqTunAbstract::ipBytesWritten, this, &ChChainNetSrvVpn::ipBytesCarried);
    // The probe holds a plain pointer, so the streamer has to stay alive for as long as the tunnel
    // may ask it.
    if (m_streamer) {
        // What the stream has not sent yet counts against the tunnel's read gate.
        t->setUnsentProbe([s = m_streamer] { return size_t(s->unsentBytes()); });
        connect(m_streamer, &XoqStreamer::unsentChanged, t, &XoqTunAbstract::refreshUnsent);
    }
}

ChChainNetSrvVpn::~ChChainNetSrvVpn()
{
    // Needed here: sockets destroyed with their servers could otherwise still signal into this
    // object while it is being taken down.
    clearForwarding();
}

bool ChChainNetSrvVpn::isAssignable(quint32 address)
{
    return unassignableBecause(address).isEmpty();
}

QString ChChainNetSrvVpn::unassignableBecause(quint32 address)
{
    const quint32 top = address >> 24;
    // 0/8 is "this network", 127/8 loopback, 224/4 multicast, 240/4 reserved with the broadcast
    // address at its top.
    if (top == 0 || top == 127 || top >= 224) {
        return QStringLiteral("not a unicast address");
    }
    // Every link has 169.254/16 (the cloud's metadata service among it): in the tunnel it would
    // take those hosts with it.
    if ((address & 0xFFFF0000u) == 0xA9FE0000u) {
        return QStringLiteral("%1 is a link-local address").arg(QHostAddress(address).toString());
    }
    return QString();
}

// The address the socket is really connected to comes first, the session's upstream only when
// there is none. A host name, or an IPv6 address that is not IPv4-mapped, ends as 0, which
// refusalOf takes as unknown and does not compare.
quint32 ChChainNetSrvVpn::nodeAddress() const
{
    QHostAddress node;
    if (m_streamer && m_streamer->socket()) {
        node = m_streamer->socket()->peerAddress();
    }
    if (node.isNull() && m_session) {
        node = QHostAddress(m_session->upstreamAddress());
    }
    bool ok = false;
    const quint32 v4 = node.toIPv4Address(&ok);
    return ok ? v4 : 0;
}

// Gives the first reason against the node's proposal, or an empty text. The tests go from the
// addresses alone to the tunnel's network, then the node, and last the machine's other links.
QString ChChainNetSrvVpn::refusalOf(quint32 address, quint32 gateway, const QList<XoqRoute> &others)
{
    for (quint32 each : {address, gateway}) {
        const QString why = unassignableBecause(each);
        if (!why.isEmpty()) {
            return why;
        }
    }
    if (address == gateway) {
        return QStringLiteral("address and gateway are one");
    }
    // The tunnel's network holds the address; its first and last addresses are the network's
    // own and its broadcast, no host's.
    const int hostBits = 32 - XoqTunAbstract::kNetworkPrefixLength;
    const quint32 hostMask = (1u << hostBits) - 1;
    for (quint32 each : {address, gateway}) {
        const quint32 host = each & hostMask;
        // A gateway outside the address's network is not held to this rule: a host part of 0 or
        // all ones need not be special there.
        if ((each & ~hostMask) == (address & ~hostMask) && (host == 0 || host == hostMask)) {
            return QStringLiteral("%1 is the %2 address of the tunnel's network %3/%4")
                .arg(QHostAddress(each).toString(),
                     host == 0 ? QStringLiteral("network") : QStringLiteral("broadcast"),
                     QHostAddress(address & ~hostMask).toString())
                .arg(XoqTunAbstract::kNetworkPrefixLength);
        }
    }
    const quint32 node = nodeAddress();
    // Packets to the node carry the tunnel itself; if its address led into the tunnel, the stream
    // would be routed into itself.
    if (node != 0 && (address == node || gateway == node)) {
        return QStringLiteral("the node's own address");
    }
    // An address inside a routed network goes in alone, without its network route; the gateway,
    // which is also the name server, would need a route of its own into the tunnel.
    if (m_tun->isOnOtherLink(gateway)) {
        return QStringLiteral("its gateway and name server %1 lie inside a network this "
                              "machine reaches outside the tunnel")
            .arg(QHostAddress(gateway).toString());
    }
    // A host of a connected network is reached by its own hardware address on that link: as the
    // tunnel's address, the machine would answer that link's address resolution for it, and its
    // own traffic to that host would stay on the machine.
    if (const XoqRoute *lan = XoqRouteTable::overlapping(others, address, 32, true)) {
        return QStringLiteral("its address %1 is one of the network %2/%3 this machine is "
                              "connected to")
            .arg(QHostAddress(address).toString(), XoqNet::toText(lan->destination))
            .arg(lan->prefixLength);
    }
    return QString();
}

// True for an IPv4 packet whose source lies in a network of another link. The networks come from
// the last accepted address reply; while there are none, nothing is refused.
bool ChChainNetSrvVpn::spoofsOtherLink(const Packet &ip)
{
    constexpr size_t kSourceOffset = 12;
    const uint8_t *bytes = ip.opData();
    // The length test stands before the read of the first byte, whose upper half is the IP
    // version: 0x45 gives 4. The source takes bytes 12 to 15, so 16 bytes must be there.
    if (m_otherNetworks.isEmpty() || ip.opDataSize() < kSourceOffset + 4 || bytes[0] >> 4 != 4) {
        return false;
    }
    const quint32 source = xoq_bendian_get32(bytes + kSourceOffset);
    const XoqRoute *network = XoqRouteTable::overlapping(m_otherNetworks, source, 32);
    if (!network) {
        return false;
    }
    // Logged for the first of a connection's only: the node chooses how many it sends.
    if (m_spoofedDropped++ == 0) {
        qWarning().noquote() << "Packet from the node dropped: its source"
                             << QHostAddress(source).toString() << "lies in the network"
                             << XoqNet::describe(*network) << "of another link";
    }
    return true;
}

bool ChChainNetSrvVpn::accepts(const XoqChannelPacket &pkt) const
{
    return pkt.hdr && Packet::isSoundIncoming(pkt.data.get(), pkt.hdr->size);
}

void ChChainNetSrvVpn::onPktIn(XoqChannelPacket *pkt)
{
    if (!pkt || !pkt->hdr || pkt->hdr->id == uint8_t(XoqStreamWire::kChannelService)) {
        return;
    }
    const size_t size = pkt->hdr->size;
    // The size test comes first so that the subtraction cannot wrap. A 30-byte packet may announce
    // 10 bytes of op data at most; the reads in the cases below rest on this.
    if (size < Packet::kHdrSize ||
        uint64_t(xoq_lendian_get32(pkt->data.get() + Packet::kOpDataSizeOffset)) >
            size - Packet::kHdrSize) {
        qWarning() << "VPN packet of" << size << "bytes does not hold its header and data, dropped";
        return;
    }
    const uint32_t op = xoq_lendian_get32(pkt->data.get() + Packet::kOpCodeOffset);
    switch (op) {
    case OpFwdConnected:
    case OpFwdFromClient:
        qDebug() << "Backforward connection are not processed";
        break;
    case OpFwdToClient: {
        // The id is signed on the wire, as sendForward wrote it, and is the descriptor under which
        // onFwServerConnected entered the connection. An unknown id gives null, as when the client
        // has left in the meantime.
        const qintptr id = int32_t(xoq_lendian_get32(pkt->data.get() + Packet::kSockIdOffset));
        QTcpSocket *client = m_fwdClients.value(id);
        if (!client) {
            qDebug() << " Unknown socket_id " << id;
            break;
        }
        client->write(reinterpret_cast<const char *>(pkt->data.get() + Packet::kHdrSize),
                      qint64(xoq_lendian_get32(pkt->data.get() + Packet::kOpDataSizeOffset)));
        break;
    }
    case OpAddrReply:
        // fromBlock takes the block out of pkt, so pkt->data must not be read after this.
        if (auto reply = Packet::fromBlock(std::move(pkt->data), size)) {
            onAddressReply(*reply);
        }
        break;
    case OpIpToTunnel:
        if (auto ip = Packet::fromBlock(std::move(pkt->data), size)) {
            if (spoofsOtherLink(*ip)) {
                break;
            }
            // Judged here, by the tunnel address of this packet's time; counted once the device
            // took it whole.
            const bool counted =
                XoqReceiptMeter::isCountedFromNode(ip->opData(), ip->opDataSize(), m_tunnelAddress);
            m_tun->queueWrite(std::move(ip), counted);
            m_tun->tunWriteData();
        }
        break;
    default:
        break;
    }
}

void ChChainNetSrvVpn::onPktsEnd()
{
    m_tun->endWrites();
}

void ChChainNetSrvVpn::onAddressReply(const Packet &pkt)
{
    if (pkt.opDataSize() < kAddrReplySize) {
        qWarning() << "Address reply with" << pkt.opDataSize() << "bytes, dropped";
        return;
    }
    const quint32 addr = xoq_bendian_get32(pkt.opData());
    const quint32 gw = xoq_bendian_get32(pkt.opData() + 4);
    const QString address = QHostAddress(addr).toString();
    const QString gateway = QHostAddress(gw).toString();
    const QList<XoqRoute> others = m_tun->otherLinksRoutes();
    const QString refusal = refusalOf(addr, gw, others);
    if (!refusal.isEmpty()) {
        qWarning().noquote() << "Address reply refused, address" << address << "gateway" << gateway
                             << ":" << refusal;
        emit netConfigRefused(
            QStringLiteral(
                "Not connected: the server's tunnel settings do not fit this network (%1)")
                .arg(refusal));
        return;
    }
    // Renewed even when the addresses are the same, as the machine's other links may have changed
    // since the last reply; the log of dropped packets starts afresh too. A refused reply leaves
    // the earlier values in force.
    m_otherNetworks = others;
    m_tunnelAddress = addr;
    m_spoofedDropped = 0;
    if (address == m_address && gateway == m_gateway) {
        qDebug() << "Net config is the same, we don't touch Tun";
        emit netConfigReceivedSame();
        return;
    }
    // Stored before the signal, since a receiver may call tunCreate() at once, which reads them.
    m_address = address;
    m_gateway = gateway;
    emit netConfigReceived(address, gateway);
}

// Takes pkt over, so callers release it; each early return frees it with its block.
void ChChainNetSrvVpn::packetOut(Xoq::Stream::Packet *pkt)
{
    std::unique_ptr<Packet> owned(pkt);
    if (!owned) {
        return;
    }
    uint64_t size = Packet::kHdrSize;
    if (knownOutgoing(owned->opCode())) {
        if (!owned->isWhole()) {
            qWarning() << "VPN packet announces" << owned->opDataSize() << "bytes of"
                       << owned->capacity() << ", dropped";
            return;
        }
        size += owned->opDataSize();
    } else {
        qWarning() << "Unknown packet code" << owned->opCode();
    }
    if (size > XoqStreamWire::kMaxChData) {
        qWarning() << "Too large package size " << size;
        return;
    }
    // Counted after the checks, so a packet they drop adds nothing, and before release(), since
    // opDataSize() reads the block. A keep-alive probe has no op data and is left out.
    if (owned->opCode() == OpIpFromTunnel && owned->opDataSize() > 0) {
        emit ipBytesCarried(owned->opDataSize());
    }
    emitPacket(uchar(m_channelId), 0, owned->release(), uint32_t(size));
}

void ChChainNetSrvVpn::getAlive()
{
    Packet probe(OpIpFromTunnel, 0);
    // The size is given as the constant because size() reads the header in the block, and
    // release() in the same call may already have emptied the packet.
    emitPacket(uchar(m_channelId), XoqStreamWire::kFrameTypeAliveProbe, probe.release(),
               uint32_t(Packet::kHdrSize));
}

void ChChainNetSrvVpn::requestIP(uint usage_id)
{
    qInfo() << "Request for IP with usage_id: " << usage_id;
    auto pkt = std::make_unique<Packet>(OpAddrRequest, 0);
    pkt->setUsageId(usage_id);
    packetOut(pkt.release());
}

// Makes the next accepted reply count as new, so netConfigReceived is emitted even for the same
// addresses. The tunnel address and the networks used for judging packets stay until then.
void ChChainNetSrvVpn::netConfigClear()
{
    m_address.clear();
    m_gateway.clear();
}

// Uses the addresses of the last accepted reply, so netConfigClear must not come in between. It
// also starts the worker, while the overload below only creates the device.
void ChChainNetSrvVpn::tunCreate()
{
    qDebug() << "tunCreate()";
    tunCreate(m_address, m_gateway);
    m_tun->workerStart();
}

void ChChainNetSrvVpn::tunCreate(const QString &address, const QString &gateway)
{
    const int fd = m_streamer ? int(m_streamer->socketDescriptor()) : -1;
    m_tun->create(address, gateway, m_session ? m_session->upstreamAddress() : QString(),
                  m_session ? m_session->upstreamPort() : 0, fd);
}

void ChChainNetSrvVpn::tunWorkerStart(int tunSocket)
{
    qInfo().noquote() << QStringLiteral("set tun socket: %1").arg(tunSocket);
    m_tun->setTunSocket(tunSocket);
    m_tun->workerStart();
}

void ChChainNetSrvVpn::tunDestroy()
{
    m_tun->destroy();
}

void ChChainNetSrvVpn::tunStandby()
{
    m_tun->standby();
}

// The loop runs to the end, so of several entries with the upstream address the last wins; Auto is
// passed over, and without a match the former server stays.
void ChChainNetSrvVpn::saveCurrentServer(XoqServerInfoList nodelist)
{
    const QString upstream = m_tun->upstreamAddress();
    for (const XoqServerInfo &node : nodelist) {
        if (node.address == upstream && node.name != QLatin1String("Auto")) {
            m_currentServer = node;
        }
    }
}

// Returns the listening socket's descriptor, the key of the server tables and the id
// removeForwarding expects, or 0 when the port cannot be opened. Listening on LocalHost keeps the
// port to programs on this machine.
qintptr ChChainNetSrvVpn::addForwarding(const QString &remoteAddress, quint16 remotePort,
                                        quint16 localPort)
{
    qDebug() << "addForwarding "
             << QStringLiteral("127.0.0.1:%1 => %2:%3")
                    .arg(localPort)
                    .arg(remoteAddress)
                    .arg(remotePort);
    auto server = std::make_unique<QTcpServer>();
    if (!server->listen(QHostAddress::LocalHost, localPort)) {
        qWarning() << "Can't open local port for listening";
        emit error(QStringLiteral("Can't open local port %1").arg(localPort));
        return 0;
    }
    const qintptr id = server->socketDescriptor();
    connect(server.get(), &QTcpServer::newConnection, this, &ChChainNetSrvVpn::onFwServerConnected);
    m_fwdServers[id] = std::move(server);
    m_fwdRemoteAddress.insert(id, remoteAddress);
    m_fwdRemotePort.insert(id, remotePort);
    qDebug() << "Sucessfully set up " << localPort << " to listening";
    return id;
}

void ChChainNetSrvVpn::removeForwarding(qintptr serverId)
{
    const auto found = m_fwdServers.find(serverId);
    if (found == m_fwdServers.end()) {
        qDebug() << "Not found socket by id: " << serverId;
        return;
    }
    // Its connections are its children and go with it: none may stay behind in the table.
    for (auto client = m_fwdClients.begin(); client != m_fwdClients.end();) {
        if (client.value()->parent() == found->second.get()) {
            // Cut off first: destroying an open socket can emit disconnected, and
            // onFwClientDisconnected would then run for a connection already out of the table.
            client.value()->disconnect(this);
            client = m_fwdClients.erase(client);
        } else {
            ++client;
        }
    }
    m_fwdRemoteAddress.remove(serverId);
    m_fwdRemotePort.remove(serverId);
    // Last, because the loop above compares with this server and its sockets must still exist
    // there.
    m_fwdServers.erase(found);
}

void ChChainNetSrvVpn::clearForwarding()
{
    for (QTcpSocket *client : qAsConst(m_fwdClients)) {
        client->disconnect(this);
    }
    m_fwdClients.clear();
    m_fwdServers.clear(); // each takes its connections with it
    m_fwdRemoteAddress.clear();
    m_fwdRemotePort.clear();
}

void ChChainNetSrvVpn::sendForward(uint32_t opCode, qintptr sockId, const QByteArray &data,
                                   uint32_t port)
{
    auto pkt = Packet::withData(opCode, data.constData(), size_t(data.size()));
    pkt->setSockId(int32_t(sockId));
    pkt->setPort(port);
    packetOut(pkt.release());
}

void ChChainNetSrvVpn::onFwServerConnected()
{
    auto *server = qobject_cast<QTcpServer *>(sender());
    if (!server) {
        qDebug() << "Can't cast object to QTcpServer";
        return;
    }
    QTcpSocket *client = server->nextPendingConnection();
    if (!client) {
        qDebug() << "No pendidng connections on the server";
        return;
    }
    // The server's descriptor is the key under which addForwarding stored the target; the
    // connection's own descriptor becomes its id in the packets.
    const qintptr serverId = server->socketDescriptor();
    const qintptr id = client->socketDescriptor();
    m_fwdClients.insert(id, client);
    connect(client, &QTcpSocket::readyRead, this, &ChChainNetSrvVpn::onFwClientReadyRead);
    connect(client, &QTcpSocket::disconnected, this, &ChChainNetSrvVpn::onFwClientDisconnected);
    const QString remote = m_fwdRemoteAddress.value(serverId);
    qDebug() << "New connection enstablished to " << remote << ":"
             << m_fwdRemotePort.value(serverId) << " addr size" << remote.size();
    sendForward(OpFwdConnected, id, remote.toLatin1(), m_fwdRemotePort.value(serverId));
}

// Works only when called straight from a slot that a signal started, as sender() is null
// otherwise; the result is then null and logged.
QTcpSocket *ChChainNetSrvVpn::senderClient() const
{
    auto *client = qobject_cast<QTcpSocket *>(sender());
    if (!client) {
        qCritical() << "Cant cast sender() object of type "
                    << (sender() ? sender()->metaObject()->className() : "null")
                    << " to QTcpSocket";
    }
    return client;
}

void ChChainNetSrvVpn::onFwClientReadyRead()
{
    QTcpSocket *client = senderClient();
    if (!client) {
        return;
    }
    const QByteArray data = client->readAll();
    qDebug() << "[onFwClientReadyRead]"
             << "From client's socket have read " << data.size() << "bytes.";
    sendForward(OpFwdFromClient, client->socketDescriptor(), data, 0);
}

void ChChainNetSrvVpn::onFwClientDisconnected()
{
    QTcpSocket *client = senderClient();
    if (!client) {
        return;
    }
    qDebug() << "Disconnected client ";
    // Looked up by pointer, because a disconnected socket may no longer know its descriptor; -1
    // stands for a connection not in the table.
    const qintptr id = m_fwdClients.key(client, -1);
    m_fwdClients.remove(id);
    // Deleted later, not at once: the socket is still in the middle of emitting the signal that
    // led here.
    client->deleteLater();
    sendForward(OpFwdClosed, id, QByteArray(), 0);
}

} // namespace Stream
} // namespace Xoq
