/*
 * Each accepted socket feeds its own buffer, kept across reads. Once a head and the body length it
 * declares have arrived, the request joins the public list and the mode fixed at construction
 * picks the reply. Qt signals drive all of this, so a test must keep this thread's event loop
 * running while it waits.
 */
#ifndef XOQ_TESTS_LOCAL_HTTP_SERVER_H
#define XOQ_TESTS_LOCAL_HTTP_SERVER_H

// A loopback HTTP server for tests of the client: it records each request as received and
// answers in the way the test asks for (at once, never, slowly, or with too much).
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class LocalHttpServer : public QObject {
  public:
    enum class Mode { Answer, Silent, Slow, HugeWithLength, HugeStream };

    explicit LocalHttpServer(Mode mode = Mode::Answer, QByteArray body = "ok")
        : m_mode(mode), m_body(std::move(body))
    {
        connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    // Complete requests received so far: head and body.
    QList<QByteArray> requests;

  private:
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Takes ownership from m_server, so the socket is deleted by the base destructor,
            // after the members.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
        }
    }

    void onData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            return;
        }
        const int length = contentLength(buffer.left(headEnd));
        // The 4 is the blank-line separator: a 60-byte head with length 5 needs 69 bytes, so 66
        // wait for the next read.
        if (buffer.size() < headEnd + 4 + length) {
            return;
        }
        requests << buffer.left(headEnd + 4 + length);
        buffer.remove(0, headEnd + 4 + length);
        respond(socket);
    }

    static int contentLength(const QByteArray &head)
    {
        for (const QByteArray &line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                // 15 is the length of the prefix; trimmed() also drops the '\r' that splitting at
                // '\n' leaves.
                return line.mid(15).trimmed().toInt();
            }
        }
        // No length header means no body, so a plain GET is complete at its blank line.
        return 0;
    }

    void respond(QTcpSocket *socket)
    {
        switch (m_mode) {
        case Mode::Silent:
            return;
        case Mode::Answer:
            socket->write(head(m_body.size()) + m_body);
            return;
        case Mode::HugeWithLength:
            // Only 4096 of the announced 64 MiB are sent, so the declared body never completes.
            socket->write(head(64 * 1024 * 1024) + QByteArray(4096, 'x'));
            return;
        case Mode::Slow:
        case Mode::HugeStream:
            streamChunks(socket);
            return;
        }
    }

    QByteArray head(qint64 length) const
    {
        QByteArray h = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
        if (length >= 0) {
            h += "Content-Length: " + QByteArray::number(length) + "\r\n";
        }
        return h + "\r\n";
    }

    // Slow: the body in five pieces a little apart. HugeStream: 64 KiB pieces with no length
    // until the client goes away.
    void streamChunks(QTcpSocket *socket)
    {
        const bool slow = m_mode == Mode::Slow;
        socket->write(head(slow ? m_body.size() : -1));
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<int>(0);
        QPointer<QTcpSocket> guarded(socket);
        connect(timer, &QTimer::timeout, socket, [this, guarded, timer, sent, slow] {
            if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) {
                return timer->stop();
            }
            if (!slow) {
                guarded->write(QByteArray(64 * 1024, 'y'));
                return;
            }
            // Rounded up so that at most five pieces cover the body: 12 bytes go as 3, 3, 3, 3 and
            // the default "ok" as two single bytes.
            const int piece = (m_body.size() + 4) / 5;
            guarded->write(m_body.mid(*sent, piece));
            *sent += piece;
            if (*sent >= m_body.size()) {
                timer->stop();
            }
        });
        timer->start(slow ? 30 : 1);
    }

    QTcpServer m_server;
    const Mode m_mode;
    const QByteArray m_body;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// A loopback port that nothing listens on.
inline quint16 closedPort()
{
    // Listening briefly makes the system name a free port; nothing reserves it after close(), so
    // use it at once.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

#endif
