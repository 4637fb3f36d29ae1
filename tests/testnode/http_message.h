#ifndef XOQ_TESTNODE_HTTP_MESSAGE_H
#define XOQ_TESTNODE_HTTP_MESSAGE_H

#include <QByteArray>
#include <QList>
#include <QPair>

namespace testnode {

// One request as it arrived: nothing is decoded or normalised, so tests can check exactly what
// the client put on the wire.
struct HttpRequest {
    QByteArray method;
    QByteArray target; // "/path?query" as sent
    QByteArray path;   // the target up to its first "?"
    QByteArray query;  // after the first "?"; empty when there is none
    bool hasQuery = false;
    QList<QPair<QByteArray, QByteArray>> headers; // in arrival order
    QByteArray body;

    // The first header of that name (names compare without case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

// Cuts whole requests out of the bytes of one connection: request line, header lines,
// then a body of Content-Length bytes. Chunked bodies are refused (the client never sends them).
class HttpRequestParser {
  public:
    enum class Result { NeedMore, Request, Bad };

    static constexpr int kMaxHeaderBytes = 64 * 1024;
    static constexpr qint64 kMaxBodyBytes = 16 * 1024 * 1024;

    // Takes one request from the front of buffer into out and removes its bytes. NeedMore leaves
    // the buffer as it was; Bad means the connection must be closed.
    static Result take(QByteArray &buffer, HttpRequest &out);
};

// One answer; the status text follows from the code.
struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/plain";
    QByteArray body;

    QByteArray serialize() const;
};

} // namespace testnode

#endif
