#ifndef XOQ_SERVICE_COMMANDS_CMD_TUN_TAP_H
#define XOQ_SERVICE_COMMANDS_CMD_TUN_TAP_H
// "tap driver": whether the tunnel driver is there, and installing it when it is not.

#include "xoq_cmd_service_abstract.h"

#include <QString>

namespace XoqServiceCommands {

class XoqCmdTunTap : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdTunTap(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

    // Sends {"value": value}: "ok" or "error".
    void sendValue(QString value);

  signals:
    void sigTapCheck();
    void sigTapInstall();
};

} // namespace XoqServiceCommands

#endif
