/*
 * Carries server data both ways between command clients and the service. handle() turns an address
 * and port from the payload into sigChangeServerData, and sendServerInfo() sends a server's
 * description out as JSON.
 */
#include "xoq_cmd_server_data.h"

#include "xoq_cmd_payload.h"

namespace XoqServiceCommands {

XoqCmdServerData::XoqCmdServerData(QObject *parent)
    : XoqCmdServiceAbstract(CmdSendServerData, parent)
{
    // Queued connections need the type registered by this name to carry the port.
    qRegisterMetaType<uint16_t>("uint16_t");
}

void XoqCmdServerData::handle(const QJsonObject *payload)
{
    // Both fields are required: with either one absent nothing is emitted and no answer is sent.
    if (!XoqCmdPayload::present(*payload, QStringLiteral("address")) ||
        !XoqCmdPayload::present(*payload, QStringLiteral("port"))) {
        return;
    }
    emit sigChangeServerData(XoqCmdPayload::text(*payload, QStringLiteral("address")),
                             XoqCmdPayload::port(*payload, QStringLiteral("port")));
}

void XoqCmdServerData::sendServerInfo(const XoqServerInfo &server)
{
    const QJsonObject result{
        {QStringLiteral("address"), server.address},
        {QStringLiteral("address6"), server.address6},
        {QStringLiteral("port"), int(server.port)},
        {QStringLiteral("name"), server.name},
        {QStringLiteral("location"), XoqServerInfo::locationName(server.location)}};
    sendCmd(&result);
}

} // namespace XoqServiceCommands
