#ifndef XOQ_TESTNODE_HTTP_LISTENER_H
#define XOQ_TESTNODE_HTTP_LISTENER_H

#include <functional>

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include "http_message.h"

class QTcpSocket;

namespace testnode {

// What the peer does with a request: answer it (at once or after a delay), never answer it
// (the connection stays open and reads nothing more), close the connection unanswered, or hand
// the connection over to takeOver, which then speaks on it whatever follows the request (the
// node's raw stream does so).
struct PeerReply {
    enum class Mode { Answer, Silent, Close, TakeOver };
    Mode mode = Mode::Answer;
    int delayMs = 0;
    HttpResponse response;
    // TakeOver: gets the socket (its owner from then on) and the bytes already read past the
    // request.
    std::function<void(QTcpSocket *socket, const QByteArray &rest)> takeOver;
};

using HttpHandler = std::function<PeerReply(const HttpRequest &)>;

// A plain or TLS HTTP/1.1 listener with keep-alive. Requests of one connection are answered in
// order; every connection is handed to the same handler.
class HttpListener : public QTcpServer {
    Q_OBJECT
  public:
    explicit HttpListener(HttpHandler handler, QObject *parent = nullptr);

    // Serve TLS with this certificate and key from now on.
    void setTls(const QSslCertificate &certificate, const QSslKey &key);

    // Starts listening; false with a reason in error.
    [[nodiscard]] bool start(const QHostAddress &address, quint16 port, QString *error);

    // Stops listening and drops every open connection: the port is closed from now on.
    void shutdown();

  protected:
    void incomingConnection(qintptr descriptor) override;

  private:
    void adopt();

    HttpHandler m_handler;
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_tls = false;
};

} // namespace testnode

#endif
