#ifndef XOQ_GUI_COMMANDS_CMD_ANDROID_TUNNEL_H
#define XOQ_GUI_COMMANDS_CMD_ANDROID_TUNNEL_H
// "create android tunnel": only received here; the request to build a tunnel on a socket.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdAndroidTunnel : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdAndroidTunnel(QObject *parent = nullptr);

  signals:
    void asked(QString address, QString gateway, int socket);

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
