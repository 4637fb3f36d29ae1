/*
 * Builds a service's answers, which carry their payload under "result" because true goes to the
 * base. Errors travel inside that result as an "error" object with a code and a message, the two
 * fields the client side insists on. sendCmdTo addresses one connection instead of using the
 * general send signal.
 */
#include "xoq_cmd_service_abstract.h"

#include <QDebug>

XoqCmdServiceAbstract::XoqCmdServiceAbstract(XoqCommand a_cmd, QObject *parent)
    : XoqCmdAbstract(a_cmd, true, parent)
{
}

const QString XoqCmdServiceAbstract::NETWORK_ERROR_KEY = QStringLiteral("network_error");

void XoqCmdServiceAbstract::sendError(int code, const QString &message)
{
    const QJsonObject payload{
        {QStringLiteral("error"),
         QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
    sendCmd(&payload);
}

void XoqCmdServiceAbstract::sendNetworkError(int code, const QString &message, int networkError)
{
    const QJsonObject payload{
        {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), code},
                                              {QStringLiteral("message"), message},
                                              {NETWORK_ERROR_KEY, networkError}}}};
    sendCmd(&payload);
}

void XoqCmdServiceAbstract::sendCmdTo(XoqCmdOrigin a_origin, const QJsonObject *payload)
{
    // Without an origin the answer is dropped, not sent through send instead.
    if (!a_origin) {
        qWarning() << "No connection to answer" << commandToString(m_cmd) << "to; answer dropped";
        return;
    }
    emit sendTo(a_origin, buildMessage(m_cmd, m_isResult, payload));
}
