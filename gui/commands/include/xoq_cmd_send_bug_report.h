#ifndef XOQ_GUI_COMMANDS_CMD_SEND_BUG_REPORT_H
#define XOQ_GUI_COMMANDS_CMD_SEND_BUG_REPORT_H
// "send bug report": the service packs the logs with the text and sends them; the answer holds
// the report's number.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdSendBugReport : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdSendBugReport(QObject *parent = nullptr);

    // ownLogPath: this program's log, passed open to the service, which as the unit runs it may
    // not open the file itself; empty or not this user's file: the report goes without it.
    void sendBugReport(const QString &message, const QString &ownLogPath = QString());

  signals:
    // The report's number; empty when the report was not saved, an error reply included.
    void sigBugReportSent(QString bugReportNumber);

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
