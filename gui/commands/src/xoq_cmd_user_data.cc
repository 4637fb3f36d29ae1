/*
 * Requests the account data held by the service and forwards user, password and address in one
 * signal. An answer without usable user and password texts ends in a log line, so receivers of
 * sigUserData get both non-empty.
 */
#include "xoq_cmd_user_data.h"

#include "xoq_cmd_log.h"
#include "xoq_json_params.h"

#include <QDebug>

namespace XoqGuiCommands {

XoqCmdUserData::XoqCmdUserData(QObject *parent) : XoqCmdClientAbstract(CmdGetUserData, parent) {}

void XoqCmdUserData::requestUserData()
{
    sendCmd();
}

void XoqCmdUserData::handleResult(const QJsonObject &result)
{
    const QJsonValue user = result.value(XoqJsonParams::toString(XoqJsonParams::User));
    const QJsonValue password = result.value(XoqJsonParams::toString(XoqJsonParams::Password));
    // isString is false for a missing key as well as for a wrong type, so one test covers both.
    if (!user.isString() || !password.isString()) {
        qWarning() << "Not found mandatory parameter!" << XoqCmdLog::redacted(result);
        return;
    }
    // A service that has not been given an account yet (after every start) answers empty texts.
    if (user.toString().isEmpty() || password.toString().isEmpty()) {
        qDebug() << "The service holds no account";
        return;
    }
    // The address is optional: when it is missing the signal still goes out, with an empty text.
    const QString address =
        result.value(XoqJsonParams::toString(XoqJsonParams::Address)).toString();
    qDebug() << "User data received for" << address;
    emit sigUserData(user.toString(), password.toString(), address);
}

void XoqCmdUserData::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
}

} // namespace XoqGuiCommands
