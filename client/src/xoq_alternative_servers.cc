/*
 * Holds a pool of servers keyed by location and hands them out at random, removing each one taken,
 * so repeated calls run it empty.
 */
#include "xoq_alternative_servers.h"

#include <QRandomGenerator>

XoqAlternativeServersContainer::XoqAlternativeServersContainer(QObject *parent) : QObject(parent) {}

void XoqAlternativeServersContainer::addServers(const XoqServerInfoList &servers)
{
    for (const XoqServerInfo &server : servers) {
        // The address alone decides a duplicate: a held address with another port is skipped, even
        // within one batch.
        if (server.isAuto() || contains(server)) {
            continue;
        }
        m_servers.insert(server.location, server);
    }
}

bool XoqAlternativeServersContainer::contains(const XoqServerInfo &server) const
{
    for (const XoqServerInfo &held : m_servers) {
        if (held.address == server.address) {
            return true;
        }
    }
    return false;
}

XoqServerInfo XoqAlternativeServersContainer::takeServer(XoqServerLocation location)
{
    // Location 0 draws from the whole pool; any other without servers yields a default record,
    // with port 0.
    const QList<XoqServerInfo> candidates =
        location != 0 ? m_servers.values(location) : m_servers.values();
    if (candidates.isEmpty()) {
        return XoqServerInfo();
    }
    const XoqServerInfo chosen =
        candidates.at(int(QRandomGenerator::global()->bounded(quint32(candidates.size()))));
    // Entries of one location are adjacent, so the walk stops at the first different key.
    for (auto it = m_servers.find(chosen.location);
         it != m_servers.end() && it.key() == chosen.location;) {
        if (it.value() == chosen) {
            it = m_servers.erase(it);
        } else {
            ++it;
        }
    }
    return chosen;
}
