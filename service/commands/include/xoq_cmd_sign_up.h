#ifndef XOQ_SERVICE_COMMANDS_CMD_SIGN_UP_H
#define XOQ_SERVICE_COMMANDS_CMD_SIGN_UP_H
// "send sign up request": registers an account on the product's site through the session; the
// site's answer is relayed as this command's result.

#include "xoq_cmd_service_abstract.h"

#include <QString>

namespace XoqServiceCommands {

class XoqCmdSignUp : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdSignUp(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;
    // The site failed on the network: an error naming the failure, for the window to word.
    void relayNetworkError(int networkError, const QString &text);

    static constexpr int kNetworkErrorCode = -32002;

  signals:
    void sigSignUpRequest(QString site, QString email, QString password);
    // The site's answer; fed by the service object.
    void sigSendCmdSignUpAnswer(QString answer);

  private:
    void relay(const QString &answer);

    bool m_relayConnected = false;
};

} // namespace XoqServiceCommands

#endif
