/*
 * Sends an HTTP ping to the requested host and port and reports the time taken or a failure.
 * handle() returns at once; the result follows when the reply object signals. Each request has its
 * own reply object, so several pings can run together and their answers may come in any order.
 */
#include "xoq_cmd_ping_server.h"

#include "xoq_cmd_payload.h"
#include "xoq_http_ping.h"
#include "xoq_json_params.h"

#include <QDebug>
#include <QMetaEnum>

namespace XoqServiceCommands {

XoqCmdPingServer::XoqCmdPingServer(QObject *parent) : XoqCmdServiceAbstract(CmdPingServer, parent)
{
    // Lets the error code be carried as an argument by a queued connection.
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
}

void XoqCmdPingServer::handle(const QJsonObject *payload)
{
    const QString &hostKey = XoqJsonParams::toString(XoqJsonParams::Host);
    const QString &portKey = XoqJsonParams::toString(XoqJsonParams::Port);
    const QString host = XoqCmdPayload::text(*payload, hostKey);
    // The port need only be present: one sent as the text "80" passes and is read as 0. A refused
    // request is logged and gets no answer.
    if (host.isEmpty() || !XoqCmdPayload::present(*payload, portKey)) {
        qWarning() << "Empty value";
        return;
    }
    XoqHttpPingNetworkReply *ping =
        XoqHttpPing::sendRequest(host, XoqCmdPayload::port(*payload, portKey));
    // Host and port are repeated in the result so the asker can match it to its request. With this
    // as the context object, the handler is disconnected if the command is destroyed first.
    connect(ping, &XoqHttpPingNetworkReply::sigResponse, this, [this, ping](qlonglong elapsed) {
        const QJsonObject result{{QStringLiteral("host"), ping->host()},
                                 {QStringLiteral("port"), int(ping->port())},
                                 {QStringLiteral("responseTime"), elapsed}};
        sendCmd(&result);
    });
    // A failed ping goes out through sendCmd() with the error nested inside, which keeps host and
    // port beside it. The message is the same for every failure; the actual network error is named
    // only in the log.
    connect(ping, &XoqHttpPingNetworkReply::sigNetworkError, this,
            [this, ping](QNetworkReply::NetworkError code) {
                const QJsonObject result{{QStringLiteral("host"), ping->host()},
                                         {QStringLiteral("port"), int(ping->port())},
                                         {QStringLiteral("error"),
                                          QJsonObject{{QStringLiteral("code"), kPingErrorCode},
                                                      {QStringLiteral("message"),
                                                       QStringLiteral("Server not response")}}}};
                sendCmd(&result);
                qWarning() << "Ping error: "
                           << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
            });
}

} // namespace XoqServiceCommands
