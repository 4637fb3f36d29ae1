/*
 * Keeps the local time at which the latest tunnel came up and returns it on request. The time
 * lives only in memory, so before the first tunnel the answer holds an empty text.
 */
#include "xoq_cmd_last_connection_data.h"

#include "xoq_json_params.h"

#include <QDateTime>

namespace XoqServiceCommands {

XoqCmdLastConnectionData::XoqCmdLastConnectionData(QObject *parent)
    : XoqCmdServiceAbstract(CmdGetLastConnectionData, parent)
{
}

void XoqCmdLastConnectionData::handle(const QJsonObject *)
{
    const QJsonObject result{{XoqJsonParams::toString(XoqJsonParams::LastConnection), m_startTime}};
    sendCmd(&result);
}

void XoqCmdLastConnectionData::saveConnectionStartTime()
{
    m_startTime = QDateTime::currentDateTime().toString(Qt::TextDate);
}

} // namespace XoqServiceCommands
