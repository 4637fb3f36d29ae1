#ifndef XOQ_ALTERNATIVE_SERVERS_H
#define XOQ_ALTERNATIVE_SERVERS_H

#include <QMultiMap>
#include <QObject>

#include "xoq_server_info.h"

// An in-memory pool of servers grouped by location, from which a random server of a location is
// taken out. Among the servers of one location the one added last comes first.
class XoqAlternativeServersContainer : public QObject {
    Q_OBJECT
  public:
    explicit XoqAlternativeServersContainer(QObject *parent = nullptr);

    // Adds every record but the "Auto" entry and those whose address is held already.
    void addServers(const XoqServerInfoList &servers);
    // Whether a held server has the same address.
    bool contains(const XoqServerInfo &server) const;
    // A random server of the location (of any location for 0), removed from the pool with
    // every equal one of its location; a default record when there is none.
    XoqServerInfo takeServer(XoqServerLocation location);

    int size() const { return m_servers.size(); }

  private:
    QMultiMap<XoqServerLocation, XoqServerInfo> m_servers;
};

#endif
