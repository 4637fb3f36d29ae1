/*
 * Sends the address and port of the server to move to, and turns each incoming payload into a
 * XoqServerInfo for sentCurrentServerInfo.
 */
#include "xoq_cmd_server_data.h"

#include <QDebug>

namespace XoqGuiCommands {

XoqCmdServerData::XoqCmdServerData(QObject *parent)
    : XoqCmdServiceAbstract(CmdSendServerData, parent)
{
    // Registration lets the signal carry this type over queued connections.
    qRegisterMetaType<XoqServerInfo>("XoqServerInfo");
}

void XoqCmdServerData::sendServerData(const QString &address, quint16 port)
{
    const QJsonObject result{{QStringLiteral("address"), address},
                             {QStringLiteral("port"), int(port)}};
    sendCmd(&result);
}

void XoqCmdServerData::handle(const QJsonObject *payload)
{
    qDebug() << "XoqCmdServerData::handle";
    // A null payload gives no signal, whereas an empty object still emits a server with its
    // default members.
    if (!payload) {
        return;
    }
    XoqServerInfo server;
    // Writes to value only when the key is present. The v below is reused between fields, so it
    // may be read only after a true return.
    const auto field = [payload](const char *key, QJsonValue *value) {
        if (!payload->contains(QLatin1String(key))) {
            return false;
        }
        *value = payload->value(QLatin1String(key));
        qDebug() << key << *value;
        return true;
    };
    QJsonValue v;
    if (field("address", &v)) {
        server.address = v.toString();
    }
    if (field("address6", &v)) {
        server.address6 = v.toString();
    }
    if (field("port", &v)) {
        // A value that is no number becomes 0, and a larger one keeps its low 16 bits: 70000 is
        // stored as 4464.
        server.port = quint16(v.toInt());
    }
    if (field("name", &v)) {
        server.name = v.toString();
    }
    if (field("location", &v)) {
        server.location = XoqServerInfo::stringToLocation(v.toString());
    }
    emit sentCurrentServerInfo(server);
}

} // namespace XoqGuiCommands
