#ifndef YALTO_TESTNODE_HTTP_LISTENER_H
#define YALTO_TESTNODE_HTTP_LISTENER_H

#include <functional>

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

#include "http_message.h"

class QTcpSocket;

namespace testnode
{

// What the peer does with a request: answer it (at once or after a delay), never answer it
// (the connection stays open and reads nothing more), or close the connection unanswered.
struct PeerReply {
    enum class Mode { Answer, Silent, Close };
    Mode mode = Mode::Answer;
    int delayMs = 0;
    HttpResponse response;
};

using HttpHandler = std::function<PeerReply(const HttpRequest &)>;

// A plain or TLS HTTP/1.1 listener with keep-alive. Requests of one connection are answered in
// order; every connection is handed to the same handler.
class HttpListener : public QTcpServer
{
    Q_OBJECT
  public:
    explicit HttpListener(HttpHandler handler, QObject *parent = nullptr);

    // Serve TLS with this certificate and key from now on.
    void setTls(const QSslCertificate &certificate, const QSslKey &key);

    // Starts listening; false with a reason in error.
    bool start(const QHostAddress &address, quint16 port, QString *error);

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
