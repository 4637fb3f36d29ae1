/*
 * Times a GET of "/server-info/version" and reports either the elapsed milliseconds or the network
 * error by signal. The ping object is a child of its reply and is destroyed along with it, so
 * receivers shouldn't keep the pointer after the result.
 */
#include "xoq_http_ping.h"

#include <QCoreApplication>

#include "xoq_connect_client.h"
#include "xoq_reply_guards.h"

namespace {

// Registered by name at application start, so that sigNetworkError can carry its argument through
// queued connections.
void registerNetworkErrorType()
{
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerNetworkErrorType)

XoqHttpPingNetworkReply::XoqHttpPingNetworkReply(QNetworkReply *reply, const QString &host,
                                                 quint16 port)
    : QObject(reply), m_host(host), m_port(port)
{
    m_elapsed.start();
    // Happens when requestGet refused the request; the object then has no parent to delete it.
    if (!reply) {
        xoqReportUnsentRequest(
            this, [this] { emit sigNetworkError(QNetworkReply::ProtocolUnknownError); });
        return;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void XoqHttpPingNetworkReply::onFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        emit sigNetworkError(reply->error());
    } else {
        emit sigResponse(m_elapsed.elapsed());
    }
    m_elapsed.invalidate();
}

XoqHttpPingNetworkReply *XoqHttpPing::sendRequest(const QString &host, quint16 port)
{
    QNetworkReply *reply =
        XoqConnectClient::instance()->requestGet(host, port, "/server-info/version", false);
    return new XoqHttpPingNetworkReply(reply, host, port);
}
