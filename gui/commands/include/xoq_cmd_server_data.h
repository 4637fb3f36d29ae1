#ifndef XOQ_GUI_COMMANDS_CMD_SERVER_DATA_H
#define XOQ_GUI_COMMANDS_CMD_SERVER_DATA_H
// "send server data": tells the service to move to another server, and receives the service's
// report of the server in use. Its payloads travel as results in both directions.

#include "xoq_cmd_service_abstract.h"
#include "xoq_server_info.h"

namespace XoqGuiCommands {

class XoqCmdServerData : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdServerData(QObject *parent = nullptr);

    void sendServerData(const QString &address, quint16 port);

  signals:
    void sentCurrentServerInfo(XoqServerInfo server);

  public slots:
    // Every payload is a report of the current server; members it lacks stay empty.
    void handle(const QJsonObject *payload) override;
};

} // namespace XoqGuiCommands

#endif
