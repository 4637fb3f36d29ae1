#ifndef XOQ_SERVERS_LOCAL_STORAGE_H
#define XOQ_SERVERS_LOCAL_STORAGE_H

#include <QJsonArray>
#include <QObject>

#include "xoq_server_info.h"

// A user-editable list of servers kept as a JSON array in a file of the user's data folder.
// Memory is the reference once loaded; every successful edit rewrites the whole file. Every
// operation returns one of the codes below.
class XoqServersLocalStorage : public QObject {
    Q_OBJECT
  public:
    enum Code {
        Ok = 0,
        LoadOpenFailed = 1,
        LoadEmpty = 2,
        LoadNotJsonArray = 3,
        SaveOpenFailed = 1,
        SaveWriteFailed = 2,
        RemoveNotFound = 11,
        RemoveOpenFailed = 12,
        RemoveWriteFailed = 13,
        AddExists = 21,
        EditNotFound = 31,
    };

    XoqServersLocalStorage(QObject *parent, const QString &fileName);

    [[nodiscard]] int load();
    [[nodiscard]] int save();
    bool contains(const XoqServerInfo &server) const;
    [[nodiscard]] int addServer(const XoqServerInfo &server);
    [[nodiscard]] int removeServer(const XoqServerInfo &server);
    [[nodiscard]] int removeServer(const QString &address, quint16 port);
    [[nodiscard]] int editServer(const XoqServerInfo &oldServer, const XoqServerInfo &newServer);

    QString filePath() const { return m_filePath; }
    const XoqServerInfoList &servers() const { return m_servers; }
    const QJsonArray &serversArray() const { return m_array; }

  signals:
    void changed();

  private:
    void logExists(const XoqServerInfo &server) const;

    QString m_filePath;
    QJsonArray m_array;
    XoqServerInfoList m_servers;
};

#endif
