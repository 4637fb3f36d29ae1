/*
 * Turns a request into sigDisconnect or sigConnect and sends connection failures back as errors,
 * logging each one first. The payload must not be null.
 */
#include "xoq_cmd_connect.h"

#include "xoq_cmd_payload.h"

#include <QDebug>

namespace XoqServiceCommands {

XoqCmdConnect::XoqCmdConnect(QObject *parent) : XoqCmdServiceAbstract(CmdConnection, parent)
{
    qRegisterMetaType<uint16_t>("uint16_t");
}

void XoqCmdConnect::handle(const QJsonObject *payload)
{
    // Only the exact text "Disconnect" disconnects; any other action, or none, is taken as a
    // request to connect.
    if (XoqCmdPayload::text(*payload, QStringLiteral("action")) == QLatin1String("Disconnect")) {
        emit sigDisconnect();
        return;
    }
    // Address and port are needed only to connect, so this check follows the disconnect branch. A
    // request without either ends here with no signal and no answer.
    if (!XoqCmdPayload::present(*payload, QStringLiteral("address")) ||
        !XoqCmdPayload::present(*payload, QStringLiteral("port"))) {
        return;
    }
    // Missing credentials travel as empty texts, never as null ones.
    QString user = XoqCmdPayload::text(*payload, QStringLiteral("user"));
    QString password = XoqCmdPayload::text(*payload, QStringLiteral("password"));
    emit sigConnect(user.isNull() ? QLatin1String("") : user,
                    password.isNull() ? QLatin1String("") : password,
                    XoqCmdPayload::text(*payload, QStringLiteral("address")),
                    XoqCmdPayload::port(*payload, QStringLiteral("port")));
}

// For failures that have only a text: they all share kTextErrorCode, while the other overload
// passes on the caller's code.
void XoqCmdConnect::sendCmdError(QString errorMsg)
{
    qWarning() << errorMsg;
    sendError(kTextErrorCode, errorMsg);
}

void XoqCmdConnect::sendCmdError(int a_errorCode, QString a_errorMsg)
{
    qWarning() << "Error message: " << a_errorMsg;
    sendError(a_errorCode, a_errorMsg);
}

} // namespace XoqServiceCommands
