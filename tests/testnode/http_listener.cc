/*
 * Accepts plain or TLS connections and wraps each socket in an HttpConnection that shares the
 * listener's handler. Both kinds pass through the pending queue, so adopt() need not tell them
 * apart.
 */
#include "http_listener.h"

#include <QSslSocket>

#include "http_connection.h"

namespace testnode {

HttpListener::HttpListener(HttpHandler handler, QObject *parent)
    : QTcpServer(parent), m_handler(std::move(handler))
{
    connect(this, &QTcpServer::newConnection, this, &HttpListener::adopt);
}

void HttpListener::setTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
    m_tls = true;
}

bool HttpListener::start(const QHostAddress &address, quint16 port, QString *error)
{
    if (listen(address, port)) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("cannot listen on %1:%2: %3")
                     .arg(address.toString())
                     .arg(port)
                     .arg(errorString());
    }
    return false;
}

void HttpListener::shutdown()
{
    close();
    // close() only stops the listening; open connections are found as children of the listener.
    // drop() defers their deletion, so the loop's pointers stay valid.
    for (HttpConnection *connection : findChildren<HttpConnection *>()) {
        connection->drop();
    }
}

void HttpListener::incomingConnection(qintptr descriptor)
{
    if (!m_tls) {
        QTcpServer::incomingConnection(descriptor);
        return;
    }
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Certificate, key and protocol must be set before the handshake starts.
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    socket->setProtocol(QSsl::TlsV1_2OrLater);
    socket->startServerEncryption();
    // An overridden incomingConnection has to queue its socket itself, or nextPendingConnection
    // never returns it.
    addPendingConnection(socket);
}

void HttpListener::adopt()
{
    while (QTcpSocket *socket = nextPendingConnection()) {
        new HttpConnection(socket, m_handler, this);
    }
}

} // namespace testnode
