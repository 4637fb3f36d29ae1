#include "xoq_cmd_send_bug_report.h"

#include "xoq_cmd_log.h"

#include <QDebug>
#include <QRegularExpression>

namespace XoqGuiCommands {

XoqCmdSendBugReport::XoqCmdSendBugReport(QObject *parent)
    : XoqCmdClientAbstract(CmdSendBugReport, parent)
{
}

void XoqCmdSendBugReport::sendBugReport(const QString &message)
{
    const QJsonObject params{{QStringLiteral("message"), message}};
    sendCmd(&params);
}

void XoqCmdSendBugReport::handleResult(const QJsonObject &result)
{
    static const QRegularExpression nonDigit(QStringLiteral("[^0-9]"));
    QString answer = result.value(QLatin1String("bugreport_answer")).toString();
    qDebug() << "Bug report answer: " << answer;
    if (answer.contains(QLatin1String("saved successfully"))) {
        emit sigBugReportSent(answer.remove(nonDigit));
    } else {
        emit sigBugReportSent(QString());
    }
}

void XoqCmdSendBugReport::handleError(int, const QString &)
{
    XoqCmdLog::warnPayload(*m_currentObject);
    // The report was not stored; the form waits for an answer either way, so it gets one.
    emit sigBugReportSent(QString());
}

} // namespace XoqGuiCommands
