/*
 * Reads the start time of the last connection from the service's answer and emits it as a date. An
 * answer without the key, one whose text does not parse, and an error reply are logged and give no
 * signal.
 */
#include "xoq_cmd_last_connection_data.h"

#include "xoq_cmd_log.h"
#include "xoq_json_params.h"

#include <QDebug>

namespace XoqGuiCommands {

XoqCmdLastConnectionData::XoqCmdLastConnectionData(QObject *parent)
    : XoqCmdClientAbstract(CmdGetLastConnectionData, parent)
{
}

void XoqCmdLastConnectionData::handleResult(const QJsonObject &result)
{
    static const QString key = XoqJsonParams::toString(XoqJsonParams::LastConnection);
    if (!result.contains(key)) {
        XoqCmdLog::warnPayload(result);
        return;
    }
    // Empty before the first tunnel; a text that is no date would show a nonsense duration.
    const QDateTime start = QDateTime::fromString(result.value(key).toString(), Qt::TextDate);
    // Qt::TextDate expects the form "Wed May 20 03:40:13 1998"; an ISO text such as
    // "1998-05-20T03:40:13" ends here as invalid.
    if (!start.isValid()) {
        qWarning() << "Something wrong can't parse last connection data";
        return;
    }
    emit sigLastConnectionData(start);
}

void XoqCmdLastConnectionData::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
}

} // namespace XoqGuiCommands
