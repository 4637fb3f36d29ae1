#ifndef XOQ_SERVICE_COMMANDS_CMD_SERVERS_LIST_H
#define XOQ_SERVICE_COMMANDS_CMD_SERVERS_LIST_H
// "get servers list": asks the current control server for its list of VPN nodes and moves on to
// the next control server whenever one fails.

#include "xoq_cmd_service_abstract.h"
#include "xoq_server_info.h"

#include <QJsonDocument>
#include <QList>
#include <QNetworkReply>
#include <QString>

class XoqServersListNetworkReply;

namespace XoqServiceCommands {

class XoqCmdServersList : public XoqCmdServiceAbstract {
    Q_OBJECT
  public:
    static constexpr int kDefaultRequestTimeoutMs = 15000;
    static constexpr quint16 kDefaultControlServerPort = 80;

    static constexpr int kEmptyListCode = -666;
    static constexpr int kParseErrorCode = -32001;
    static constexpr int kNetworkErrorCode = -32002;
    static constexpr int kUnknownNetworkErrorCode = -32003;

    explicit XoqCmdServersList(QObject *parent = nullptr,
                               int requestTimeoutMs = kDefaultRequestTimeoutMs);

    // Starts one node-list request; each request answers on its own.
    void handle(const QJsonObject *payload) override;

    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }
    int requestTimeout() const { return m_requestTimeoutMs; }
    // The control servers' port; tests point it at a local fixture.
    void setControlServerPort(quint16 port) { m_controlServerPort = port; }

    QList<QString> serversList() const { return m_serversList; }

  signals:
    // The list was rotated: its first address went to the end.
    void rotateCDBs();
    // A non-empty list of nodes was received and read.
    void updateNodesList(XoqServerInfoList);

  public slots:
    void setServersList(QList<QString> a_serversList);

  private:
    void onResponse(const QJsonDocument &doc);
    void onParseError();
    void onNetworkError(XoqServersListNetworkReply *adapter, QNetworkReply::NetworkError code);
    void rotate();

    QList<QString> m_serversList;
    int m_requestTimeoutMs;
    quint16 m_controlServerPort = kDefaultControlServerPort;
};

} // namespace XoqServiceCommands

#endif
