#ifndef XOQ_SERVICE_COMMANDS_CMD_CONNECT_H
#define XOQ_SERVICE_COMMANDS_CMD_CONNECT_H
// "connection": starts and stops the VPN connection; its errors come back on this command.

#include "xoq_cmd_service_abstract.h"

#include <QString>

#include <cstdint>

namespace XoqServiceCommands {

class XoqCmdConnect : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    // The code of errors that arrive as a text only (key exchange, login).
    static constexpr int kTextErrorCode = -31000;
    // The node cannot be reached and is not tried any more; the window says so in its language.
    static constexpr int kNodeUnavailableCode = 6543;

    explicit XoqCmdConnect(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

  signals:
    void sigConnect(QString user, QString password, QString address, uint16_t port);
    // Declared for the state machine's sake; a request with address and port always travels as
    // sigConnect, with empty credentials when it brought none.
    void sigConnectNoAuth(QString address, uint16_t port);
    void sigDisconnect();

  public slots:
    void sendCmdError(QString errorMsg);
    void sendCmdError(int a_errorCode, QString a_errorMsg);
};

} // namespace XoqServiceCommands

#endif
