/*
 * Serves one socket: bytes gather in a buffer, complete requests are cut from it and passed to the
 * handler, and carryOut acts on the reply's mode. Two flags steer the loop: m_waiting holds later
 * requests back during a delayed answer, and m_silent ends request handling for good.
 */
#include "http_connection.h"

#include <QTcpSocket>
#include <QTimer>

namespace testnode {

HttpConnection::HttpConnection(QTcpSocket *socket, const HttpHandler &handler, QObject *parent)
    : QObject(parent), m_socket(socket), m_handler(handler)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequests);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // Bytes that came in before the connect raise no new signal, so they are read here.
    readRequests();
}

void HttpConnection::drop()
{
    // The socket is null between handOver and the deferred deletion.
    if (m_socket) {
        m_socket->abort();
    }
    deleteLater();
}

void HttpConnection::readRequests()
{
    if (m_silent) {
        m_socket->readAll();
        return;
    }
    m_buffer += m_socket->readAll();
    // One read may hold several requests. The flags are checked again after each, since carryOut
    // may have delayed the answer or given the socket away.
    while (!m_waiting && !m_silent) {
        HttpRequest request;
        const auto result = HttpRequestParser::take(m_buffer, request);
        if (result == HttpRequestParser::Result::NeedMore) {
            return;
        }
        if (result == HttpRequestParser::Result::Bad) {
            HttpResponse bad;
            bad.status = 400;
            m_socket->write(bad.serialize());
            m_socket->disconnectFromHost();
            m_silent = true;
            return;
        }
        carryOut(m_handler(request));
    }
}

void HttpConnection::carryOut(const PeerReply &reply)
{
    switch (reply.mode) {
    case PeerReply::Mode::Silent:
        m_silent = true;
        return;
    case PeerReply::Mode::Close:
        m_silent = true;
        m_socket->abort();
        deleteLater();
        return;
    case PeerReply::Mode::TakeOver:
        handOver(reply.takeOver);
        return;
    case PeerReply::Mode::Answer:
        break;
    }
    if (reply.delayMs <= 0) {
        send(reply.response);
        return;
    }
    m_waiting = true;
    const HttpResponse response = reply.response;
    // With this as context, the timer is dropped if the connection is deleted first.
    QTimer::singleShot(reply.delayMs, this, [this, response] {
        m_waiting = false;
        send(response);
        // Requests that arrived during the delay sit in the buffer or the socket and may raise no
        // further signal.
        readRequests();
    });
}

void HttpConnection::handOver(const std::function<void(QTcpSocket *, const QByteArray &)> &takeOver)
{
    m_silent = true;
    // Without these two steps the connection would still react to the socket's signals and delete
    // it along with itself.
    m_socket->disconnect(this);
    m_socket->setParent(nullptr);
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    const QByteArray rest = m_buffer;
    m_buffer.clear();
    deleteLater();
    takeOver(socket, rest);
}

void HttpConnection::send(const HttpResponse &response)
{
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->write(response.serialize());
    }
}

} // namespace testnode
