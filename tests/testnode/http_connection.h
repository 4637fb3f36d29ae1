#ifndef XOQ_TESTNODE_HTTP_CONNECTION_H
#define XOQ_TESTNODE_HTTP_CONNECTION_H

#include <QObject>

#include "http_listener.h"

class QTcpSocket;

namespace testnode {

// One accepted connection: cuts requests out of its bytes, asks the handler, and writes the
// answers in order. It deletes itself (and its socket) when the socket closes.
class HttpConnection : public QObject {
    Q_OBJECT
  public:
    HttpConnection(QTcpSocket *socket, const HttpHandler &handler, QObject *parent);

    void drop();

  private:
    void readRequests();
    void carryOut(const PeerReply &reply);
    void handOver(const std::function<void(QTcpSocket *, const QByteArray &)> &takeOver);
    void send(const HttpResponse &response);

    QTcpSocket *m_socket;
    HttpHandler m_handler;
    QByteArray m_buffer;
    bool m_waiting = false; // an answer is delayed: later requests wait their turn
    bool m_silent = false;  // a request was left unanswered: read nothing more
};

} // namespace testnode

#endif
