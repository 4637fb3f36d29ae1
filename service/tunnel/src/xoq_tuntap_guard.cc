// The guard keeps the promise of the two halves when other links gain more specific routes (a
// DHCP server's classless static routes, a router advertisement's on-link prefix): the halves
// win only over routes less specific than they are, the guard's rules over every route.
#include "xoq_tuntap.h"

#include "xoq_net_types.h"

#include <QDebug>

namespace {

// Address space that no host of the Internet holds (private, shared, link-local and
// benchmarking networks): a network of another link's route inside it is one of the user's own,
// as behind an office router, and never the way to a site.
/* clang-format off */
const XoqPrefix kOwnSpace[] = {
    XoqPrefix::of4(0x0A000000u, 8),  XoqPrefix::of4(0x64400000u, 10),
    XoqPrefix::of4(0xA9FE0000u, 16), XoqPrefix::of4(0xAC100000u, 12),
    XoqPrefix::of4(0xC0A80000u, 16), XoqPrefix::of4(0xC6120000u, 15),
};
/* clang-format on */

bool inOwnSpace(const XoqRoute &r)
{
    for (const XoqPrefix &space : kOwnSpace) {
        if (r.prefixLength >= space.prefixLength &&
            XoqNet::contains(space.address, space.prefixLength, r.destination)) {
            return true;
        }
    }
    return false;
}

void addOnce(QList<XoqPrefix> *list, const XoqPrefix &p)
{
    if (!list->contains(p)) {
        list->append(p);
    }
}

} // namespace

QList<XoqPrefix> TunTap::guardExemptions(const TunTapConnection &c)
{
    QList<XoqPrefix> out;
    quint32 node = 0;
    if (XoqNet::fromText(c.upstreamResolvedAddress, &node)) {
        addOnce(&out, XoqPrefix::of4(node, 32));
    }
    for (const XoqRoute &r : createdRoutes()) {
        if (r.ifIndex != tapIfIndex()) {
            addOnce(&out, XoqPrefix::of4(r.destination, r.prefixLength));
        }
    }
    QList<XoqPrefix> outside;
    {
        QMutexLocker lock(&m_lock);
        outside = m_guardOutside;
    }
    for (const XoqPrefix &p : outside) {
        addOnce(&out, p);
    }
    QString error;
    for (const XoqPrefix &p : m_routes->linkNetworks(tapIfIndex(), &error)) {
        addOnce(&out, p);
    }
    for (const XoqRoute &r : m_routes->routes()) {
        if (r.ifIndex != tapIfIndex() && r.protocol != XoqRouteTable::ownProtocol() &&
            r.prefixLength > 0 && inOwnSpace(r)) {
            addOnce(&out, XoqPrefix::of4(r.destination, r.prefixLength));
        }
    }
    return out;
}

bool TunTap::raiseGuard(const TunTapConnection &c)
{
    const QList<XoqPrefix> wanted = guardExemptions(c);
    QString error;
    const QList<XoqPrefix> had = m_routes->exemptions(&error);
    bool all = true;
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
        QStringList names;
        for (const XoqPrefix &p : wanted) {
            names << XoqNet::describe(p);
        }
        qInfo().noquote() << "[TunTap] Only the tunnel is reached, and outside it"
                          << names.join(QStringLiteral(", "));
    }
    return all;
}

// The login and the stream go out before any tunnel stands: their hosts are let past the guard,
// resolved now (a name's lookup would meet the guard later).
bool TunTap::raiseGuardAhead(const QStringList &hosts)
{
    QList<XoqPrefix> outside;
    for (const QString &host : hosts) {
        quint32 address = 0;
        if (XoqNet::fromText(host, &address) ||
            XoqNet::fromText(resolveAddress(host, 0), &address)) {
            addOnce(&outside, XoqPrefix::of4(address, 32));
        } else {
            qWarning().noquote() << "[TunTap] Couldn't resolve" << host
                                 << "to let it past the guard";
        }
    }
    {
        QMutexLocker lock(&m_lock);
        m_guardOutside = outside;
    }
    return raiseGuard(TunTapConnection());
}

void TunTap::lowerGuard()
{
    {
        QMutexLocker lock(&m_lock);
        m_guardOutside.clear();
    }
    const int left = m_routes->lowerGuard();
    if (left > 0) {
        qCritical() << "[TunTap] Couldn't remove" << left << "parts of the guard";
    }
    bool was;
    {
        QMutexLocker lock(&m_lock);
        was = m_guardUp;
        m_guardUp = left > 0 && m_guardUp;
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
