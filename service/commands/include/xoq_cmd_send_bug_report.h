#ifndef XOQ_SERVICE_COMMANDS_CMD_SEND_BUG_REPORT_H
#define XOQ_SERVICE_COMMANDS_CMD_SEND_BUG_REPORT_H
// "send bug report": the user's report with the logs, sent on by the session; the servers'
// answer (the report's number) is relayed as this command's result.

#include "xoq_cmd_file.h"
#include "xoq_cmd_service_abstract.h"

#include <QString>

namespace XoqServiceCommands {

class XoqCmdSendBugReport : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdSendBugReport(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

  signals:
    // guiLog: the window's log, when the window passed it open with the request.
    void sigBugReportSendRequest(QString message, XoqCmdFile guiLog);
    // The servers' answer; fed by the service object.
    void sigSendCmdBugReportAnswer(QString number);

  private:
    void relay(const QString &number);

    bool m_relayConnected = false;
};

} // namespace XoqServiceCommands

#endif
