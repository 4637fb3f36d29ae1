/*
 * Asks the service to ping one host and port. The answer goes to the debug log only, with no
 * signal emitted from here.
 */
#include "xoq_cmd_ping_server.h"

#include "xoq_cmd_log.h"

#include <QDebug>

namespace XoqGuiCommands {

XoqCmdPingServer::XoqCmdPingServer(QObject *parent) : XoqCmdClientAbstract(CmdPingServer, parent) {}

void XoqCmdPingServer::sendPingCmd(const QString &host, quint16 port)
{
    qDebug() << "sendPingCmd" << host << port;
    const QJsonObject params{{QStringLiteral("host"), host}, {QStringLiteral("port"), int(port)}};
    sendCmd(&params);
}

void XoqCmdPingServer::handleResult(const QJsonObject &result)
{
    // Absent members are logged as 0 or an empty text, so a logged 0 ms can also mean that the
    // reply had no responseTime.
    qDebug() << "Ping result:" << result.value(QLatin1String("responseTime")).toInt() << "ms"
             << result.value(QLatin1String("host")).toString() << " "
             << result.value(QLatin1String("port")).toInt();
}

void XoqCmdPingServer::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
}

} // namespace XoqGuiCommands
