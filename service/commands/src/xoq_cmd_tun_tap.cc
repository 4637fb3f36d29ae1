/*
 * Turns the client's check and install actions into signals and sends the resulting value back
 * through sendValue().
 */
#include "xoq_cmd_tun_tap.h"

#include "xoq_cmd_payload.h"
#include "xoq_json_params.h"

namespace XoqServiceCommands {

XoqCmdTunTap::XoqCmdTunTap(QObject *parent) : XoqCmdServiceAbstract(CmdTapDriver, parent) {}

void XoqCmdTunTap::handle(const QJsonObject *payload)
{
    // The match is exact and case-sensitive; another or missing action emits nothing and gets no
    // answer.
    const QString action = XoqCmdPayload::text(*payload, QStringLiteral("action"));
    if (action == QLatin1String("check")) {
        emit sigTapCheck();
    } else if (action == QLatin1String("install")) {
        emit sigTapInstall();
    }
}

void XoqCmdTunTap::sendValue(QString value)
{
    const QJsonObject result{{XoqJsonParams::toString(XoqJsonParams::Value), value}};
    sendCmd(&result);
}

} // namespace XoqServiceCommands
