/*
 * Passes bug-report requests on as a signal and turns the later answer into a JSON reply. handle()
 * emits sigBugReportSendRequest with the text and the message file of the origin; relay() sends
 * whatever arrives through sigSendCmdBugReportAnswer.
 */
#include "xoq_cmd_send_bug_report.h"

#include "xoq_cmd_connection.h"
#include "xoq_cmd_payload.h"
#include "xoq_json_params.h"

#include <QDebug>

namespace XoqServiceCommands {

XoqCmdSendBugReport::XoqCmdSendBugReport(QObject *parent)
    : XoqCmdServiceAbstract(CmdSendBugReport, parent)
{
}

void XoqCmdSendBugReport::handle(const QJsonObject *payload)
{
    // Connected once, at the first request: a second connection would send each answer twice.
    if (!m_relayConnected) {
        m_relayConnected = true;
        connect(this, &XoqCmdSendBugReport::sigSendCmdBugReportAnswer, this,
                &XoqCmdSendBugReport::relay);
    }
    const QString message =
        XoqCmdPayload::text(*payload, XoqJsonParams::toString(XoqJsonParams::Message));
    qDebug() << "Received bug-report request";
    // Only a null text is refused; an empty, non-null one passes this test.
    if (message.isNull()) {
        XoqCmdPayload::warnBadValue(*payload);
        return;
    }
    emit sigBugReportSendRequest(message, XoqCmdConnection::messageFileOf(origin()));
}

void XoqCmdSendBugReport::relay(const QString &number)
{
    const QJsonObject result{{QStringLiteral("bugreport_answer"), number}};
    sendCmd(&result);
}

} // namespace XoqServiceCommands
