#ifndef XOQ_SERVERS_DATA_H
#define XOQ_SERVERS_DATA_H

#include <QAbstractListModel>

#include "xoq_server_info.h"

// The program-wide list model of servers with the current server (-1 for none). The display
// role gives a row's name, ImageRole the resource path of its flag picture.
class XoqServersData : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Roles { ImageRole = 266 };

    explicit XoqServersData(QObject *parent = nullptr);
    static XoqServersData *instance();

    void addServer(const XoqServerInfo &server);
    void addServer(XoqServerLocation location, const QString &name, const QString &address,
                   quint16 port);
    void clearServerList();

    const XoqServerInfo *currentServer() const;
    QString currentServerName() const;
    int currentIndex() const { return m_currentIndex; }
    int serverCount() const { return m_servers.size(); }
    const XoqServerInfoList &servers() const { return m_servers; }
    bool isCurrentServerAuto() const;

    // Flag picture of a server name already in upper case: the last dot-separated part that
    // names a country gives "://country/<code>.png"; empty when none does.
    static QString locationIcon(const QString &upperName);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  signals:
    void currentServerNameChanged(QString serverName);
    void serverAdded(XoqServerInfo dsi);
    void serversCleared();

  public slots:
    void setCurrentServer(const XoqServerInfo *a_server);
    void setCurrentServer(QString a_serverName);
    void setCurrentServer(int a_serverIndex);
    // The server the service works with. One without a name (a Connect under way before the
    // service had a list that named it) is found by its address and port, never added as a row
    // of its own; while the list lacks it, it waits for the next list (takeServerFromService).
    void setCurrentServerFromService(const XoqServerInfo *a_server);
    // A server the service named before this list had it becomes the current one once a list
    // has it; false when none waits or the list still lacks it.
    bool takeServerFromService();
    void saveDatas() const {}

  private:
    bool isRow(int row) const { return row >= 0 && row < m_servers.size(); }
    int lastRowEqualTo(const XoqServerInfo &server) const;
    int rowOf(const QString &address, quint16 port) const;

    XoqServerInfoList m_servers;
    int m_currentIndex = -1;
    XoqServerInfo m_waitingFromService;
    bool m_serverFromServiceWaits = false;
};

#endif
