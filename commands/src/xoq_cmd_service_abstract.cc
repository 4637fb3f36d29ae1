#include "xoq_cmd_service_abstract.h"

XoqCmdServiceAbstract::XoqCmdServiceAbstract(XoqCommand a_cmd, QObject *parent)
    : XoqCmdAbstract(a_cmd, true, parent)
{
}

void XoqCmdServiceAbstract::sendError(int code, const QString &message)
{
    const QJsonObject payload{
        {QStringLiteral("error"),
         QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
    sendCmd(&payload);
}
