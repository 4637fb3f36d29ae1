/*
 * Turns the event source's route, link, address and rule announcements into the monitor's signals.
 * The handlers are connected directly, so they run on the thread that emits the announcement, and
 * they ignore everything until monitoringStart has read a first state and set m_running. The route
 * and link handlers look for the best way out with bestDefaultRoute and hand it to takeUplink,
 * which remembers it and tells whether it is another one. m_uplinkLock covers that memory and is
 * released before a signal is emitted.
 */
#include "xoq_network_monitor_linux.h"

#include "xoq_tuntap.h"
#include "xoq_win32.h"

#include <QDebug>
#include <QThreadPool>

#include <net/if.h>

XoqNetworkMonitorLinux::XoqNetworkMonitorLinux(std::unique_ptr<XoqNetEventSource> source,
                                               std::unique_ptr<XoqRouteTable> table,
                                               QObject *parent)
    : XoqNetworkMonitorAbstract(parent), m_source(std::move(source)), m_table(std::move(table))
{
    // Connected before the task below starts the source, so the first announcement already finds
    // its handler.
    connect(m_source.get(), &XoqNetEventSource::routeChanged, this,
            &XoqNetworkMonitorLinux::onRoute, Qt::DirectConnection);
    connect(m_source.get(), &XoqNetEventSource::linkChanged, this, &XoqNetworkMonitorLinux::onLink,
            Qt::DirectConnection);
    connect(m_source.get(), &XoqNetEventSource::addressChanged, this,
            &XoqNetworkMonitorLinux::onAddress, Qt::DirectConnection);
    connect(m_source.get(), &XoqNetEventSource::ruleChanged, this, &XoqNetworkMonitorLinux::onRule,
            Qt::DirectConnection);
    qInfo() << "Xoq Network Monitor started";
    QThreadPool::globalInstance()->start([this] {
        QString error;
        if (!m_source->start(&error)) {
            qCritical().noquote() << "Can't trace route table, error " << error;
        }
        // Set after a failure too, as the destructor waits for it and would otherwise never end.
        // It is the task's last use of this object.
        m_registered = true;
    });
}

XoqNetworkMonitorLinux::~XoqNetworkMonitorLinux()
{
    // The registration task may still be on its way; the source must outlive it.
    while (!m_registered.load()) {
        // The pool is shared with other work, so its being busy says nothing about this task: the
        // flag decides, and each wait lasts 10 ms at most.
        QThreadPool::globalInstance()->waitForDone(10);
    }
    m_source->stop();
}

bool XoqNetworkMonitorLinux::isTunDriverInstalled()
{
    return xoq_win32_tap_adapter_guid() != nullptr;
}

bool XoqNetworkMonitorLinux::monitoringStart()
{
    QMutexLocker lock(&m_mutex);
    readGatewayFromTable();
    XoqRoute best;
    (void)takeUplink(bestDefaultRoute(nullptr, &best) ? &best : nullptr); // knowing is no change
    // Set last, so that no handler works before the first state is in. No signal goes out here;
    // the gateway found is read through isTunGatewayDefined.
    m_running = true;
    return true;
}

bool XoqNetworkMonitorLinux::bestDefaultRoute(const XoqRoute *fallback, XoqRoute *out)
{
    if (!m_table) {
        if (fallback != nullptr) {
            *out = *fallback;
        }
        return fallback != nullptr;
    }
    QHash<int, bool> down;
    {
        // Copied so that the lock is not held while the table is read and interface names are
        // looked up.
        QMutexLocker lock(&m_uplinkLock);
        down = m_linkDown;
    }
    bool found = false;
    for (const XoqRoute &r : m_table->routes()) {
        if (r.destination != 0 || r.prefixLength != 0 || r.linkDown ||
            down.value(r.ifIndex, false) || isTunnelInterface(r.ifIndex, QString())) {
            continue;
        }
        // Of metrics 600 and 100 the route with 100 wins; of equal metrics the first one listed
        // stays.
        if (!found || r.metric < out->metric) {
            *out = r;
            found = true;
        }
    }
    return found;
}

bool XoqNetworkMonitorLinux::takeUplink(const XoqRoute *route)
{
    QMutexLocker lock(&m_uplinkLock);
    // Compared before the new route is stored. Going from one gateway straight to another is a
    // change; going to none, or from none to a route, is not, and neither is a new metric on the
    // same gateway and link.
    const bool changed = m_hasUplink && route != nullptr &&
                         (route->gateway != m_uplink.gateway || route->ifIndex != m_uplink.ifIndex);
    m_hasUplink = route != nullptr;
    if (route != nullptr) {
        m_uplink = *route;
    }
    return changed;
}

void XoqNetworkMonitorLinux::readGatewayFromTable()
{
    if (!m_table) {
        return;
    }
    QString error;
    const QList<XoqRoute> routes = m_table->routes(&error);
    // An empty table without an error is a valid answer and clears the flag below; only a failed
    // read leaves the flag as it was.
    if (routes.isEmpty() && !error.isEmpty()) {
        qWarning().noquote() << "Can't read the route table:" << error;
        return;
    }
    bool found = false;
    for (const XoqRoute &route : routes) {
        char name[IF_NAMESIZE] = {0};
        bool loopback = route.ifIndex > 0 &&
                        if_indextoname(static_cast<unsigned>(route.ifIndex), name) != nullptr &&
                        QLatin1String(name) == QLatin1String("lo");
        if (route.gateway == 0 && !loopback && !isTunnelInterface(route.ifIndex, QString())) {
            found = true;
        }
    }
    m_tunGatewayDefined = found;
}

bool XoqNetworkMonitorLinux::monitoringStop()
{
    QMutexLocker lock(&m_mutex);
    // The source keeps running and only the handlers fall silent, so monitoringStart can follow
    // without a new registration.
    m_running = false;
    return false;
}

void XoqNetworkMonitorLinux::sltSetTapIfIndex(ulong index)
{
    m_tapIfIndex = index;
}

void XoqNetworkMonitorLinux::sltSetIfIndex(ulong index)
{
    m_ifIndex = index;
}

bool XoqNetworkMonitorLinux::isTunnelInterface(int index, const QString &name) const
{
    // m_tapIfIndex is 0 until it is set, so an index of 0 must not match it.
    if (index > 0 && static_cast<ulong>(index) == m_tapIfIndex.load()) {
        return true;
    }
    // A name that came with the announcement decides alone; the kernel may no longer know the
    // index of a link that has been removed.
    if (!name.isEmpty()) {
        return name == TunTap::adapterId();
    }
    char buf[IF_NAMESIZE] = {0};
    return index > 0 && if_indextoname(static_cast<unsigned>(index), buf) != nullptr &&
           TunTap::adapterId() == QLatin1String(buf);
}

void XoqNetworkMonitorLinux::onRoute(XoqNetEventSource::RouteChange change, const XoqRoute &route)
{
    if (!m_running.load()) {
        return;
    }
    const bool tunnel = isTunnelInterface(route.ifIndex, QString());
    // A link can come back seconds before its default route (a DHCP client adds it once it has a
    // lease): the tunnel needs that route, so its return, added or replaced, counts as well.
    const bool defaultRoute = route.destination == 0 && route.prefixLength == 0;
    if (defaultRoute && !tunnel) {
        XoqRoute best;
        bool any;
        // With a table the announced route is not simply believed, since another one may have a
        // lower metric. Without a table, an added or replaced route is itself taken as the best.
        if (change != XoqNetEventSource::RouteRemoved || m_table) {
            any = bestDefaultRoute(change == XoqNetEventSource::RouteRemoved ? nullptr : &route,
                                   &best);
        } else {
            // Without a table only the route in use going is known to leave none.
            QMutexLocker lock(&m_uplinkLock);
            best = m_uplink;
            any = m_hasUplink &&
                  (route.gateway != m_uplink.gateway || route.ifIndex != m_uplink.ifIndex);
        }
        // True only when a route was handed in, so best is filled when it is logged. If the route
        // with metric 100 goes and one with 600 through another gateway remains, this reports the
        // move to the second.
        if (takeUplink(any ? &best : nullptr)) {
            qWarning().noquote() << "The default route changed:" << XoqNet::describe(best);
            emit sigNetworkChanged();
        }
        // Returns here so that a default route without a next hop is not reported as gone a second
        // time below.
        if (change == XoqNetEventSource::RouteRemoved && !any) {
            emit sigTunGatewayUndefined();
            qWarning() << "Default gateway is removed from route table";
            return;
        }
    }
    if (defaultRoute && route.gateway != 0 && !tunnel &&
        change != XoqNetEventSource::RouteRemoved) {
        emit sigTunGatewayDefined();
        qWarning() << "Default gateway is set";
        return;
    }
    if (change == XoqNetEventSource::RouteReplaced) {
        qWarning() << "Some changes touched the route table";
        return;
    }
    // What passes is an added or removed route without a next hop, outside the tunnel.
    if (route.gateway != 0 || tunnel) {
        return;
    }
    XoqRoute best;
    if (change == XoqNetEventSource::RouteAdded) {
        emit sigTunGatewayDefined();
        qWarning() << "Default gateway is set";
    } else if (m_table && bestDefaultRoute(nullptr, &best)) {
        // A network of the link went (an address moved), not the way out.
        qWarning() << "Some changes touched the route table";
    } else {
        emit sigTunGatewayUndefined();
        qWarning() << "Default gateway is removed from route table";
    }
}

void XoqNetworkMonitorLinux::onLink(int index, const QString &name, bool usable, bool wasUsable,
                                    bool removed)
{
    if (!m_running.load()) {
        return;
    }
    // Both stored indices start at 0, so the test for a positive index keeps an unset one from
    // matching.
    bool matches = index > 0 && (static_cast<ulong>(index) == m_tapIfIndex.load() ||
                                 static_cast<ulong>(index) == m_ifIndex.load());
    if (removed) {
        qWarning().noquote() << QStringLiteral("Adapter [ %1 ] disabled").arg(index);
        if (matches) {
            emit sigInterfaceUndefined();
        }
    } else if (!wasUsable && usable) {
        qWarning().noquote() << QStringLiteral("Adapter [ %1 ] enabled").arg(index);
        if (matches) {
            emit sigInterfaceDefined();
        }
    } else {
        qWarning().noquote() << QStringLiteral("Adapter [ %1 ] settings changed").arg(index);
        if (matches) {
            qWarning().noquote()
                << QStringLiteral("[ %1 ] %2").arg(index).arg(usable ? "enabled" : "disabled");
            emit usable ? sigInterfaceDefined() : sigInterfaceUndefined();
        }
    }
    // Placed after the interface signals: the tunnel's own device still reports itself through
    // them, but has no say about the gateway.
    if (name == QLatin1String("lo") || isTunnelInterface(index, name)) {
        return;
    }
    // A link that is removed when it was already unusable is neither lost nor back; it only drops
    // its mark below.
    const bool lost = wasUsable && (removed || !usable);
    const bool back = !wasUsable && usable && !removed;
    {
        // The mark must be up to date before bestDefaultRoute runs below, which skips marked links
        // even if the table still lists their routes.
        QMutexLocker lock(&m_uplinkLock);
        if (lost) {
            m_linkDown.insert(index, true);
        } else if (back || removed) {
            m_linkDown.remove(index);
        }
    }
    XoqRoute best;
    if (lost) {
        // Its routes went with it, unannounced.
        emit sigTunGatewayUndefined();
        qWarning() << "Default gateway is removed from route table";
        // With another way out, listeners get sigTunGatewayUndefined and then
        // sigTunGatewayDefined, so the flag ends true; sigNetworkChanged is not sent on this path.
        const bool other = m_table && bestDefaultRoute(nullptr, &best);
        (void)takeUplink(other ? &best : nullptr);
        if (other) {
            // Another link still leads out.
            emit sigTunGatewayDefined();
            qWarning() << "Default gateway is set";
        }
    } else if (back) {
        // A carrier that comes back brings back the routes it kept, unannounced as well.
        const bool any = bestDefaultRoute(nullptr, &best);
        // If link 3 is in use with metric 600 and link 2 returns with metric 100, link 2 takes
        // over and the change is told.
        if (takeUplink(any ? &best : nullptr)) {
            emit sigNetworkChanged();
        }
        // Without a table no route can be looked up, so the link's return alone counts as the
        // gateway's.
        if (any || !m_table) {
            emit sigTunGatewayDefined();
            qWarning() << "Default gateway is set";
        }
    }
}

void XoqNetworkMonitorLinux::onAddress(int index, bool added, quint32 address, int prefixLength)
{
    if (!m_running.load() || added) {
        return;
    }
    // Read under the lock but acted on after it: a directly connected slot that led back to
    // takeUplink would block on a lock this thread still held.
    bool onUplink;
    {
        QMutexLocker lock(&m_uplinkLock);
        onUplink = m_hasUplink && m_uplink.ifIndex == index;
    }
    // The connections from that address are dead, whatever the routes say.
    if (onUplink) {
        qWarning().noquote() << QStringLiteral("The link in use lost its address %1/%2")
                                    .arg(XoqNet::toText(address))
                                    .arg(prefixLength);
        emit sigNetworkChanged();
    }
}

void XoqNetworkMonitorLinux::onRule(bool added, int priority, int protocol)
{
    // Rules with the route table's own protocol number are skipped, or raising our own guard would
    // be told as a change of network.
    if (!m_running.load() || protocol == XoqRouteTable::ownProtocol()) {
        return;
    }
    // Another program's rule decides where traffic goes before, or after, the guard's: the
    // connections made before it may lead elsewhere now.
    const bool ahead = priority < XoqRouteTable::guardPriority();
    qWarning().noquote() << QStringLiteral("Another program %1 a policy rule at priority %2%3")
                                .arg(added ? QStringLiteral("added") : QStringLiteral("removed"))
                                .arg(priority)
                                .arg(ahead ? QStringLiteral(", ahead of the tunnel's guard")
                                           : QString());
    // Sent for a removed rule and for one behind the guard too; sigForeignRuleAhead follows only
    // for an added rule ahead of it.
    emit sigNetworkChanged();
    if (added && ahead) {
        emit sigForeignRuleAhead(priority);
    }
}
