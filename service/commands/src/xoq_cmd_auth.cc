/*
 * Turns an "Auth" request into sigAuth and sends failures of the authorization back as errors. The
 * payload must not be null.
 */
#include "xoq_cmd_auth.h"

#include "xoq_cmd_connect.h"
#include "xoq_cmd_payload.h"

#include <QDebug>

namespace XoqServiceCommands {

XoqCmdAuth::XoqCmdAuth(QObject *parent) : XoqCmdServiceAbstract(CmdAuthorize, parent)
{
    // Registers the alias under its own name, which string-based queued connections look up to
    // copy a port argument.
    qRegisterMetaType<uint16_t>("uint16_t");
}

void XoqCmdAuth::handle(const QJsonObject *payload)
{
    // Unknown command names land here too, so anything but an exact "Auth" passes in silence.
    if (XoqCmdPayload::text(*payload, QStringLiteral("action")) != QLatin1String("Auth")) {
        return;
    }
    // Only presence is checked, and the first missing name ends the request: with just "address"
    // given, the warning names "password". A port sent as the text "443" passes here and travels
    // as 0.
    for (const char *name : {"address", "password", "port", "user"}) {
        const QString key = QString::fromLatin1(name);
        if (!XoqCmdPayload::present(*payload, key)) {
            qWarning() << "Not found mandatory key" << key << " for establish a connection";
            return;
        }
    }
    emit sigAuth(XoqCmdPayload::text(*payload, QStringLiteral("user")),
                 XoqCmdPayload::text(*payload, QStringLiteral("password")),
                 XoqCmdPayload::text(*payload, QStringLiteral("address")),
                 XoqCmdPayload::port(*payload, QStringLiteral("port")));
}

void XoqCmdAuth::sendCmdErrorAuth(QString errorMsg)
{
    qWarning() << errorMsg;
    sendError(XoqCmdConnect::kTextErrorCode, errorMsg);
}

void XoqCmdAuth::sendCmdErrorAuth(int a_errorCode, QString a_errorMsg)
{
    qWarning() << "Error message: " << a_errorMsg;
    sendError(a_errorCode, a_errorMsg);
}

} // namespace XoqServiceCommands
