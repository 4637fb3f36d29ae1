#ifndef XOQ_GUI_COMMANDS_CMD_PING_SERVER_H
#define XOQ_GUI_COMMANDS_CMD_PING_SERVER_H
// "ping server": the service times an HTTP request to a server; the answer is only logged.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdPingServer : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdPingServer(QObject *parent = nullptr);

    void sendPingCmd(const QString &host, quint16 port);

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
