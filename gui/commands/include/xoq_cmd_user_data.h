#ifndef XOQ_GUI_COMMANDS_CMD_USER_DATA_H
#define XOQ_GUI_COMMANDS_CMD_USER_DATA_H
// "get user data": the account the service keeps for the connection, so the windowed program
// can fill its login form.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdUserData : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdUserData(QObject *parent = nullptr);

    // Asks with no payload.
    void requestUserData();

  signals:
    void sigUserData(QString user, QString password, QString address);

  protected:
    // An answer without the user or the password, or with either empty, is refused rather than
    // clearing the stored account.
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
