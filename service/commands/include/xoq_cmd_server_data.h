#ifndef XOQ_SERVICE_COMMANDS_CMD_SERVER_DATA_H
#define XOQ_SERVICE_COMMANDS_CMD_SERVER_DATA_H
// "send server data": moves the connection to another VPN node, and reports the node in use.

#include "xoq_cmd_service_abstract.h"
#include "xoq_server_info.h"

#include <QString>

#include <cstdint>

namespace XoqServiceCommands {

class XoqCmdServerData : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdServerData(QObject *parent = nullptr);

    void handle(const QJsonObject *payload) override;

    // Pushes the node's record with lower-case keys: "address", "address6", "port", "name",
    // "location" (the location's name, empty outside the table).
    void sendServerInfo(const XoqServerInfo &server);

  signals:
    void sigChangeServerData(QString address, uint16_t port);
};

} // namespace XoqServiceCommands

#endif
