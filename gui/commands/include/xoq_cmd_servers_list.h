#ifndef XOQ_GUI_COMMANDS_CMD_SERVERS_LIST_H
#define XOQ_GUI_COMMANDS_CMD_SERVERS_LIST_H
// "get servers list": the servers the service fetched from the control servers.

#include "xoq_cmd_client_abstract.h"
#include "xoq_server_info.h"

#include <QNetworkReply>

namespace XoqGuiCommands {

class XoqCmdServersList : public XoqCmdClientAbstract {
    Q_OBJECT
  public:
    explicit XoqCmdServersList(QObject *parent = nullptr);

  signals:
    void sigServersListUpdate(XoqServerInfoList servers);
    void sigEmptyList(QString msg);
    // The sentence for a screen the user acts on, and the failure it stands for.
    void sigErrorNetwork(QString msg, QNetworkReply::NetworkError failure);
    void sigNetworkUnreachable(QString msg, QNetworkReply::NetworkError failure);

  public slots:
    void sendCmdGetServersList();

  protected:
    void handleResult(const QJsonObject &result) override;
    void handleError(int code, const QString &message) override;
};

} // namespace XoqGuiCommands

#endif
