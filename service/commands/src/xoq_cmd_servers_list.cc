/*
 * Fetches the node list from a control server and answers the command with it. handle() starts one
 * GET to the first server in the list, and an adapter reports back through onResponse(),
 * onParseError() or onNetworkError(). Each failed or empty result moves that server to the end, so
 * the next request asks another one. Nothing is retried here: the caller gets an error and has to
 * ask again.
 */
#include "xoq_cmd_servers_list.h"

#include "xoq_connect_client.h"
#include "xoq_reply_guards.h"
#include "xoq_servers_list_reply.h"

#include <QDebug>
#include <QJsonArray>

namespace XoqServiceCommands {

XoqCmdServersList::XoqCmdServersList(QObject *parent, int requestTimeoutMs)
    : XoqCmdServiceAbstract(CmdGetServersList, parent), m_requestTimeoutMs(requestTimeoutMs)
{
    // Both types are registered by name so that queued signals can carry them.
    qRegisterMetaType<XoqServerInfoList>("XoqServerInfoList");
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
}

void XoqCmdServersList::handle(const QJsonObject *)
{
    if (m_serversList.isEmpty()) {
        // The built-in data always names control servers; a list emptied by a caller still gets
        // an answer, so the windowed program does not wait for one that never comes.
        qWarning() << "No control server to ask for the node list";
        sendError(kNetworkErrorCode, QStringLiteral("No control server address"));
        return;
    }
    QNetworkReply *reply = XoqConnectClient::instance()->requestGet(
        m_serversList.first(), m_controlServerPort, QStringLiteral("/nodelist"), false);
    // The request may come back null; the timeout needs a real reply, while the adapter is built
    // either way and reports the failure.
    if (reply) {
        new XoqReplyTimeout(reply, m_requestTimeoutMs);
    }
    auto *adapter = new XoqServersListNetworkReply(reply);
    connect(adapter, &XoqServersListNetworkReply::sigResponse, this,
            &XoqCmdServersList::onResponse);
    connect(adapter, &XoqServersListNetworkReply::sigParseResponseError, this,
            &XoqCmdServersList::onParseError);
    // The lambda adds the adapter to the signal's code, because onNetworkError() reads the error
    // text from the adapter's parent.
    connect(adapter, &XoqServersListNetworkReply::sigNetworkError, this,
            [this, adapter](QNetworkReply::NetworkError code) { onNetworkError(adapter, code); });
}

void XoqCmdServersList::setServersList(QList<QString> a_serversList)
{
    if (a_serversList != m_serversList) {
        m_serversList = a_serversList;
    }
}

void XoqCmdServersList::rotate()
{
    // With a, b, c the list becomes b, c, a, so b is asked next. With a single server there is
    // nothing to switch to, and rotateCDBs stays silent.
    if (m_serversList.size() > 1) {
        m_serversList.append(m_serversList.takeFirst());
        emit rotateCDBs();
    }
}

void XoqCmdServersList::onResponse(const QJsonDocument &doc)
{
    // A document that holds an object instead of an array yields an empty array here, and so takes
    // the empty-list path.
    const QJsonArray nodes = doc.array();
    if (nodes.isEmpty()) {
        rotate();
        sendError(kEmptyListCode, QStringLiteral("Empty nodelist, try another CDB..."));
        return;
    }
    const QJsonObject result{{QStringLiteral("servers"), nodes}};
    sendCmd(&result);
    XoqServerInfoList list;
    // The client has already been sent the raw array; updateNodesList goes out only when the
    // entries also parse into a non-empty list.
    if (XoqServerInfo::fromJSON(nodes, list) && !list.isEmpty()) {
        emit updateNodesList(list);
    }
}

void XoqCmdServersList::onParseError()
{
    qWarning() << "Bad response from server. Parse error";
    rotate();
    sendError(kParseErrorCode, QStringLiteral("Bad response from server. Parse error"));
}

void XoqCmdServersList::onNetworkError(XoqServersListNetworkReply *adapter,
                                       QNetworkReply::NetworkError code)
{
    // A request that could not even be built has no reply to ask for the text.
    const auto *reply = qobject_cast<QNetworkReply *>(adapter->parent());
    const QString text = reply ? reply->errorString() : QStringLiteral("Bad URL");
    qWarning() << "Network error: " << text;
    // Rotated before the error is sent, so that a retry it prompts already goes to the next
    // server.
    rotate();
    sendNetworkError(code == QNetworkReply::UnknownNetworkError ? kUnknownNetworkErrorCode
                                                                : kNetworkErrorCode,
                     text, code);
}

} // namespace XoqServiceCommands
