/*
 * Turns the service's tunnel request into the asked signal, while an error reply is only logged.
 */
#include "xoq_cmd_android_tunnel.h"

#include <QDebug>

namespace XoqGuiCommands {

XoqCmdAndroidTunnel::XoqCmdAndroidTunnel(QObject *parent)
    : XoqCmdClientAbstract(CmdCreateAndroidTunnel, parent)
{
}

void XoqCmdAndroidTunnel::handleResult(const QJsonObject &result)
{
    // Missing or wrongly typed members do not hold the signal back: the texts arrive empty and the
    // socket as 0.
    const QString address = result.value(QLatin1String("address")).toString();
    const QString gateway = result.value(QLatin1String("gateway")).toString();
    const int socket = result.value(QLatin1String("socket")).toInt();
    qDebug() << "Command to connect";
    emit asked(address, gateway, socket);
}

void XoqCmdAndroidTunnel::handleError(int, const QString &message)
{
    qInfo() << message;
}

} // namespace XoqGuiCommands
