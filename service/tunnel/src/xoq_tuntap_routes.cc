#include "xoq_tuntap.h"

#include "xoq_net_types.h"

#include <QDebug>
#include <QStringList>

#include <net/if.h>
#include <netdb.h>
#include <string.h>
#include <sys/socket.h>

QString TunTap::defaultGateway()
{
    QString error;
    const QList<XoqRoute> table = m_routes->routes(&error);
    if (table.isEmpty() && !error.isEmpty()) {
        qCritical().noquote() << "[TunTap] Failed to obtain route table, err code: " + error;
        return QString();
    }
    {
        QMutexLocker lock(&m_lock);
        for (const XoqRoute &row : table) {
            if (row.destination == 0 && row.prefixLength == 0 && row.ifIndex != tapIfIndex()) {
                m_adapters[row.ifIndex].defaultRoute = row;
            }
        }
    }
    XoqRoute r;
    if (!m_routes->defaultRoute(tapIfIndex(), &r)) {
        return QString();
    }
    // Gateway and interface come from the same row, so the host route leaves by the interface
    // its gateway sits on.
    m_defaultIfIndex = r.ifIndex;
    qInfo() << "[TunTap] Default adapter index: " << r.ifIndex;
    return XoqNet::toText(r.gateway);
}

QString TunTap::adapterName(int ifIndex)
{
    if (ifIndex < 0) {
        qCritical().noquote() << QStringLiteral(
                                     "[TunTap] Unable to operate the adapter with index [%1]")
                                     .arg(ifIndex);
        return QString();
    }
    QString name;
    char buf[IF_NAMESIZE] = {0};
    if (ifIndex == tapIfIndex() && m_device->isOpen()) {
        name = m_device->name();
    } else if (ifIndex > 0 && if_indextoname(static_cast<unsigned>(ifIndex), buf) != nullptr) {
        name = QString::fromLatin1(buf);
    } else {
        return QString::number(ifIndex);
    }
    QMutexLocker lock(&m_lock);
    m_adapters[ifIndex].adapterName = name;
    return name;
}

bool TunTap::isDhcpEnabled(int ifIndex)
{
    // Name servers are the resolver's on Linux, whoever configured the adapter.
    QMutexLocker lock(&m_lock);
    auto record = m_adapters.find(ifIndex);
    if (record == m_adapters.end()) {
        return false;
    }
    record->dhcpEnabled = false;
    qInfo().noquote() << QStringLiteral("[TunTap] Adapter %1: dhcp false").arg(ifIndex);
    return false;
}

bool TunTap::interfaceMetrics(quint32 &defaultMetric, quint32 &tunMetric)
{
    XoqRoute r;
    if (!m_routes->defaultRoute(tapIfIndex(), &r)) {
        return false;
    }
    // The host route goes the way the default route goes; the halves on the device are more
    // specific than any default route, so their metric decides nothing.
    defaultMetric = r.metric;
    tunMetric = 0;
    qInfo().noquote()
        << QStringLiteral("[TunTap]: Min default interface metric is: %1").arg(defaultMetric);
    qInfo().noquote() << QStringLiteral("[TunTap]: Min tun interface metric is: %1").arg(tunMetric);
    return true;
}

bool TunTap::setSplitTunneling(int ifIndex, bool enable)
{
    // The default route of the adapter stays as it is: the two halves on the device win over it
    // by their longer prefix, which is what turning off its default routes achieved.
    qInfo().noquote() << QStringLiteral("[TunTap]: Split tunneling on interface [ %1 ]: %2")
                             .arg(ifIndex)
                             .arg(enable ? QStringLiteral("true") : QStringLiteral("false"));
    return true;
}

void TunTap::restoreSplitTunneling()
{
    qInfo() << "[TunTap] Nothing to restore on the adapters: their routes were never changed";
}

bool TunTap::setNameServer(int ifIndex, const QString &servers)
{
    if (ifIndex != tapIfIndex()) {
        return true;
    }
    if (servers.isEmpty()) {
        return resetNameServer(ifIndex);
    }
    QList<quint32> list;
    for (const QString &s : servers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        quint32 a = 0;
        if (!XoqNet::fromText(s.trimmed(), &a)) {
            qCritical().noquote() << "[TunTap] Not a name server address:" << s;
            return false;
        }
        list.append(a);
    }
    QString error;
    if (!m_resolver->setTunnelDns(ifIndex, m_device->name(), list, &error)) {
        qCritical().noquote() << "[TunTap] Couldn't set DNS on interface [" << ifIndex
                              << "]:" << error;
        return false;
    }
    qInfo().noquote() << "[TunTap] DNS on interface [" << ifIndex << "]:" << servers << "through"
                      << m_resolver->kind();
    QMutexLocker lock(&m_lock);
    m_dnsSet = true;
    return true;
}

void TunTap::keepNameServers()
{
    m_keepDns = true;
}

bool TunTap::resetNameServer(int ifIndex)
{
    if (m_keepDns) {
        qInfo() << "[TunTap] The tunnel's name servers stay named until the user's request ends";
        QMutexLocker lock(&m_lock);
        m_dnsSet = false;
        return true;
    }
    QString error;
    bool ok = m_resolver->revert(&error);
    qInfo().noquote() << "Reset DNS on interface [" << ifIndex
                      << "]:" << (ok ? QStringLiteral("restored") : error);
    QMutexLocker lock(&m_lock);
    m_dnsSet = !ok;
    return ok;
}

void TunTap::resetAllNameServers()
{
    bool set;
    {
        QMutexLocker lock(&m_lock);
        set = m_dnsSet;
    }
    if (set) {
        // Logged there; nothing else can be done for the name servers at teardown.
        (void)resetNameServer(tapIfIndex());
    }
}

bool TunTap::addOne(const XoqRoute &route, const QString &dst, const QString &hop,
                    const QString &mask, bool keep, bool replace)
{
    QString error;
    XoqNetResult r = replace ? m_routes->replace(route, &error) : m_routes->add(route, &error);
    if (r == XoqNetResult::Failed) {
        qCritical().noquote()
            << QStringLiteral("[TunTap] Couldn't create route from [%1] to [%2] with mask [%3], "
                              "err: %4")
                   .arg(dst, hop, mask, error);
        return false;
    }
    if (r == XoqNetResult::Exists) {
        qWarning() << "Route is already present.";
    } else {
        qInfo().noquote() << QStringLiteral(
                                 "[TunTap] Created new route from [%1] to [%2] with mask [%3]")
                                 .arg(dst, hop, mask);
    }
    // A route already there is ours to remove only when it carries our protocol number.
    bool ours = r == XoqNetResult::Ok || m_routes->routes().contains(route);
    // A host route of ours outside the tunnel (the node's, a server's) is wanted past the guard.
    if (route.ifIndex != tapIfIndex() && guardUp() &&
        m_routes->exempt(XoqPrefix::of4(route.destination, route.prefixLength), &error) ==
            XoqNetResult::Failed) {
        qCritical().noquote() << "[TunTap] Couldn't let" << dst << "past the guard:" << error;
    }
    QMutexLocker lock(&m_lock);
    if (keep && ours && !m_createdRoutes.contains(route)) {
        m_createdRoutes.append(route);
    }
    return true;
}

XoqRoute TunTap::routeOf(int kind, quint32 dst, int prefix, quint32 hop, quint32 metric,
                         int ifIndex)
{
    XoqRoute route;
    route.destination = prefix == 0 ? 0 : dst & (0xFFFFFFFFu << (32 - prefix));
    route.prefixLength = prefix;
    route.metric = metric;
    route.protocol = XoqRouteTable::ownProtocol();
    route.ifIndex = ifIndex;
    // The device is point to point: its routes need no next hop.
    route.gateway = kind == 1 ? 0 : hop;
    // The node's and the control servers' connections outside the tunnel cross whatever path
    // the uplink has; their key exchanges and answers (some kilobytes) must fit one that drops
    // larger packets without a word, as the stream's own segments do.
    route.mtu = kind == 1 ? 0 : kHostRouteMtu;
    return route;
}

bool TunTap::addRoute(int kind, const QString &destination, const QString &nexthop, quint32 metric,
                      const QString &mask, bool keep)
{
    quint32 dst = 0;
    quint32 hop = 0;
    quint32 m = 0;
    int prefix = -1;
    if (!XoqNet::fromText(destination, &dst) || !XoqNet::fromText(nexthop, &hop) ||
        !XoqNet::fromText(mask, &m) || (prefix = XoqNet::prefixOfMask(m)) < 0) {
        qCritical().noquote() << "[TunTap] Not an IPv4 route:" << destination << nexthop << mask;
        return false;
    }
    const int ifIndex = kind == 1 ? tapIfIndex() : defaultIfIndex();
    XoqRoute route = routeOf(kind, dst, prefix, hop, metric, ifIndex);
    if (kind == 1 && prefix == 0) {
        XoqRoute lower = routeOf(kind, 0, 1, hop, metric, ifIndex);
        XoqRoute upper = routeOf(kind, 0x80000000u, 1, hop, metric, ifIndex);
        bool lowerOk = addOne(lower, destination, nexthop, QStringLiteral("128.0.0.0"), keep);
        return addOne(upper, QStringLiteral("128.0.0.0"), nexthop, QStringLiteral("128.0.0.0"),
                      keep) &&
               lowerOk;
    }
    return addOne(route, destination, nexthop, mask, keep);
}

bool TunTap::removeCreated(const XoqRoute &route, const char *kind)
{
    const QString dst = XoqNet::toText(route.destination);
    QString error;
    bool gone = m_routes->remove(route, &error) || !m_routes->routes().contains(route);
    if (!gone) {
        qCritical().noquote()
            << QStringLiteral("[TunTap] Couldn't delete %1 [ %2 ], err %3").arg(kind, dst, error);
        return false;
    }
    qInfo().noquote() << QStringLiteral("[TunTap] Deleted %1 [ %2 ]").arg(kind, dst);
    QMutexLocker lock(&m_lock);
    m_createdRoutes.removeAll(route);
    return true;
}

void TunTap::removeCreatedExcept(const QList<XoqRoute> &wanted)
{
    for (const XoqRoute &r : createdRoutes()) {
        if (!wanted.contains(r)) {
            (void)removeCreated(r, "route"); // a route that will not go is logged there
        }
    }
}

QList<XoqRoute> TunTap::tunnelRoutes(const TunTapConnection &c) const
{
    quint32 node = 0;
    quint32 old = 0;
    XoqNet::fromText(c.upstreamResolvedAddress, &node);
    XoqNet::fromText(c.oldGateway, &old);
    quint32 gw = 0;
    XoqNet::fromText(c.gateway, &gw);
    quint32 networkMetric;
    {
        QMutexLocker lock(&m_lock);
        networkMetric = m_tunNetworkMetric;
    }
    // The host route to the node first; the name server's route on the device is wanted where
    // routeNameServerIntoTunnel made one.
    return {routeOf(0, node, 32, old, c.defaultMetric, defaultIfIndex()),
            routeOf(1, 0, 1, 0, c.tunMetric, tapIfIndex()),
            routeOf(1, 0x80000000u, 1, 0, c.tunMetric, tapIfIndex()),
            routeOf(1, gw, 32, 0, networkMetric, tapIfIndex())};
}

bool TunTap::readRoutes(QList<XoqRoute> *out)
{
    QString error;
    *out = m_routes->routes(&error);
    if (out->isEmpty() && !error.isEmpty()) {
        qCritical().noquote() << "[TunTap] Couldn't get route table!";
        return false;
    }
    return true;
}

bool TunTap::deleteInterfaceRoutes(int ifIndex)
{
    // Only our own routes: the kernel's prefix route of the address must stay.
    QList<XoqRoute> table;
    bool all = readRoutes(&table);
    for (const XoqRoute &r : table) {
        if (r.ifIndex == ifIndex && r.protocol == XoqRouteTable::ownProtocol()) {
            all = removeCreated(r, "route") && all;
        }
    }
    return all;
}

bool TunTap::deleteRoutesTo(const QString &destination)
{
    quint32 dst = 0;
    QList<XoqRoute> table;
    if (!XoqNet::fromText(destination, &dst) || !readRoutes(&table)) {
        return false;
    }
    bool all = true;
    for (const XoqRoute &r : table) {
        if (r.destination == dst && r.protocol == XoqRouteTable::ownProtocol()) {
            all = removeCreated(r, "route to gw") && all;
        }
    }
    return all;
}

bool TunTap::deleteCreatedRoutes()
{
    bool all = true;
    for (const XoqRoute &r : createdRoutes()) {
        all = removeCreated(r, "route") && all;
    }
    return all;
}

QList<XoqRoute> TunTap::createdRoutes() const
{
    QMutexLocker lock(&m_lock);
    return m_createdRoutes;
}

QString TunTap::resolveAddress(const QString &host, quint16 port)
{
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    struct addrinfo *res = nullptr;
    QByteArray service = QByteArray::number(port);
    if (getaddrinfo(host.toUtf8().constData(), service.constData(), &hints, &res) != 0 ||
        res == nullptr) {
        return QString();
    }
    quint32 be;
    memcpy(&be, &reinterpret_cast<struct sockaddr_in *>(res->ai_addr)->sin_addr, sizeof be);
    freeaddrinfo(res);
    return XoqNet::toText(ntohl(be));
}

int TunTap::flushDnsCache()
{
    return m_resolver->flush() ? 1 : 0;
}

bool TunTap::removeLeftovers()
{
    int failures = 0;
    int removed = m_routes->removeOwn(0, &failures);
    if (removed > 0 || failures > 0) {
        qWarning() << "[TunTap] Removed" << removed << "routes left by an earlier run," << failures
                   << "could not be removed";
    }
    if (m_keepDns) {
        return failures == 0;
    }
    // What this start's back-end left stands until the user's request decides; another's goes.
    return restoreNameServersLeft(*m_resolver, m_dnsLeft) && failures == 0;
}

void TunTap::flushWithLog()
{
    qInfo() << "Flushing DNS cache...";
    if (flushDnsCache() == 0) {
        // No cache to flush: resolv.conf is read afresh by every lookup.
        qInfo() << "Re-flushing DNS...";
    }
}

bool TunTap::connectSequence(TunTapConnection &c)
{
    c.oldGateway = defaultGateway();
    qInfo().noquote() << "Default gateway: " << c.oldGateway;
    c.defaultAdapterName = adapterName(defaultIfIndex());
    c.tapAdapterName = adapterName(tapIfIndex());
    if (c.oldGateway.isEmpty()) {
        qWarning() << "[XoqChSockForw] Not found old gateway, looks like its better to restart the "
                      "network";
        return false;
    }
    qInfo() << "Attempt to resolve domain name address...";
    c.upstreamResolvedAddress = resolveAddress(c.nodeAddress, c.nodePort);
    qInfo().noquote() << "upstream address is " << c.upstreamResolvedAddress;
    if (c.upstreamResolvedAddress.isEmpty()) {
        // Without the host route the stream itself would be sent into the tunnel.
        qCritical().noquote() << "[TunTap] Couldn't resolve the node address" << c.nodeAddress;
        return false;
    }
    if (!interfaceMetrics(c.defaultMetric, c.tunMetric)) {
        qCritical() << "Couldn't determine proper metrics...";
        c.defaultMetric = kFallbackDefaultMetric;
        c.tunMetric = kFallbackTunMetric;
    }
    // Name servers and the host route are best effort, each failure logged where it happens:
    // the tunnel's routes below are what carries the traffic.
    (void)setNameServer(tapIfIndex(), c.gateway);
    if (isDhcpEnabled(defaultIfIndex())) {
        (void)setNameServer(defaultIfIndex(), c.gateway);
    }
    // After a standby the routes are still there and are found present. Whatever of ours the
    // tunnel no longer wants (the host route to the node before, the halves of another metric)
    // goes only once the wanted ones are in, so no packet meets a table without them.
    // IPv6 is blocked first, so that no moment has IPv4 in the tunnel and IPv6 outside it; a
    // block that cannot be set is logged there, and IPv4 goes into the tunnel all the same.
    if (guardUp()) {
        (void)raiseGuard(c);
    }
    (void)blockIpv6();
    addRoute(1, QStringLiteral("0.0.0.0"), c.gateway, c.tunMetric, QStringLiteral("0.0.0.0"), true);
    routeNameServerIntoTunnel(c);
    (void)putHostRoute(c);
    removeCreatedExcept(tunnelRoutes(c));
    // The node's host route may have changed with the gateway: the exemptions follow.
    if (guardUp()) {
        (void)raiseGuard(c);
    }
    (void)setSplitTunneling(defaultIfIndex(), false);
    flushWithLog();
    return true;
}

// The name server is the tunnel's gateway. Outside the tunnel's own network it would be reached
// by whatever route covers it, which need not be the tunnel's: a host route on the device keeps
// every query inside (removed with the other created routes at disconnect). It takes the tunnel
// network's metric, so a host route another link gains later is not overridden by it.
void TunTap::routeNameServerIntoTunnel(const TunTapConnection &c)
{
    quint32 gw = 0;
    XoqIfAddress own;
    quint32 metric;
    {
        QMutexLocker lock(&m_lock);
        own = m_tunAddressContext;
        metric = m_tunNetworkMetric;
    }
    if (!XoqNet::fromText(c.gateway, &gw) || own.address == 0) {
        return;
    }
    if (!XoqNet::contains(own.address, own.prefixLength, gw)) {
        addRoute(1, c.gateway, c.gateway, metric, QStringLiteral("255.255.255.255"), true);
    }
}

bool TunTap::isOnOtherLink(quint32 address)
{
    XoqRoute r;
    if (!m_routes->overlappingRoute(address, 32, tapIfIndex(), &r)) {
        return false;
    }
    qWarning().noquote() << "[TunTap]" << XoqNet::toText(address) << "is on the machine's network"
                         << XoqNet::describe(r);
    return true;
}

QList<XoqRoute> TunTap::otherLinksRoutes()
{
    return m_routes->otherLinksRoutes(tapIfIndex());
}

int TunTap::addressPrefix(quint32 address, int prefixLength)
{
    XoqRoute r;
    if (!m_routes->overlappingRoute(address, prefixLength, tapIfIndex(), &r)) {
        return prefixLength;
    }
    qWarning().noquote() << QStringLiteral("[TunTap] The tunnel's network %1/%2 overlaps %3: the "
                                           "address goes in alone, without its network route")
                                .arg(XoqNet::toText(address))
                                .arg(prefixLength)
                                .arg(XoqNet::describe(r));
    return 32;
}

void TunTap::disconnectSequence(TunTapConnection &c)
{
    qInfo() << "Closing tunnel";
    // Teardown goes on past each failure (logged where it happens): what can be put back is.
    (void)setNameServer(defaultIfIndex(), QString());
    (void)deleteRoutesTo(remoteNetwork(c.gateway));
    resetAllNameServers();
    restoreSplitTunneling();
    (void)deleteCreatedRoutes();
    unblockIpv6();
    (void)interfaceMetrics(c.defaultMetric, c.tunMetric);
    // The default route was never taken away, so there is nothing to put back; it is only
    // looked for, as the network may have lost it meanwhile.
    XoqRoute r;
    if (m_routes->defaultRoute(tapIfIndex(), &r)) {
        qWarning() << "Route is already present.";
    } else {
        qWarning() << "[TunTap] The network has no default route now";
    }
    closeDevice();
    flushWithLog();
}

bool TunTap::addUpstreamRoute(TunTapConnection &c, const QString &address)
{
    if (!m_device->isOpen()) {
        return false;
    }
    QString resolved = resolveAddress(address, c.nodePort);
    if (resolved.isEmpty()) {
        qCritical().noquote() << "[TunTap] Couldn't resolve the node address" << address;
        return false;
    }
    if (!interfaceMetrics(c.defaultMetric, c.tunMetric)) {
        c.defaultMetric = kFallbackDefaultMetric;
    }
    // A control server's route moves with the gateway as the node's does; the node's own host
    // route is putHostRoute's to keep.
    const bool ok = resolved == c.upstreamResolvedAddress
                        ? addRoute(0, resolved, c.oldGateway, c.defaultMetric,
                                   QStringLiteral("255.255.255.255"), true)
                        : moveHostRoute(resolved, c.oldGateway, c.defaultMetric);
    return (!guardUp() || raiseGuard(c)) && ok;
}

bool TunTap::restoreUpstreamRoute(TunTapConnection &c)
{
    // Without a device no teardown would take the route away again.
    if (!m_device->isOpen()) {
        return false;
    }
    QString gateway = defaultGateway();
    if (gateway.isEmpty() || c.upstreamResolvedAddress.isEmpty()) {
        return false;
    }
    c.oldGateway = gateway;
    if (!interfaceMetrics(c.defaultMetric, c.tunMetric)) {
        c.defaultMetric = kFallbackDefaultMetric;
    }
    const bool ok = putHostRoute(c);
    // A link that came back may bring networks of its own; one that changed leaves old ones.
    return (!guardUp() || raiseGuard(c)) && ok;
}

bool TunTap::putHostRoute(TunTapConnection &c)
{
    return moveHostRoute(c.upstreamResolvedAddress, c.oldGateway, c.defaultMetric);
}

bool TunTap::moveHostRoute(const QString &address, const QString &gateway, quint32 metric)
{
    const QString hostMask = QStringLiteral("255.255.255.255");
    quint32 dst = 0;
    quint32 hop = 0;
    if (!XoqNet::fromText(address, &dst) || !XoqNet::fromText(gateway, &hop)) {
        qCritical().noquote() << "[TunTap] Not an IPv4 route:" << address << gateway << hostMask;
        return false;
    }
    const XoqRoute wanted = routeOf(0, dst, 32, hop, metric, defaultIfIndex());
    // The kernel holds one route of a destination and metric: one of ours through the old
    // gateway with the metric of the new one is swapped in a single change. Removed before the
    // new one went in, it would leave a moment in which the traffic to address enters the tunnel.
    XoqRoute clash;
    bool clashes = false;
    for (const XoqRoute &r : createdRoutes()) {
        if (r.destination == dst && r.prefixLength == 32 && r.metric == metric && r != wanted) {
            clash = r;
            clashes = true;
        }
    }
    const bool ok = addOne(wanted, address, gateway, hostMask, true, clashes);
    if (ok && clashes) {
        // Gone with the replace: a delete now would take the new one, the kernel's match being
        // blind to the next hop.
        QMutexLocker lock(&m_lock);
        m_createdRoutes.removeAll(clash);
    }
    // A host route through a gateway that is no longer the default one leads nowhere; it goes
    // once the new one is in.
    for (const XoqRoute &r : createdRoutes()) {
        if (r.destination == dst && r.prefixLength == 32 && r != wanted &&
            !(clashes && r == clash)) {
            (void)removeCreated(r, "route"); // a route that will not go is logged there
        }
    }
    return ok;
}
