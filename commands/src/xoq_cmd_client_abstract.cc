/*
 * Sorts an answer into handleResult or handleError by whether it has an "error" field. Its own
 * payloads go out under "params", because it passes false to the base.
 */
#include "xoq_cmd_client_abstract.h"

#include <QDebug>

XoqCmdClientAbstract::XoqCmdClientAbstract(XoqCommand a_cmd, QObject *parent)
    : XoqCmdAbstract(a_cmd, false, parent)
{
}

void XoqCmdClientAbstract::handle(const QJsonObject *payload)
{
    if (!payload) {
        return;
    }
    if (!payload->contains(QLatin1String("error"))) {
        handleResult(*payload);
        return;
    }
    const QJsonObject error = payload->value(QLatin1String("error")).toObject();
    if (!error.contains(QLatin1String("code")) || !error.contains(QLatin1String("message"))) {
        qCritical() << "Bad error response from service. Must contains: code and message";
        return;
    }
    // Lets handleError read further fields of the answer, such as network_error; the pointer is
    // borrowed and is not valid after this call.
    m_currentObject = payload;
    handleError(error.value(QLatin1String("code")).toInt(),
                error.value(QLatin1String("message")).toString());
    m_currentObject = nullptr;
}

void XoqCmdClientAbstract::sendCmd(const QJsonObject *payload)
{
    XoqCmdAbstract::sendCmd(payload);
}
