#ifndef XOQ_SERVICE_COMMANDS_CMD_PING_SERVER_H
#define XOQ_SERVICE_COMMANDS_CMD_PING_SERVER_H
// "ping server": how long a VPN node takes to answer a small HTTP request.

#include "xoq_cmd_service_abstract.h"

#include <QByteArray>

namespace XoqServiceCommands {

class XoqCmdPingServer : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    static constexpr int kPingErrorCode = -32000;

    explicit XoqCmdPingServer(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

  signals:
    // Declared for listeners to come; nothing emits it.
    void sendPingServerTime(QByteArray ba);
};

} // namespace XoqServiceCommands

#endif
