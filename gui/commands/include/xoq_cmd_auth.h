#ifndef XOQ_GUI_COMMANDS_CMD_AUTH_H
#define XOQ_GUI_COMMANDS_CMD_AUTH_H
// "authorize": hands credentials and a server to the service without connecting.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdAuth : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdAuth(QObject *parent = nullptr);

    void sendCmdAuth(const QString &address, quint16 port, const QString &user,
                     const QString &password);

  signals:
    void errorMessage(QString message);

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

// The "message" of a result to emit as an error text; false, with a warning, when it has none.
[[nodiscard]] bool xoqResultMessage(const QJsonObject &result, QString *message);

} // namespace XoqGuiCommands

#endif
