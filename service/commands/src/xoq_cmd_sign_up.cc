/*
 * Passes sign-up requests on as a signal and returns their outcome to the client. handle() checks
 * the fields and emits sigSignUpRequest; the result comes back through sigSendCmdSignUpAnswer to
 * relay(), or through relayNetworkError().
 */
#include "xoq_cmd_sign_up.h"

#include "xoq_cmd_payload.h"

namespace XoqServiceCommands {

XoqCmdSignUp::XoqCmdSignUp(QObject *parent) : XoqCmdServiceAbstract(CmdSendSignUpRequest, parent) {}

void XoqCmdSignUp::handle(const QJsonObject *payload)
{
    // The flag keeps the connection single over repeated requests, so one answer is sent once.
    if (!m_relayConnected) {
        m_relayConnected = true;
        connect(this, &XoqCmdSignUp::sigSendCmdSignUpAnswer, this, &XoqCmdSignUp::relay);
    }
    const QString site = XoqCmdPayload::text(*payload, QStringLiteral("site"));
    const QString email = XoqCmdPayload::text(*payload, QStringLiteral("email"));
    const QString password = XoqCmdPayload::text(*payload, QStringLiteral("password"));
    // Email and password must be present; site is not checked and may be null in the signal.
    if (email.isNull() || password.isNull()) {
        XoqCmdPayload::warnBadValue(*payload);
        return;
    }
    emit sigSignUpRequest(site, email, password);
}

void XoqCmdSignUp::relayNetworkError(int networkError, const QString &text)
{
    sendNetworkError(kNetworkErrorCode, text, networkError);
}

void XoqCmdSignUp::relay(const QString &answer)
{
    const QJsonObject result{{QStringLiteral("sign_up_answer"), answer}};
    sendCmd(&result);
}

} // namespace XoqServiceCommands
