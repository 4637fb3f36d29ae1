// The session object and the request machinery every request of the session goes through.
#include "xoq_session.h"

#include <QDebug>

#include "xoq_reply_guards.h"

// The working key pair exists from the start, while m_cdbCrypt stays null until saveCdbSession is
// called; encodedRequest refuses to send in that state.
XoqSession::XoqSession(QObject *parent, int requestTimeoutMs)
    : QObject(parent), m_requestTimeoutMs(requestTimeoutMs), m_crypt(std::make_unique<XoqCrypt>())
{
}

XoqSession::~XoqSession() = default;

void XoqSession::setUpstream(const QString &address, quint16 port)
{
    qDebug() << "Set upstream: " << address << ":" << port;
    m_upstreamAddress = address;
    m_upstreamPort = port;
}

// Copies the key pair, key id and address of the current session, so a later key exchange with
// another upstream leaves them intact. Requests made with forCdb use this copy, so it has to be
// taken while the current session is still the control server's.
void XoqSession::saveCdbSession()
{
    qInfo() << "Saving CDB session data";
    m_cdbCrypt = std::make_unique<XoqCrypt>(*m_crypt);
    m_cdbKeyId = m_keyId;
    m_cdbAddress = m_upstreamAddress;
    m_cdbPort = m_upstreamPort;
}

// The saved m_cdbKeyId is not touched here, but the cookie is shared by both sessions, so a
// request that needs it must be built before this call, as logoutRequest does.
void XoqSession::clearCredentials()
{
    qDebug() << "clearCredentials()";
    m_cookie.clear();
    m_keyId.clear();
}

XoqHeaderList XoqSession::requestHeaders(bool forCdb) const
{
    XoqHeaderList headers{{QStringLiteral("Content-Type"), QStringLiteral("text/plain")}};
    if (!m_cookie.isEmpty()) {
        headers.append({QStringLiteral("Cookie"), m_cookie});
    }
    // The key id must match the key pair that encrypted the request, so both are chosen by the
    // same flag. Empty values add no header.
    const QString &keyId = forCdb ? m_cdbKeyId : m_keyId;
    if (!keyId.isEmpty()) {
        headers.append({QStringLiteral("KeyID"), keyId});
    }
    if (!m_userAgent.isEmpty()) {
        headers.append({QStringLiteral("User-Agent"), m_userAgent});
    }
    return headers;
}

QNetworkReply *XoqSession::sendRequest(const QString &path, const QByteArray *body, bool forCdb)
{
    const QString &host = forCdb ? m_cdbAddress : m_upstreamAddress;
    const quint16 port = forCdb ? m_cdbPort : m_upstreamPort;
    const XoqHeaderList headers = requestHeaders(forCdb);
    XoqConnectClient *client = XoqConnectClient::instance();
    // The pointer decides the method: null gives a GET, while a body that is merely empty still
    // gives a POST.
    QNetworkReply *reply = body ? client->requestPost(host, port, path, *body, false, &headers)
                                : client->requestGet(host, port, path, false, &headers);
    if (reply) {
        new XoqReplyTimeout(reply, m_requestTimeoutMs);
    }
    return reply;
}

QNetworkReply *XoqSession::encRequest(const QString &body, const QString &path,
                                      const QString &subUrl, const QString &query, bool forCdb)
{
    // Checked before toLatin1, which can't represent characters above 0xFF and would alter the
    // text. For example, U+00E9 passes as one byte, while U+20AC stops the request.
    if (!fitsLatin1(body)) {
        qCritical() << "Request text holds characters that can't be sent, nothing sent";
        return nullptr;
    }
    XoqCrypt *pair = forCdb ? m_cdbCrypt.get() : m_crypt.get();
    return encodedRequest(pair, body.toLatin1(), path, subUrl, query, forCdb);
}

QNetworkReply *XoqSession::encRequestRaw(const QByteArray &body, const QString &path,
                                         const QString &subUrl, const QString &query)
{
    return encodedRequest(m_cdbCrypt.get(), body, path, subUrl, query, true);
}

// Encrypts body, sub-URL and query separately with the same session key. The body goes out as raw
// bytes and the other two as URL-safe base64, giving path/part?part. An empty sub-URL or query is
// left out together with its separator, and any failure means that nothing is sent.
QNetworkReply *XoqSession::encodedRequest(XoqCrypt *pair, const QByteArray &body,
                                          const QString &path, const QString &subUrl,
                                          const QString &query, bool forCdb)
{
    if (!pair) {
        qCritical() << "No CDB session saved, nothing sent to" << path;
        return nullptr;
    }
    QByteArray encoded;
    pair->encode(body, encoded, XoqCrypt::KeyRoleSession);
    QString fullPath = path;
    QString part;
    bool ok = !encoded.isEmpty(); // an empty input still gives a whole block
    if (ok && !subUrl.isEmpty()) {
        ok = encodeForUrl(pair, subUrl, part);
        fullPath += QLatin1Char('/') + part;
    }
    if (ok && !query.isEmpty()) {
        ok = encodeForUrl(pair, query, part);
        fullPath += QLatin1Char('?') + part;
    }
    if (!ok) {
        qCritical() << "Request could not be encrypted, nothing sent to" << path;
        return nullptr;
    }
    return sendRequest(fullPath, &encoded, forCdb);
}

// The URL-safe base64 ("=" kept) of the text's Latin-1 bytes encrypted with the pair's session
// key. False when the text cannot be sent as Latin-1 or the key refused.
bool XoqSession::encodeForUrl(XoqCrypt *pair, const QString &text, QString &out) const
{
    out.clear();
    if (!fitsLatin1(text)) {
        return false;
    }
    QByteArray encoded;
    pair->encode(text.toLatin1(), encoded, XoqCrypt::KeyRoleSession);
    out = QString::fromLatin1(encoded.toBase64(QByteArray::Base64UrlEncoding));
    return !encoded.isEmpty();
}

bool XoqSession::fitsLatin1(const QString &text)
{
    // A character outside the 16-bit range is stored as two surrogates, both above 0xFF, so it is
    // refused as well.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            return false;
        }
    }
    return true;
}

QNetworkReply *XoqSession::replyOf(QObject *sender)
{
    // Null when the slot was called directly rather than by a signal, or when the sender is not a
    // network reply; callers check for this.
    return qobject_cast<QNetworkReply *>(sender);
}

void XoqSession::abortReply(const QPointer<QNetworkReply> &reply)
{
    // The QPointer turns null once the reply is deleted, and a finished reply is left alone.
    // abort() makes the reply emit finished, so the connected slot still runs, with a cancelled
    // error.
    if (reply && reply->isRunning()) {
        reply->abort();
    }
}
