/*
 * Sends the account and server address for authorization and passes the reply's text on. Results
 * and errors both leave through errorMessage, so a receiver cannot tell them apart by the signal.
 */
#include "xoq_cmd_auth.h"

#include "xoq_cmd_log.h"

#include <QDebug>

namespace XoqGuiCommands {

// Shared with the connect command. On false the caller's message is left untouched, so it may be
// used only after true; a message that is present but not a text gives true and an empty string.
bool xoqResultMessage(const QJsonObject &result, QString *message)
{
    qDebug() << "handleResult";
    if (!result.contains(QLatin1String("message"))) {
        qWarning() << "Not found mandatory parameter!";
        return false;
    }
    *message = result.value(QLatin1String("message")).toString();
    return true;
}

XoqCmdAuth::XoqCmdAuth(QObject *parent) : XoqCmdClientAbstract(CmdAuthorize, parent) {}

void XoqCmdAuth::sendCmdAuth(const QString &address, quint16 port, const QString &user,
                             const QString &password)
{
    const QJsonObject params{{QStringLiteral("action"), QStringLiteral("Auth")},
                             {QStringLiteral("address"), address},
                             {QStringLiteral("password"), password},
                             {QStringLiteral("port"), int(port)},
                             {QStringLiteral("user"), user}};
    sendCmd(&params);
}

void XoqCmdAuth::handleResult(const QJsonObject &result)
{
    QString message;
    if (xoqResultMessage(result, &message)) {
        emit errorMessage(message);
    }
}

void XoqCmdAuth::handleError(int, const QString &message)
{
    qDebug() << "handleError";
    // m_currentObject must point at the reply being handled, as it is dereferenced here.
    XoqCmdLog::warnPayload(*m_currentObject);
    emit errorMessage(message);
}

} // namespace XoqGuiCommands
