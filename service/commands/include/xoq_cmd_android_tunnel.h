#ifndef XOQ_SERVICE_COMMANDS_CMD_ANDROID_TUNNEL_H
#define XOQ_SERVICE_COMMANDS_CMD_ANDROID_TUNNEL_H
// "create android tunnel": no request is answered; openTunnel keeps the form of the result that
// the windowed program understands.

#include "xoq_cmd_service_abstract.h"

#include <QString>

namespace XoqServiceCommands {

class XoqCmdAndroidTunnel : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdAndroidTunnel(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

    // Sends {"address", "gateway", "socket"}.
    void openTunnel(QString address, QString gateway, int socket);
};

} // namespace XoqServiceCommands

#endif
