/*
 * Reports a tunnel's address, gateway and socket number as this command's result; a request for
 * the command does nothing.
 */
#include "xoq_cmd_android_tunnel.h"

#include <QDebug>

namespace XoqServiceCommands {

XoqCmdAndroidTunnel::XoqCmdAndroidTunnel(QObject *parent)
    : XoqCmdServiceAbstract(CmdCreateAndroidTunnel, parent)
{
}

void XoqCmdAndroidTunnel::handle(const QJsonObject *) {}

void XoqCmdAndroidTunnel::openTunnel(QString address, QString gateway, int socket)
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside the address would
    // not be replaced again.
    qDebug()
        << QStringLiteral("openTunnel(%1,%2,%3)").arg(address, gateway, QString::number(socket));
    const QJsonObject result{{QStringLiteral("address"), address},
                             {QStringLiteral("gateway"), gateway},
                             {QStringLiteral("socket"), socket}};
    sendCmd(&result);
}

} // namespace XoqServiceCommands
