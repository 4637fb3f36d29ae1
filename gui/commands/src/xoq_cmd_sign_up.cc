#include "xoq_cmd_sign_up.h"

#include "xoq_cmd_log.h"
#include "xoq_cmd_service_abstract.h"
#include "xoq_network_error_text.h"

#include <QDebug>

namespace XoqGuiCommands {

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
    const QString answer = result.value(QLatin1String("sign_up_answer")).toString();
    qDebug() << answer;
    emit sigSignUpAnswer(answer);
}

void XoqCmdSignUp::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
    // The form waits for an answer with its fields locked; an error reply is one, never a
    // success, and the service's own words stay in the log.
    const QJsonObject error = m_currentObject->value(QLatin1String("error")).toObject();
    emit sigSignUpAnswer(error.contains(XoqCmdServiceAbstract::NETWORK_ERROR_KEY)
                             ? XoqNetworkErrorText::sentence(error)
                             : tr("The account could not be created. Please try again."));
}

} // namespace XoqGuiCommands
