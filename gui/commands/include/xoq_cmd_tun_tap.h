#ifndef XOQ_GUI_COMMANDS_CMD_TUN_TAP_H
#define XOQ_GUI_COMMANDS_CMD_TUN_TAP_H
// "tap driver": asks the service to check for the tunnel driver or to install it.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdTunTap : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdTunTap(QObject *parent = nullptr);

    void sendTapAction(bool install);

  signals:
    void sigTapOk();
    void sigTapError();

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
