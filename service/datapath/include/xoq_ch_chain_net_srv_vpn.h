#ifndef XOQ_CH_CHAIN_NET_SRV_VPN_H
#define XOQ_CH_CHAIN_NET_SRV_VPN_H

#include <QMap>
#include <QString>

#include <map>
#include <memory>

#include "xoq_ch_base.h"
#include "xoq_server_info.h"
#include "xoq_tun_abstract.h"
#include "xoq_vpn_packet.h"

class QTcpServer;
class QTcpSocket;

namespace Xoq {
namespace Stream {

// The VPN channel 'S': asks the node for a tunnel address once the service is granted, takes
// the address and gateway it assigns (refusing ones no tunnel may use), sends keep-alive probes,
// and carries IP packets between the tunnel and the stream. It owns the tunnel.
class ChChainNetSrvVpn : public XoqChBase {
    Q_OBJECT
  public:
    // The channel owns tun (required): the service's is the Linux TUN, a test's a stand-in.
    ChChainNetSrvVpn(XoqStreamer *streamer, XoqSession *session,
                     std::unique_ptr<XoqTunAbstract> tun);
    ~ChChainNetSrvVpn() override;

    XoqTunAbstract *tun() const { return m_tun.get(); }
    QString address() const { return m_address; }
    bool accepts(const XoqChannelPacket &pkt) const override;
    QString gateway() const { return m_gateway; }
    XoqServerInfo currentServer() const { return m_currentServer; }

    // An address the node may assign as tunnel address or gateway (host byte order): not in
    // 0/8, loopback, link-local, multicast or 240/4 (the broadcast address included).
    static bool isAssignable(quint32 address);
    // Why address is no such address, in words for the user; empty when it is one.
    static QString unassignableBecause(quint32 address);

    // Local port forwarding: listens on 127.0.0.1:localPort for connections that the node
    // carries to remoteAddress:remotePort. Returns the listening socket id, 0 on failure.
    qintptr addForwarding(const QString &remoteAddress, quint16 remotePort, quint16 localPort);
    void removeForwarding(qintptr serverId);
    void clearForwarding();

  signals:
    void bytesRead(int count);
    void bytesWrite(int count);
    void fwdDisconnected(int sockServ, int sockClient);
    void usrMsg(QString msg);
    void sigPacketRead();
    void sigPacketWrite();
    void sigTunNativeCreate();
    void sigNativeDestroy();
    void netConfigReceived(QString address, QString gateway);
    void netConfigReceivedSame();
    // The node's address reply cannot be used; message says why, in words for the user.
    void netConfigRefused(QString message);
    void tunCreated();
    void tunDestroyed();
    void tunError(QString msg);
    void androidPermissionDenied();
    void tunWriteData();
    void sendCmdAll(QString cmd);
    // The IP bytes of packets that the tunnel device took from the node, or of one that it gave
    // and went out on this stream.
    void ipBytesCarried(qulonglong bytes);
    // Once per batch of IP packets the tunnel read from its device for the stream.
    void tunnelReadCounted(qulonglong packets, qulonglong bytes);
    // What the tunnel device took of the node's packets since the last report: how many
    // packets, and their bytes.
    void tunnelWriteCounted(qulonglong packets, qulonglong bytes);

  private slots:
    void onFwServerConnected();
    void onFwClientReadyRead();
    void onFwClientDisconnected();

  public slots:
    void onPktIn(XoqChannelPacket *pkt) override;
    void onPktsEnd() override;
    // Takes over the packet and sends it on the stream.
    void packetOut(Xoq::Stream::Packet *pkt);
    void getAlive();
    void requestIP(uint usage_id);
    void netConfigClear();
    void tunCreate();
    // Creates the tunnel for address and gateway without starting its worker.
    void tunCreate(const QString &address, const QString &gateway);
    // Starts the tunnel's worker on a tun socket the caller gives.
    void tunWorkerStart(int tunSocket);
    void tunDestroy();
    void tunStandby();
    void saveCurrentServer(XoqServerInfoList nodelist);

  private:
    void onAddressReply(const Packet &pkt);
    // Why the node's address reply cannot be used (empty when it can): besides what no tunnel
    // may use, the network and broadcast addresses of the tunnel's network, the node's own
    // address (the stream would be routed into the tunnel), one address for both, an address
    // of a host of a network directly connected on another link (others), and a gateway inside
    // a network the machine reaches on another link (its route into the tunnel would take that
    // network's traffic, or the name server's queries would leave in the clear).
    QString refusalOf(quint32 address, quint32 gateway, const QList<XoqRoute> &others);
    // True when an IP packet from the node claims a source in a network of another link: the
    // kernel takes it wherever reverse-path filtering is loose, as if that link's host had sent
    // it.
    bool spoofsOtherLink(const Packet &ip);
    // The node's IPv4 address (host order): the stream's peer, else the session's upstream; 0
    // when neither is one.
    quint32 nodeAddress() const;
    QTcpSocket *senderClient() const;
    void sendForward(uint32_t opCode, qintptr sockId, const QByteArray &data, uint32_t port);

    std::map<qintptr, std::unique_ptr<QTcpServer>> m_fwdServers;
    QMap<qintptr, QTcpSocket *> m_fwdClients; // not owned: each is its server's child
    QMap<qintptr, QString> m_fwdRemoteAddress;
    QMap<qintptr, quint16> m_fwdRemotePort;
    std::unique_ptr<XoqTunAbstract> m_tun;
    QString m_address;
    QString m_gateway;
    // The address reply in force, host order (0 before the first): only packets to it count
    // as traffic from the node.
    quint32 m_tunnelAddress = 0;
    // The other links' networks when the address reply in force came.
    QList<XoqRoute> m_otherNetworks;
    uint64_t m_spoofedDropped = 0;
    XoqServerInfo m_currentServer;
};

} // namespace Stream
} // namespace Xoq

#endif
