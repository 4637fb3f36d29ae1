/*
 * Builds and sends HTTP GET and POST requests through one QNetworkAccessManager that uses no
 * proxy. Both request calls let buildRequest check the URL and headers first, and return null
 * without sending when it refuses them. A sent reply passes through track, which attaches the body
 * limit, and is scheduled for deletion as soon as the manager reports it finished, so callers must
 * take what they need from it by then. restart puts a fresh manager in place and aborts what the
 * old one still has running.
 */
#include "xoq_connect_client.h"

#include <QDebug>
#include <QNetworkProxy>
#include <QUrl>

#include "xoq_reply_guards.h"
#include "xoq_shared.h"

namespace {

// An address with colons is an IPv6 address and needs brackets in a URL.
QString hostForUrl(const QString &host)
{
    return host.contains(':') ? QStringLiteral("[%1]").arg(host) : host;
}

// The host must be a host name or address and nothing more: a "/", "@", "?" or "#" in it would
// change what the URL addresses.
bool isPlainHost(const QString &host, const QUrl &parsed)
{
    if (host.isEmpty()) {
        return false;
    }
    // For host "a/b" the whole URL parses with host "a", while the strict setter refuses the
    // slash, so the two can't agree and the host is turned down.
    QUrl strict;
    strict.setHost(host, QUrl::StrictMode);
    return strict.isValid() && !strict.host().isEmpty() && strict.host() == parsed.host();
}

} // namespace

XoqConnectClient *XoqConnectClient::instance()
{
    return XoqShared<XoqConnectClient>::get("XoqConnectClient");
}

XoqConnectClient::XoqConnectClient(QObject *parent) : QObject(parent)
{
    createManager();
}

void XoqConnectClient::createManager()
{
    m_manager = new QNetworkAccessManager(this);
    m_manager->setProxy(QNetworkProxy::NoProxy);
    connect(m_manager, &QNetworkAccessManager::finished, this, &XoqConnectClient::finished);
}

// Only printable ASCII, 0x20 to 0x7e, passes. A CR or LF would otherwise end the header line and
// start another one.
bool XoqConnectClient::isSafeHeaderValue(const QByteArray &value)
{
    for (const char c : value) {
        if (uchar(c) < 0x20 || uchar(c) > 0x7e) {
            return false;
        }
    }
    return true;
}

// Values that pass here also survive the toLatin1 conversion in buildRequest without loss.
bool XoqConnectClient::isSafeHeaderValue(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            return false;
        }
    }
    return true;
}

// On a bad header this returns false with the URL and earlier headers already set, so the request
// must be dropped.
bool XoqConnectClient::buildRequest(QNetworkRequest &request, const QString &host, quint16 port,
                                    const QString &path, bool https,
                                    const XoqHeaderList *headers) const
{
    const QString text = QStringLiteral("%1://%2:%3%4")
                             .arg(https ? "https" : "http", hostForUrl(host))
                             .arg(port)
                             .arg(path);
    qDebug() << "Requests httpAddress + url " << text;
    const QUrl url(text, QUrl::TolerantMode);
    // Without its leading slash a path would run into the port: port 80 and path "0/x" would read
    // as port 800.
    if (!url.isValid() || !isPlainHost(host, url) || !path.startsWith('/')) {
        qCritical() << "Bad URL";
        return false;
    }
    request.setUrl(url);
    // A null list means the default content type; a given list, even an empty one, replaces that
    // default.
    if (!headers) {
        request.setRawHeader("Content-Type", "text/plain");
        return true;
    }
    for (const auto &header : *headers) {
        if (header.first.isEmpty() || header.first.contains(':') ||
            !isSafeHeaderValue(header.first) || !isSafeHeaderValue(header.second)) {
            qCritical() << "Bad header" << header.first;
            return false;
        }
        request.setRawHeader(header.first.toLatin1(), header.second.toLatin1());
    }
    return true;
}

QNetworkReply *XoqConnectClient::track(QNetworkReply *reply)
{
    XoqReplyBodyLimit::attach(reply, kDefaultBodyLimit);
    return reply;
}

QNetworkReply *XoqConnectClient::requestGet(const QString &host, quint16 port, const QString &path,
                                            bool https, const XoqHeaderList *headers)
{
    QNetworkRequest request;
    if (!buildRequest(request, host, port, path, https, headers)) {
        return nullptr;
    }
    return track(m_manager->get(request));
}

QNetworkReply *XoqConnectClient::requestPost(const QString &host, quint16 port, const QString &path,
                                             const QByteArray &body, bool https,
                                             const XoqHeaderList *headers)
{
    QNetworkRequest request;
    if (!buildRequest(request, host, port, path, https, headers)) {
        return nullptr;
    }
    return track(m_manager->post(request, body));
}

void XoqConnectClient::restart()
{
    qDebug() << "Restarting NAM";
    QNetworkAccessManager *old = m_manager;
    // The new manager must be in place before the aborts: abort emits finished at once, and a
    // handler that sends again must not land on the old manager.
    createManager();
    for (QNetworkReply *reply : old->findChildren<QNetworkReply *>()) {
        if (reply->isFinished()) {
            continue;
        }
        qDebug() << "Abort request " << reply->url().toString();
        reply->abort();
    }
    old->deleteLater();
}

void XoqConnectClient::finished(QNetworkReply *reply)
{
    reply->deleteLater();
}
