#ifndef XOQ_GUI_COMMANDS_CMD_CONNECT_H
#define XOQ_GUI_COMMANDS_CMD_CONNECT_H
// "connection": asks the service to connect to a server or to disconnect.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdConnect : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdConnect(QObject *parent = nullptr);

    // What errorMessage says when the account's password or email address was refused.
    static QString passwordRefusedText();
    static QString loginUnknownText();

  signals:
    void errorMessage(QString message);

  public slots:
    // Empty credentials are left out: the service then keeps the ones it stored.
    void sendCmdConnect(QString a_addr, ushort a_port, QString a_user = QString(),
                        QString a_pswd = QString());
    void sendCmdDisconnect();

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
