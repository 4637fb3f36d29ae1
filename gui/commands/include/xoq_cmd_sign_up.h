#ifndef XOQ_GUI_COMMANDS_CMD_SIGN_UP_H
#define XOQ_GUI_COMMANDS_CMD_SIGN_UP_H
// "send sign up request": the service posts the sign-up form and relays the answer.

#include "xoq_cmd_client_abstract.h"

namespace XoqGuiCommands {

class XoqCmdSignUp : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdSignUp(QObject *parent = nullptr);

    void sendSignUpRequest(const QString &site, const QString &email, const QString &password);

  signals:
    // The site's answer; on an error reply, a text that says the account was not created.
    void sigSignUpAnswer(QString a_dataAnswerSignUp);
    void sigBugReportSendingError();

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
