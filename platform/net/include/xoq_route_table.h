#ifndef XOQ_ROUTE_TABLE_H
#define XOQ_ROUTE_TABLE_H

#include "xoq_net_types.h"

#include <QList>

// The main routing table, IPv4 in full and IPv6 as far as the tunnel blocks it. Every route this
// program adds carries its own route protocol number (XOQ_ROUTE_PROTOCOL), so that it can remove
// exactly its own routes at teardown, and at start the leftovers of a run that died, without
// touching anybody else's.
class XoqRouteTable {
  public:
    // The route protocol number of our routes: the build setting, one the kernel and the
    // common routing daemons leave unused.
    static int ownProtocol();
    // The first priority of the guard's policy rules: the build setting. A rule of another
    // program's below it is looked up ahead of the guard.
    static int guardPriority();

    virtual ~XoqRouteTable();

    // routes lists the unicast IPv4 routes of the main table; empty with *error on failure.
    virtual QList<XoqRoute> routes(QString *error = nullptr) = 0;
    // add adds route as given, its protocol field included, and never replaces a route that is
    // there: Exists when one with the same destination, prefix and metric is.
    virtual XoqNetResult add(const XoqRoute &route, QString *error) = 0;
    // replace puts route in place of the one with the same destination, prefix and metric in a
    // single change, so that the destination is never without a route; with none there it adds.
    virtual XoqNetResult replace(const XoqRoute &route, QString *error) = 0;
    // remove deletes the route with route's destination, prefix, metric, interface and
    // protocol. False with *error when there is none or the kernel refuses.
    [[nodiscard]] virtual bool remove(const XoqRoute &route, QString *error) = 0;

    // The same three for IPv6: routes6 lists the unicast and unreachable routes of the main
    // table; add6 adds one (Exists when one with its key is there); remove6 deletes the route
    // with route's key and protocol.
    virtual QList<XoqRoute6> routes6(QString *error = nullptr) = 0;
    virtual XoqNetResult add6(const XoqRoute6 &route, QString *error) = 0;
    [[nodiscard]] virtual bool remove6(const XoqRoute6 &route, QString *error) = 0;

    // --- The guard: policy rules ahead of the main table, so that while it stands only the
    // tunnel and the exempted networks are reached, whatever routes other links gain. ---
    // raiseGuard puts the guard's last rules in place (idempotent): IPv4 looks up the tunnel's own
    // table, whose default routes are the one through tunIfIndex (none while that is 0 or less)
    // and, behind it, an unreachable one; IPv6 meets an unreachable rule. What a lookup of an
    // exempted network finds in the main table wins over both. False with *error when a part is
    // missing afterwards.
    [[nodiscard]] virtual bool raiseGuard(int tunIfIndex, QString *error) = 0;
    // Whether the guard's unreachable parts are there, from this run or an earlier one.
    virtual bool guardRaised() = 0;
    // exempt lets the main table route the network (Exists when it already does); unexempt
    // takes that back; exemptions lists what the guard exempts now.
    virtual XoqNetResult exempt(const XoqPrefix &network, QString *error) = 0;
    [[nodiscard]] virtual bool unexempt(const XoqPrefix &network, QString *error) = 0;
    virtual QList<XoqPrefix> exemptions(QString *error = nullptr) = 0;
    // lowerGuard removes every rule of ours and every route of the tunnel's own table, of this
    // run or an earlier one; the number it could not remove.
    virtual int lowerGuard() = 0;
    // The networks of the addresses held by links other than excludeIfIndex, both families,
    // link-local ones included and the loopback's left out.
    virtual QList<XoqPrefix> linkNetworks(int excludeIfIndex, QString *error = nullptr) = 0;

    // removeOwn deletes every route of ownProtocol(), IPv4 and IPv6, on ifIndex only when it
    // is not 0. Returns how many it deleted; *failures (when given) counts those it could not.
    int removeOwn(int ifIndex = 0, int *failures = nullptr);
    // defaultRoute finds the default route (prefix length 0: 0.0.0.0/1 is none) with the lowest
    // metric whose interface is not excludeIfIndex and has its carrier (not linkDown); the
    // earlier row wins a tie. Gateway and interface come from that one row. False when there
    // is none.
    [[nodiscard]] bool defaultRoute(int excludeIfIndex, XoqRoute *out);
    // otherLinksRoutes lists the routes that carry a network of a link other than
    // excludeIfIndex: connected or through a gateway, not ours and not a default route (a
    // default route without a gateway, as on a point-to-point uplink, is none either).
    QList<XoqRoute> otherLinksRoutes(int excludeIfIndex);
    // connectedRoute finds a network directly connected on a link other than excludeIfIndex
    // (an on-link route with a prefix, not one of ours) that holds address. False when none does.
    [[nodiscard]] bool connectedRoute(quint32 address, int excludeIfIndex, XoqRoute *out);
    // overlappingRoute finds one of otherLinksRoutes(excludeIfIndex) that shares an address
    // with destination/prefixLength. False when none does.
    [[nodiscard]] bool overlappingRoute(quint32 destination, int prefixLength, int excludeIfIndex,
                                        XoqRoute *out);
    // The first of routes that shares an address with destination/prefixLength, connected
    // ones only where onLinkOnly; nullptr when none does.
    static const XoqRoute *overlapping(const QList<XoqRoute> &routes, quint32 destination,
                                       int prefixLength, bool onLinkOnly = false);
    // metricAbove is a metric higher than that of every route not on excludeIfIndex and not
    // ours, so a route of that metric on excludeIfIndex never wins a tie against the others.
    quint32 metricAbove(int excludeIfIndex);
};

#endif
