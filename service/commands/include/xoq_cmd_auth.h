#ifndef XOQ_SERVICE_COMMANDS_CMD_AUTH_H
#define XOQ_SERVICE_COMMANDS_CMD_AUTH_H
// "authorize": credentials and a server for the service to keep, without connecting.

#include "xoq_cmd_service_abstract.h"

#include <QString>

#include <cstdint>

namespace XoqServiceCommands {

class XoqCmdAuth : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdAuth(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

  signals:
    void sigAuth(QString user, QString password, QString address, uint16_t port);

  public slots:
    // Error answers of this command: -31000 with the text, or the code given.
    void sendCmdErrorAuth(QString errorMsg);
    void sendCmdErrorAuth(int a_errorCode, QString a_errorMsg);
};

} // namespace XoqServiceCommands

#endif
