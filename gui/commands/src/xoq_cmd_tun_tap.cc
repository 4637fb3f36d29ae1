/*
 * Sends a check or install request for the tap driver and turns the answer's text into one of two
 * signals.
 */
#include "xoq_cmd_tun_tap.h"

#include "xoq_cmd_log.h"
#include "xoq_json_params.h"

namespace XoqGuiCommands {

XoqCmdTunTap::XoqCmdTunTap(QObject *parent) : XoqCmdClientAbstract(CmdTapDriver, parent) {}

void XoqCmdTunTap::sendTapAction(bool install)
{
    const QJsonObject params{
        {QStringLiteral("action"), install ? QStringLiteral("install") : QStringLiteral("check")}};
    sendCmd(&params);
}

void XoqCmdTunTap::handleResult(const QJsonObject &result)
{
    // A missing or non-string value reads as an empty text, and like any text other than the two
    // below it emits no signal.
    const QString value = result.value(XoqJsonParams::toString(XoqJsonParams::Value)).toString();
    if (value == QLatin1String("ok")) {
        emit sigTapOk();
    } else if (value == QLatin1String("error")) {
        emit sigTapError();
    }
}

void XoqCmdTunTap::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
}

} // namespace XoqGuiCommands
