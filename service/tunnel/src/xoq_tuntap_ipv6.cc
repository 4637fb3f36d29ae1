/*
 * Stops IPv6 from going around the IPv4 tunnel by means of two unreachable routes. blockIpv6 adds
 * them and records those that are the service's own in m_createdRoutes6, and unblockIpv6 removes
 * only what is recorded there, so a like route of someone else's stays.
 */
#include "xoq_tuntap.h"

#include "xoq_net_types.h"

#include <QDebug>

// The two halves of the IPv6 address space as unreachable routes of ours.
static QList<XoqRoute6> ipv6Blocks()
{
    XoqRoute6 lower;
    lower.prefixLength = 1;
    lower.unreachable = true;
    lower.metric = TunTap::kIpv6BlockMetric;
    lower.protocol = XoqRouteTable::ownProtocol();
    XoqRoute6 upper = lower;
    // Setting the top bit makes this 8000::/1 beside ::/1. Both are longer than a default route's
    // ::/0 and win over it whatever the metrics, but a /64 of another link is still more specific.
    upper.destination[0] = 0x80;
    return {lower, upper};
}

bool TunTap::blockIpv6()
{
    bool all = true;
    for (const XoqRoute6 &block : ipv6Blocks()) {
        QString error;
        const XoqNetResult r = m_routes->add6(block, &error);
        // One found present is ours to remove only when it carries our protocol number, as it
        // does after a standby.
        const bool ours = r == XoqNetResult::Ok ||
                          (r == XoqNetResult::Exists && m_routes->routes6().contains(block));
        if (r == XoqNetResult::Failed) {
            qCritical().noquote() << "[TunTap] Couldn't block IPv6 by" << XoqNet::describe(block)
                                  << "err:" << error;
            all = false;
        } else if (r == XoqNetResult::Ok) {
            qInfo().noquote() << "[TunTap] IPv6 blocked by" << XoqNet::describe(block);
        }
        QMutexLocker lock(&m_lock);
        if (ours && !m_createdRoutes6.contains(block)) {
            m_createdRoutes6.append(block);
        }
    }
    return all;
}

void TunTap::unblockIpv6()
{
    for (const XoqRoute6 &block : createdRoutes6()) {
        QString error;
        // A failed removal counts as done if the route is no longer in the table. One still there
        // stays recorded, so a later call tries again.
        if (!m_routes->remove6(block, &error) && m_routes->routes6().contains(block)) {
            qCritical().noquote() << "[TunTap] Couldn't delete" << XoqNet::describe(block)
                                  << "err:" << error;
            continue;
        }
        qInfo().noquote() << "[TunTap] IPv6 unblocked:" << XoqNet::describe(block);
        QMutexLocker lock(&m_lock);
        m_createdRoutes6.removeAll(block);
    }
}

QList<XoqRoute6> TunTap::createdRoutes6() const
{
    QMutexLocker lock(&m_lock);
    return m_createdRoutes6;
}
