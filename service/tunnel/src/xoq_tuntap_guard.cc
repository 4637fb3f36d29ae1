// The guard keeps the promise of the two halves when other links gain more specific routes (a
// DHCP server's classless static routes, a router advertisement's on-link prefix) or a socket
// names a device of its own: the packet filter drops whatever would leave outside the tunnel but
// for what its rules name, and the policy rules steer the rest into the tunnel. Neither takes
// its exemptions from what a LAN hands out: a network of another link is exempt only inside the
// filter's fixed list of private space, and never where it covers the tunnel's own.
#include "xoq_tuntap.h"

#include "xoq_net_types.h"

#include <QDebug>

namespace {

bool contains6(const XoqPrefix &space, const XoqPrefix &p)
{
    return XoqPrefix::of6(p.address6, space.prefixLength).address6 == space.address6;
}

// Whether p lies wholly inside one of the LAN's own networks of the filter's fixed list: only
// there does a network of another link stay the LAN's, however wide the LAN says it is.
bool inLanSpace(const XoqPrefix &p)
{
    for (const XoqPrefix &space : XoqKillSwitch::lanNetworks()) {
        if (space.family != p.family || p.prefixLength < space.prefixLength) {
            continue;
        }
        if (p.family == 4 ? XoqNet::contains(space.address, space.prefixLength, p.address)
                          : contains6(space, p)) {
            return true;
        }
    }
    return false;
}

// Whether p lies inside t. A network wider than the tunnel's may stay exempt: the tunnel's own
// routes, more specific, win inside it; one as narrow as the tunnel's or narrower would win a
// tie or outright.
bool inside(const XoqPrefix &p, const XoqPrefix &t)
{
    return p.family == 4 && t.family == 4 && p.prefixLength >= t.prefixLength &&
           XoqNet::contains(t.address, t.prefixLength, p.address);
}

// A network of another link that stays outside the tunnel: in the LAN's space, and none of the
// tunnel's own (a LAN route to the tunnel's gateway must not pull its name server out).
bool lanExemption(const XoqPrefix &p, const QList<XoqPrefix> &tunnel)
{
    if (!inLanSpace(p)) {
        return false;
    }
    for (const XoqPrefix &t : tunnel) {
        if (inside(p, t)) {
            return false;
        }
    }
    return true;
}

void addOnce(QList<XoqPrefix> *list, const XoqPrefix &p)
{
    if (!list->contains(p)) {
        list->append(p);
    }
}

QStringList describeAll(const QList<XoqPrefix> &prefixes)
{
    QStringList names;
    for (const XoqPrefix &p : prefixes) {
        names << XoqNet::describe(p);
    }
    return names;
}

} // namespace

QList<XoqPrefix> TunTap::guardExemptions(const TunTapConnection &c)
{
    QList<XoqPrefix> out;
    for (const XoqPeer &p : guardPeers(c)) {
        addOnce(&out, p.host);
    }
    for (const XoqRoute &r : createdRoutes()) {
        if (r.ifIndex != tapIfIndex()) {
            addOnce(&out, XoqPrefix::of4(r.destination, r.prefixLength));
        }
    }
    const QList<XoqPrefix> tunnel = tunnelNetworks(c);
    QString error;
    for (const XoqPrefix &p : m_routes->linkNetworks(tapIfIndex(), &error)) {
        if (lanExemption(p, tunnel)) {
            addOnce(&out, p);
        }
    }
    for (const XoqRoute &r : m_routes->routes()) {
        const XoqPrefix p = XoqPrefix::of4(r.destination, r.prefixLength);
        if (r.ifIndex != tapIfIndex() && r.protocol != XoqRouteTable::ownProtocol() &&
            r.prefixLength > 0 && lanExemption(p, tunnel)) {
            addOnce(&out, p);
        }
    }
    return out;
}

QList<XoqPrefix> TunTap::tunnelNetworks(const TunTapConnection &c) const
{
    QList<XoqPrefix> out;
    XoqIfAddress own;
    {
        QMutexLocker lock(&m_lock);
        own = m_tunAddressContext;
    }
    if (own.address != 0) {
        out << XoqPrefix::of4(own.address, own.prefixLength);
    }
    quint32 gw = 0;
    if (XoqNet::fromText(c.gateway, &gw)) {
        out << XoqPrefix::of4(gw, 32);
    }
    return out;
}

QList<XoqPeer> TunTap::guardPeers(const TunTapConnection &c) const
{
    QList<XoqPeer> out;
    const auto add = [&out](quint32 address, quint16 port) {
        const XoqPeer p{XoqPrefix::of4(address, 32), port};
        if (port != 0 && !out.contains(p)) {
            out << p;
        }
    };
    {
        QMutexLocker lock(&m_lock);
        out = m_guardPeers;
    }
    quint32 node = 0;
    if (XoqNet::fromText(c.upstreamResolvedAddress, &node)) {
        add(node, c.nodePort);
    }
    // The host routes of ours outside the tunnel lead to nodes a server change or the reconnect
    // policy moved to.
    for (const XoqRoute &r : createdRoutes()) {
        if (r.ifIndex != tapIfIndex() && r.prefixLength == 32) {
            add(r.destination, c.nodePort);
        }
    }
    return out;
}

// The login and the stream go out before any tunnel stands: their hosts are let past the guard,
// resolved now (a name's lookup would meet the guard later).
bool TunTap::raiseGuardAhead(const QList<QPair<QString, quint16>> &peers)
{
    QList<XoqPeer> resolved;
    for (const auto &peer : peers) {
        quint32 address = 0;
        if (!XoqNet::fromText(peer.first, &address) &&
            !XoqNet::fromText(resolveAddress(peer.first, peer.second), &address)) {
            qWarning().noquote() << "[TunTap] Couldn't resolve" << peer.first
                                 << "to let it past the guard";
            continue;
        }
        const XoqPeer p{XoqPrefix::of4(address, 32), peer.second};
        if (peer.second != 0 && !resolved.contains(p)) {
            resolved << p;
        }
    }
    {
        QMutexLocker lock(&m_lock);
        m_guardPeers = resolved;
    }
    return raiseGuard(TunTapConnection());
}

XoqKillSwitchRules TunTap::filterRules(const TunTapConnection &c) const
{
    XoqKillSwitchRules rules;
    rules.tunnelInterface = adapterId();
    rules.peers = guardPeers(c);
    // The tunnel's gateway is its name server (setNameServer in the connect sequence).
    quint32 gw = 0;
    if (XoqNet::fromText(c.gateway, &gw)) {
        rules.nameServers << XoqPrefix::of4(gw, 32);
    }
    rules.tunnelNetworks = tunnelNetworks(c);
    return rules;
}

bool TunTap::raiseFilter(const TunTapConnection &c)
{
    if (!m_filter) {
        return true;
    }
    const XoqKillSwitchRules rules = filterRules(c);
    {
        // A table of the same rules stands already: every reconnect attempt and each step of
        // the connect sequence raises it again, and a change costs the kernel tens of ms.
        QMutexLocker lock(&m_lock);
        if (m_filterRules == rules && m_filterUp) {
            return true;
        }
    }
    QString error;
    if (!m_filter->raise(rules, &error)) {
        qCritical().noquote() << "[TunTap] Couldn't put the packet filter up:" << error;
        return false;
    }
    {
        QMutexLocker lock(&m_lock);
        m_filterRules = rules;
        m_filterUp = true;
    }
    QStringList peers;
    for (const XoqPeer &p : rules.peers) {
        peers << QStringLiteral("%1 port %2").arg(XoqNet::describe(p.host)).arg(p.port);
    }
    qInfo().noquote() << "[TunTap] The packet filter lets out only the tunnel, the LAN's private "
                         "networks and"
                      << (peers.isEmpty() ? QStringLiteral("no peer") : peers.join(", "));
    return true;
}

bool TunTap::raiseGuard(const TunTapConnection &given)
{
    // A raise without a tunnel (another Connect while one stands) keeps what the last one named.
    TunTapConnection c;
    {
        QMutexLocker lock(&m_lock);
        if (given.upstreamResolvedAddress.isEmpty() && m_guardUp) {
            c = m_guardConnection;
        } else {
            c = given;
            m_guardConnection = given;
        }
    }
    // The filter first: it is what holds the promise while the steering changes.
    bool all = raiseFilter(c);
    const QList<XoqPrefix> wanted = guardExemptions(c);
    QString error;
    const QList<XoqPrefix> had = m_routes->exemptions(&error);
    // The exemptions go in before the rules that would cut the stream without them.
    for (const XoqPrefix &p : wanted) {
        if (!had.contains(p) && m_routes->exempt(p, &error) == XoqNetResult::Failed) {
            qCritical().noquote() << "[TunTap] Couldn't let" << XoqNet::describe(p)
                                  << "past the guard:" << error;
            all = false;
        }
    }
    if (!m_routes->raiseGuard(tapIfIndex(), &error)) {
        qCritical().noquote() << "[TunTap] Couldn't guard the traffic outside the tunnel:" << error;
        all = false;
    }
    for (const XoqPrefix &p : had) {
        if (!wanted.contains(p) && !m_routes->unexempt(p, &error)) {
            qWarning().noquote() << "[TunTap] Couldn't take" << XoqNet::describe(p)
                                 << "back from past the guard:" << error;
        }
    }
    bool first;
    {
        QMutexLocker lock(&m_lock);
        first = !m_guardUp;
        m_guardUp = true;
    }
    if (first) {
        qInfo().noquote() << "[TunTap] Only the tunnel is reached, and outside it"
                          << describeAll(wanted).join(QStringLiteral(", "));
    }
    return all;
}

void TunTap::lowerGuard()
{
    {
        QMutexLocker lock(&m_lock);
        m_guardPeers.clear();
    }
    int left = m_routes->lowerGuard();
    QString error;
    if (m_filter && !m_filter->lower(&error)) {
        qCritical().noquote() << "[TunTap] Couldn't take the packet filter down:" << error;
        ++left;
    }
    if (left > 0) {
        qCritical() << "[TunTap] Couldn't remove" << left << "parts of the guard";
    }
    // The request has ended: the user's own name servers come back with the guard's end, here
    // or, while this run's tunnel names them, by its teardown that follows.
    const bool keptAtStop = m_keepDns.exchange(false);
    const bool kept = m_dnsLeft.exchange(false) || keptAtStop;
    bool set;
    {
        QMutexLocker lock(&m_lock);
        set = m_dnsSet;
    }
    if (kept && !set) {
        (void)restoreNameServersLeft(*m_resolver); // logged there
    }
    bool was;
    {
        QMutexLocker lock(&m_lock);
        was = m_guardUp;
        m_guardUp = left > 0 && m_guardUp;
        m_guardConnection = TunTapConnection();
        m_filterRules = XoqKillSwitchRules();
        m_filterUp = false;
    }
    if (was && left == 0) {
        qInfo() << "[TunTap] The guard is down";
    }
}

bool TunTap::guardUp() const
{
    QMutexLocker lock(&m_lock);
    return m_guardUp;
}
