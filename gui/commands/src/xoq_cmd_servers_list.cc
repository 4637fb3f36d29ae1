/*
 * Requests the server list and sorts the reply into signals: a filled list, an empty one, or one
 * of two network failures. A malformed result and an error code not handled here are only logged,
 * so a receiver must not count on a signal for every request.
 */
#include "xoq_cmd_servers_list.h"

#include "xoq_cmd_log.h"
#include "xoq_network_error_text.h"

#include <QDebug>

namespace XoqGuiCommands {

namespace {
// Error codes of the service's node-list request.
constexpr int kEmptyNodeList = -666;
constexpr int kNetworkError = -32002;
constexpr int kNetworkUnreachable = -32003;
} // namespace

XoqCmdServersList::XoqCmdServersList(QObject *parent)
    : XoqCmdClientAbstract(CmdGetServersList, parent)
{
    // The list type is registered so that sigServersListUpdate can also be delivered through a
    // queued connection.
    qRegisterMetaType<XoqServerInfoList>("XoqServerInfoList");
}

void XoqCmdServersList::sendCmdGetServersList()
{
    sendCmd();
}

void XoqCmdServersList::handleResult(const QJsonObject &result)
{
    const QJsonValue servers = result.value(QLatin1String("servers"));
    if (!servers.isArray()) {
        qCritical() << "Bad response from service";
        return;
    }
    XoqServerInfoList list;
    // One failed parse discards the whole answer; entries already read into list are not emitted.
    if (!XoqServerInfo::fromJSON(servers.toArray(), list)) {
        qCritical() << "Error parse response from service";
        return;
    }
    if (list.isEmpty()) {
        emit sigEmptyList(tr("No servers available on this CDB. Try another..."));
    } else {
        emit sigServersListUpdate(list);
    }
}

void XoqCmdServersList::handleError(int code, const QString &message)
{
    // The service's words for a network failure stay in the log: the screens say what to do.
    XoqCmdLog::warnPayload(*m_currentObject);
    // The failure is taken from the reply's error object, not from code. With code -32003 and no
    // failure named there, sigNetworkUnreachable carries the unknown error and its sentence.
    const QNetworkReply::NetworkError failure = XoqNetworkErrorText::failureNamed(
        m_currentObject->value(QLatin1String("error")).toObject());
    if (code == kEmptyNodeList) {
        // Here the service's own message reaches the receiver unchanged, unlike in the two network
        // branches, which replace it with a translated sentence.
        emit sigEmptyList(message);
    } else if (code == kNetworkError) {
        emit sigErrorNetwork(XoqNetworkErrorText::sentence(failure), failure);
    } else if (code == kNetworkUnreachable) {
        emit sigNetworkUnreachable(XoqNetworkErrorText::sentence(failure), failure);
    }
}

} // namespace XoqGuiCommands
