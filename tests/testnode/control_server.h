#ifndef XOQ_TESTNODE_CONTROL_SERVER_H
#define XOQ_TESTNODE_CONTROL_SERVER_H

#include <functional>

#include "http_listener.h"
#include "peer_state.h"

namespace testnode {

// The control server and the node's HTTP side on one plain listener: key exchange, login and
// logout, receipts back, bug report, stream open, news, node list and the server ping.
class ControlServer {
  public:
    // ownAddress gives the listener's address and port for the built-in node list.
    ControlServer(PeerState &state, const PeerConfig &config,
                  std::function<QPair<QString, quint16>()> ownAddress);

    PeerReply handle(const HttpRequest &request);

  private:
    // The session of a request's KeyID header and the decrypted parts of its target.
    struct Target {
        std::shared_ptr<PeerCipher> cipher;
        QByteArray keyId;
        bool ok = false;
    };

    QString routeOf(const HttpRequest &request, Target &target, RecordedRequest &record) const;
    [[nodiscard]] bool decryptTarget(const HttpRequest &request, const QByteArray &prefix,
                                     Target &target, RecordedRequest &record) const;
    PeerReply dispatch(const QString &routeName, const HttpRequest &request, const Target &target,
                       RecordedRequest &record, const Fault &fault);

    PeerReply keyExchange(const HttpRequest &request, const Fault &fault);
    PeerReply login(const Target &target, RecordedRequest &record, const Fault &fault);
    QByteArray loginAnswer(const QByteArray &words);
    PeerReply logout(const HttpRequest &request, const Target &target, RecordedRequest &record);
    PeerReply txBack(const Target &target, RecordedRequest &record);
    PeerReply bugReport(const Target &target, RecordedRequest &record);
    PeerReply streamOpen(const HttpRequest &request, const Target &target,
                         const RecordedRequest &record, const Fault &fault);
    PeerReply news() const;
    PeerReply nodeList() const;

    PeerState &m_state;
    const PeerConfig &m_config;
    std::function<QPair<QString, quint16>()> m_ownAddress;
};

// Answers shared by the listeners.
PeerReply textReply(int status, const QByteArray &body);
PeerReply jsonReply(const QByteArray &body);
// The generic faults of a route, or nothing (mode Answer with status 0) when the route itself
// must answer.
bool genericFault(const Fault &fault, PeerReply &out);
// The answer of an encrypted route: plain encrypted with the session key, or what the fault
// puts in its place.
QByteArray encryptedAnswer(const PeerCipher &cipher, const QByteArray &plain, const Fault &fault);

} // namespace testnode

#endif
