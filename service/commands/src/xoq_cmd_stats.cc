/*
 * Switches the statistics stream on or off at a client's request and sends the traffic counters
 * out. handle() only emits sigStreamOn or sigStreamOff; the counters come from whoever calls
 * sendStats().
 */
#include "xoq_cmd_stats.h"

#include "xoq_cmd_payload.h"
#include "xoq_json_params.h"

#include <QJsonValue>

namespace XoqServiceCommands {

XoqCmdStats::XoqCmdStats(QObject *parent) : XoqCmdServiceAbstract(CmdStats, parent) {}

void XoqCmdStats::handle(const QJsonObject *payload)
{
    const QJsonValue stream = payload->value(QLatin1String("stream"));
    // Only a JSON boolean counts: a missing field, the number 1 or the text "true" is warned about
    // and changes nothing.
    if (!stream.isBool()) {
        XoqCmdPayload::warnBadValue(*payload);
        return;
    }
    if (stream.toBool()) {
        emit sigStreamOn();
    } else {
        emit sigStreamOff();
    }
}

// The counters go out exactly as passed; nothing is summed or remembered between calls.
void XoqCmdStats::sendStats(quint64 readBytes, quint64 writeBytes, quint64 readPackets,
                            quint64 writePackets)
{
    // Texts, not numbers: a JSON number loses digits past 2^53.
    const QJsonObject result{
        {XoqJsonParams::toString(XoqJsonParams::ReadBytes), QString::number(readBytes)},
        {XoqJsonParams::toString(XoqJsonParams::WriteBytes), QString::number(writeBytes)},
        {XoqJsonParams::toString(XoqJsonParams::ReadPackage), QString::number(readPackets)},
        {XoqJsonParams::toString(XoqJsonParams::WritePackage), QString::number(writePackets)}};
    sendCmd(&result);
}

} // namespace XoqServiceCommands
