/*
 * Turns one network reply that should hold a servers list into a signal: the JSON document, the
 * network error code, or a parse error, which also stands for a body over the size limit.
 */
#include "xoq_servers_list_reply.h"

#include <QDebug>

#include "xoq_json_reader.h"
#include "xoq_reply_guards.h"

// The reply becomes this object's parent, so deleting the reply deletes it too; with a null reply
// there is no parent.
XoqServersListNetworkReply::XoqServersListNetworkReply(QNetworkReply *reply) : QObject(reply)
{
    if (!reply) {
        xoqReportUnsentRequest(
            this, [this] { emit sigNetworkError(QNetworkReply::ProtocolUnknownError); });
        return;
    }
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void XoqServersListNetworkReply::onFinished(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        emit sigNetworkError(reply->error());
        return;
    }
    QByteArray body;
    if (!XoqReplyBodyLimit::read(reply, body)) {
        qCritical() << "Server response is over the size limit";
        emit sigParseResponseError();
        return;
    }
    const QJsonDocument doc = xoqJsonArrayReply(body);
    if (doc.isNull()) {
        emit sigParseResponseError();
        return;
    }
    emit sigResponse(doc);
}
