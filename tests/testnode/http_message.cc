/*
 * Cuts HTTP/1.x requests out of a growing byte buffer and writes responses as bytes.
 * HttpRequestParser::take removes a request from the buffer only once its head and body are
 * complete, so it can be called again whenever more bytes arrive.
 */
#include "http_message.h"

namespace testnode {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // The first match wins. A missing header and an empty one both give an empty array, which is
    // why hasHeader exists.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return h.second;
        }
    }
    return QByteArray();
}

bool HttpRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

namespace {

bool parseRequestLine(const QByteArray &line, HttpRequest &out)
{
    const QList<QByteArray> parts = line.split(' ');
    // A doubled blank makes a fourth part, so it is refused.
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/') ||
        !parts[2].startsWith("HTTP/1.")) {
        return false;
    }
    out.method = parts[0];
    out.target = parts[1];
    const int q = out.target.indexOf('?');
    // "/a?" has a query that is empty, "/a" has none; the flag keeps them apart.
    out.hasQuery = q >= 0;
    out.path = out.hasQuery ? out.target.left(q) : out.target;
    out.query = out.hasQuery ? out.target.mid(q + 1) : QByteArray();
    return true;
}

bool parseHeaderLine(const QByteArray &line, HttpRequest &out)
{
    const int colon = line.indexOf(':');
    if (colon <= 0) {
        return false;
    }
    out.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return true;
}

} // namespace

HttpRequestParser::Result HttpRequestParser::take(QByteArray &buffer, HttpRequest &out)
{
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // Without the blank line the head is incomplete, and the limit keeps the buffer from
        // growing without end.
        return buffer.size() > kMaxHeaderBytes ? Result::Bad : Result::NeedMore;
    }
    HttpRequest request;
    // Splitting at the line feed leaves a carriage return on the lines, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    if (!parseRequestLine(lines[0].trimmed(), request)) {
        return Result::Bad;
    }
    for (int i = 1; i < lines.size(); ++i) {
        if (!parseHeaderLine(lines[i].trimmed(), request)) {
            return Result::Bad;
        }
    }
    // Only Content-Length is understood here; the bytes of a chunked body would be taken for the
    // next request.
    if (!request.header("Transfer-Encoding").isEmpty()) {
        return Result::Bad;
    }
    qint64 length = 0;
    if (request.hasHeader("Content-Length")) {
        bool ok = false;
        length = request.header("Content-Length").toLongLong(&ok);
        // The casts to int below rely on this limit.
        if (!ok || length < 0 || length > kMaxBodyBytes) {
            return Result::Bad;
        }
    }
    // With the blank line at offset 50 and a length of 10, the request takes 64 bytes.
    const qint64 total = end + 4 + length;
    if (buffer.size() < total) {
        return Result::NeedMore;
    }
    request.body = buffer.mid(end + 4, int(length));
    // What follows stays in the buffer as the start of the next request.
    buffer.remove(0, int(total));
    out = request;
    return Result::Request;
}

namespace {

const char *statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

QByteArray HttpResponse::serialize() const
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) + "\r\n";
    out += "Content-Type: " + contentType + "\r\n";
    // The length is sent even for an empty body, since the connection stays open and its end marks
    // nothing.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    return out + body;
}

} // namespace testnode
