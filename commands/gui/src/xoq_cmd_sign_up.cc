/*
 * Sends a sign-up request and passes the text of its answer on as a signal.
 */
#include "xoq_cmd_sign_up.h"

#include "xoq_cmd_log.h"

#include <QDebug>

XoqCmdSignUp::XoqCmdSignUp(QObject *parent) : XoqCmdClientAbstract(CmdSendSignUpRequest, parent) {}

void XoqCmdSignUp::sendSignUpRequest(const QString &site, const QString &email,
                                     const QString &password)
{
    const QJsonObject params{{QStringLiteral("site"), site},
                             {QStringLiteral("email"), email},
                             {QStringLiteral("password"), password}};
    sendCmd(&params);
}

void XoqCmdSignUp::handleResult(const QJsonObject &result)
{
    // A missing or non-string member gives an empty string, which is still emitted.
    const QString answer = result.value(QLatin1String("sign_up_answer")).toString();
    qDebug() << answer;
    emit sigSignUpAnswer(answer);
}

void XoqCmdSignUp::handleError(int, const QString &)
{
    // Errors end here in the log: sigSignUpAnswer is not emitted for them.
    XoqCmdLog::warnPayload(*m_currentObject);
}
