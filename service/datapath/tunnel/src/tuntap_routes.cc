/*
 * Sets up and takes down the routes and name servers that lead IPv4 traffic into the tunnel
 * device. connectSequence() finds the default gateway, resolves the node, sets the name server,
 * and adds the routes on the device and a host route to the node outside it; disconnectSequence()
 * reverses this and closes the device. Routes pass through addRoute() and addOne(), which notes
 * the ones to remove later in m_createdRoutes. That list and m_dnsSet are accessed under m_lock,
 * which is not held during resolver or route table calls.
 */
#include "tuntap.h"

#include "xoq_net_types.h"

#include <QDebug>
#include <QStringList>

#include <net/if.h>
#include <netdb.h>
#include <string.h>
#include <sys/socket.h>

QString TunTap::defaultGateway()
{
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
    if (ifIndex == tapIfIndex() && m_device->isOpen()) {
        return m_device->name();
    }
    char name[IF_NAMESIZE] = {0};
    // An index that is not positive or has no interface comes back as its number in text, so 0
    // gives "0".
    if (ifIndex > 0 && if_indextoname(static_cast<unsigned>(ifIndex), name) != nullptr) {
        return QString::fromLatin1(name);
    }
    return QString::number(ifIndex);
}

bool TunTap::isDhcpEnabled(int ifIndex)
{
    // Name servers are the resolver's on Linux, whoever configured the adapter.
    qInfo() << "[TunTap] Adapter" << ifIndex << ": dhcp" << false;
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
    qInfo() << "[TunTap]: Min default interface metric is: " << defaultMetric;
    qInfo() << "[TunTap]: tun interface metric is: " << tunMetric;
    return true;
}

bool TunTap::setSplitTunneling(int ifIndex, bool enable)
{
    // The default route of the adapter stays as it is: the two halves on the device win over it
    // by their longer prefix, which is what turning off its default routes achieved.
    qInfo() << "[TunTap] Default routes of adapter" << ifIndex << "left in place, split tunneling"
            << (enable ? "enabled" : "disabled") << "by the tunnel's routes";
    return true;
}

void TunTap::restoreSplitTunneling()
{
    qInfo() << "[TunTap] Nothing to restore on the adapters: their routes were never changed";
}

bool TunTap::setNameServer(int ifIndex, const QString &servers)
{
    // Only the tunnel's adapter gets name servers. For another adapter true means there was
    // nothing to do, which is why the connect and disconnect sequences can also call this for the
    // default adapter.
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

bool TunTap::resetNameServer(int ifIndex)
{
    QString error;
    bool ok = m_resolver->revert(&error);
    qInfo().noquote() << "Reset DNS on interface [" << ifIndex
                      << "]:" << (ok ? QStringLiteral("restored") : error);
    QMutexLocker lock(&m_lock);
    // A failed revert leaves the flag set, so resetAllNameServers() will try again.
    m_dnsSet = !ok;
    return ok;
}

void TunTap::resetAllNameServers()
{
    bool set;
    {
        // The flag is copied in a scope of its own because resetNameServer() takes m_lock itself;
        // holding a plain QMutex across that call would deadlock.
        QMutexLocker lock(&m_lock);
        set = m_dnsSet;
    }
    if (set) {
        resetNameServer(tapIfIndex());
    }
}

bool TunTap::addOne(const XoqRoute &route, const QString &dst, const QString &hop,
                    const QString &mask, bool keep)
{
    QString error;
    XoqNetResult r = m_routes->add(route, &error);
    if (r == XoqNetResult::Failed) {
        qCritical().noquote() << "[TunTap] Couldn't create route" << XoqNet::describe(route) << ":"
                              << error;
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
    QMutexLocker lock(&m_lock);
    // With keep false the route is not remembered, and deleteCreatedRoutes() will leave it alone.
    // The contains() check keeps a route that is added twice from being listed twice.
    if (keep && ours && !m_createdRoutes.contains(route)) {
        m_createdRoutes.append(route);
    }
    return true;
}

// Turns the texts into numbers and passes one or two routes to addOne(). Kind 1 sends the route to
// the tunnel device and ignores the next hop apart from checking and logging it; any other kind
// goes through nexthop on the default interface.
bool TunTap::addRoute(int kind, const QString &destination, const QString &nexthop, quint32 metric,
                      const QString &mask, bool keep)
{
    quint32 dst = 0;
    quint32 hop = 0;
    quint32 m = 0;
    int prefix = -1;
    // The prefix is worked out last, once all three texts have parsed. A mask for which
    // prefixOfMask() gives a negative value is refused like an unreadable address.
    if (!XoqNet::fromText(destination, &dst) || !XoqNet::fromText(nexthop, &hop) ||
        !XoqNet::fromText(mask, &m) || (prefix = XoqNet::prefixOfMask(m)) < 0) {
        qCritical().noquote() << "[TunTap] Not an IPv4 route:" << destination << nexthop << mask;
        return false;
    }
    XoqRoute route;
    route.destination = dst & m;
    route.prefixLength = prefix;
    route.metric = metric;
    route.protocol = XoqRouteTable::ownProtocol();
    if (kind == 1) {
        // The device is point to point: its routes need no next hop.
        route.ifIndex = tapIfIndex();
        if (prefix == 0) {
            XoqRoute upper = route;
            route.prefixLength = upper.prefixLength = 1;
            upper.destination = 0x80000000u;
            bool lowerOk = addOne(route, destination, nexthop, QStringLiteral("128.0.0.0"), keep);
            // The call stands before lowerOk so that the upper half is attempted even when the
            // lower one failed; the result is true only when both are in place.
            return addOne(upper, QStringLiteral("128.0.0.0"), nexthop, QStringLiteral("128.0.0.0"),
                          keep) &&
                   lowerOk;
        }
    } else {
        route.ifIndex = defaultIfIndex();
        route.gateway = hop;
    }
    return addOne(route, destination, nexthop, mask, keep);
}

bool TunTap::removeCreated(const XoqRoute &route)
{
    QString error;
    // A failed removal still counts as done when the route is no longer in the table, for instance
    // because it vanished with its interface. If it is still there, it also stays in
    // m_createdRoutes for a later attempt.
    bool gone = m_routes->remove(route, &error) || !m_routes->routes().contains(route);
    if (!gone) {
        qCritical().noquote() << "[TunTap] Couldn't delete route" << XoqNet::describe(route) << ":"
                              << error;
        return false;
    }
    QMutexLocker lock(&m_lock);
    m_createdRoutes.removeAll(route);
    return true;
}

bool TunTap::deleteInterfaceRoutes(int ifIndex)
{
    // Only our own routes: the kernel's prefix route of the address must stay.
    bool all = true;
    for (const XoqRoute &r : m_routes->routes()) {
        if (r.ifIndex == ifIndex && r.protocol == XoqRouteTable::ownProtocol()) {
            // removeCreated() stands left of the && so that one failure does not keep the
            // remaining routes from being tried.
            all = removeCreated(r) && all;
        }
    }
    return all;
}

bool TunTap::deleteRoutesTo(const QString &destination)
{
    quint32 dst = 0;
    if (!XoqNet::fromText(destination, &dst)) {
        return false;
    }
    bool all = true;
    for (const XoqRoute &r : m_routes->routes()) {
        if (r.destination == dst && r.protocol == XoqRouteTable::ownProtocol()) {
            all = removeCreated(r) && all;
        }
    }
    return all;
}

bool TunTap::deleteCreatedRoutes()
{
    bool all = true;
    // createdRoutes() returns a copy, which lets removeCreated() shorten the list and take the
    // lock while this loop runs.
    for (const XoqRoute &r : createdRoutes()) {
        all = removeCreated(r) && all;
    }
    return all;
}

QList<XoqRoute> TunTap::createdRoutes() const
{
    QMutexLocker lock(&m_lock);
    return m_createdRoutes;
}

// Returns the first IPv4 address the system resolver gives, or an empty string when there is none.
// The call blocks until the lookup ends.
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
    // The cast holds because the hints ask for AF_INET only. The address is copied out before
    // freeaddrinfo() releases the memory it lies in.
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
    QString error;
    // Tried even when some routes could not be removed, so one kind of leftover does not block the
    // other; the result is true only if both went well.
    bool dnsOk = m_resolver->restoreLeftover(&error);
    if (!dnsOk) {
        qCritical().noquote() << "[TunTap] Couldn't restore the name servers of an earlier run:"
                              << error;
    }
    return failures == 0 && dnsOk;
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
    // Also records the default interface in m_defaultIfIndex, ahead of the steps below that ask
    // for defaultIfIndex().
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
    // Resolved before name servers and routes are changed, while lookups still take the machine's
    // ordinary path.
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
    setNameServer(tapIfIndex(), c.gateway);
    if (isDhcpEnabled(defaultIfIndex())) {
        setNameServer(defaultIfIndex(), c.gateway);
    }
    // Clears our earlier routes on the device first; run after the next steps, it would delete the
    // new ones.
    deleteInterfaceRoutes(tapIfIndex());
    addRoute(1, QStringLiteral("0.0.0.0"), c.gateway, c.tunMetric, QStringLiteral("0.0.0.0"), true);
    routeNameServerIntoTunnel(c);
    // This /32 is more specific than the two /1 halves on the device, so packets to the node leave
    // by the old gateway instead of going back into the tunnel.
    addRoute(0, c.upstreamResolvedAddress, c.oldGateway, c.defaultMetric,
             QStringLiteral("255.255.255.255"), true);
    setSplitTunneling(defaultIfIndex(), false);
    flushWithLog();
    return true;
}

// The name server is the tunnel's gateway. Outside the tunnel's own network it would be reached
// by whatever route covers it, which need not be the tunnel's: a host route on the device keeps
// every query inside (removed with the other created routes at disconnect).
void TunTap::routeNameServerIntoTunnel(const TunTapConnection &c)
{
    quint32 gw = 0;
    XoqIfAddress own;
    {
        QMutexLocker lock(&m_lock);
        own = m_tunAddressContext;
    }
    // Without an own address there is no tunnel network to compare the gateway with, so no route
    // is added.
    if (!XoqNet::fromText(c.gateway, &gw) || own.address == 0) {
        return;
    }
    if (!XoqNet::contains(own.address, own.prefixLength, gw)) {
        addRoute(1, c.gateway, c.gateway, c.tunMetric, QStringLiteral("255.255.255.255"), true);
    }
}

bool TunTap::isOnOtherLink(quint32 address)
{
    XoqRoute r;
    if (!m_routes->connectedRoute(address, tapIfIndex(), &r)) {
        return false;
    }
    qWarning().noquote() << "[TunTap]" << XoqNet::toText(address) << "is on the machine's network"
                         << XoqNet::describe(r);
    return true;
}

void TunTap::disconnectSequence(TunTapConnection &c)
{
    qInfo() << "Closing tunnel";
    setNameServer(defaultIfIndex(), QString());
    deleteRoutesTo(remoteNetwork(c.gateway));
    resetAllNameServers();
    restoreSplitTunneling();
    deleteCreatedRoutes();
    interfaceMetrics(c.defaultMetric, c.tunMetric);
    // The default route was never taken away, so there is nothing to put back; it is only
    // looked for, as the network may have lost it meanwhile.
    XoqRoute r;
    if (m_routes->defaultRoute(tapIfIndex(), &r)) {
        qWarning() << "Route is already present.";
    } else {
        qWarning() << "[TunTap] The network has no default route now";
    }
    // Closed after the route and name server steps, which still refer to the device's interface
    // index.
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
    // Only the default metric needs a fallback, as the host route added below does not use the
    // tunnel's.
    if (!interfaceMetrics(c.defaultMetric, c.tunMetric)) {
        c.defaultMetric = kFallbackDefaultMetric;
    }
    return addRoute(0, resolved, c.oldGateway, c.defaultMetric, QStringLiteral("255.255.255.255"),
                    true);
}

bool TunTap::restoreUpstreamRoute(TunTapConnection &c)
{
    // Looks the gateway up afresh, which also updates m_defaultIfIndex, so the new host route
    // follows a change of network. Without a gateway or an earlier resolved address the old route
    // is left untouched.
    QString gateway = defaultGateway();
    if (gateway.isEmpty() || c.upstreamResolvedAddress.isEmpty()) {
        return false;
    }
    quint32 node = 0;
    XoqNet::fromText(c.upstreamResolvedAddress, &node);
    // A host route through a gateway that is no longer the default one would lead nowhere.
    for (const XoqRoute &r : createdRoutes()) {
        // Matches only the /32 to the node that lies outside the device; routes on the device
        // itself stay.
        if (r.destination == node && r.prefixLength == 32 && r.ifIndex != tapIfIndex()) {
            removeCreated(r);
        }
    }
    // Has to be set before the call below, which takes its next hop from c.oldGateway. The address
    // passed is already numeric, so resolving it again needs no name server.
    c.oldGateway = gateway;
    return addUpstreamRoute(c, c.upstreamResolvedAddress);
}
