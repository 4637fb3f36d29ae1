#ifndef XOQ_TESTNODE_NODE_SERVER_H
#define XOQ_TESTNODE_NODE_SERVER_H

#include <memory>

#include <QList>
#include <QObject>

#include "http_listener.h"
#include "peer_state.h"

namespace testnode {

class NodeStream;
class TunDevice;

// The node's stream side of the HTTP listener: binds a raw connection to a stream the control
// half granted, and carries the clients' IP packets: through the node's TUN device when it has
// one (packets read from it go to the stream addressed last), else echoed back.
class NodeServer : public QObject {
    Q_OBJECT
  public:
    NodeServer(PeerState &state, const PeerConfig &config, QObject *parent = nullptr);
    ~NodeServer() override;

    // Opens the TUN device the settings name; true at once when they name none.
    [[nodiscard]] bool openTun(QString *error);

    // Whether a request's path is the node's stream path.
    static bool isStreamPath(const QByteArray &path);

    // A stream POST: the connection is taken over for a granted stream id asked with the cookie
    // it was granted for (and still logged in); anything else is answered 403 or 404 and closed.
    PeerReply handle(const HttpRequest &request);

    // In the order they were bound.
    QList<NodeStream *> streams() const { return m_streams; }

  private:
    PeerReply refuse(int status, const QByteArray &why);
    void bind(QTcpSocket *socket, const QByteArray &rest, const StreamGrant &grant);
    void onPacketIn(NodeStream *stream, const QByteArray &ipPacket);
    void onTunPacket(const QByteArray &ipPacket);
    void resumeTun();

    PeerState &m_state;
    const PeerConfig &m_config;
    quint32 m_nextUsage = 1;
    std::unique_ptr<TunDevice> m_tun;
    // Kept here rather than looked up among the children: each packet from the TUN needs them.
    QList<NodeStream *> m_streams;
};

} // namespace testnode

#endif
