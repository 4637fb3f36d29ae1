/*
 * Selects, compares and removes routes from the lists that routes() and routes6() return, telling
 * this program's own routes from the rest by their protocol number. Questions about other links
 * first filter the list and then test it for overlap, while removal hands each matching entry back
 * to remove or remove6. No list is kept between calls here.
 */
#include "xoq_route_table.h"

#ifndef XOQ_ROUTE_PROTOCOL
#define XOQ_ROUTE_PROTOCOL 212
#endif

int XoqRouteTable::ownProtocol()
{
    return XOQ_ROUTE_PROTOCOL;
}

int XoqRouteTable::guardPriority()
{
    return XOQ_GUARD_PRIORITY;
}

XoqRouteTable::~XoqRouteTable() = default;

// An ifIndex of 0 takes the own routes of every link. A failed removal is counted and the loop
// goes on.
int XoqRouteTable::removeOwn(int ifIndex, int *failures)
{
    int removed = 0;
    int failed = 0;
    for (const XoqRoute &r : routes()) {
        if (r.protocol != ownProtocol() || (ifIndex != 0 && r.ifIndex != ifIndex)) {
            continue;
        }
        QString error;
        // The conditional yields the variable itself, so the increment lands on whichever counter
        // was chosen.
        ++(remove(r, &error) ? removed : failed);
    }
    for (const XoqRoute6 &r : routes6()) {
        if (r.protocol != ownProtocol() || (ifIndex != 0 && r.ifIndex != ifIndex)) {
            continue;
        }
        QString error;
        ++(remove6(r, &error) ? removed : failed);
    }
    if (failures != nullptr) {
        *failures = failed;
    }
    return removed;
}

bool XoqRouteTable::defaultRoute(int excludeIfIndex, XoqRoute *out)
{
    bool found = false;
    for (const XoqRoute &r : routes()) {
        // A gateway behind a link without its carrier answers nothing.
        if (r.prefixLength != 0 || r.ifIndex == excludeIfIndex || r.linkDown) {
            continue;
        }
        // Testing found first keeps *out from being read before it is set. Among equal metrics the
        // first listed wins: 100, 50, 50 gives the second entry.
        if (!found || r.metric < out->metric) {
            *out = r;
            found = true;
        }
    }
    return found;
}

QList<XoqRoute> XoqRouteTable::otherLinksRoutes(int excludeIfIndex)
{
    QList<XoqRoute> out;
    for (const XoqRoute &r : routes()) {
        // Default routes are left out because a prefix of 0 would overlap every destination.
        if (r.prefixLength > 0 && r.prefixLength <= 32 && r.ifIndex != excludeIfIndex &&
            r.protocol != ownProtocol()) {
            out.append(r);
        }
    }
    return out;
}

const XoqRoute *XoqRouteTable::overlapping(const QList<XoqRoute> &routes, quint32 destination,
                                           int prefixLength, bool onLinkOnly)
{
    for (const XoqRoute &r : routes) {
        if (onLinkOnly && r.gateway != 0) {
            continue;
        }
        // Two networks share an address exactly when the shorter prefix holds the other.
        if (XoqNet::contains(r.destination, qMin(r.prefixLength, prefixLength), destination)) {
            return &r;
        }
    }
    return nullptr;
}

bool XoqRouteTable::connectedRoute(quint32 address, int excludeIfIndex, XoqRoute *out)
{
    // overlapping returns a pointer into this list, so the list needs a name that lives until the
    // copy below.
    const QList<XoqRoute> others = otherLinksRoutes(excludeIfIndex);
    const XoqRoute *r = overlapping(others, address, 32, true);
    if (r) {
        *out = *r;
    }
    return r != nullptr;
}

bool XoqRouteTable::overlappingRoute(quint32 destination, int prefixLength, int excludeIfIndex,
                                     XoqRoute *out)
{
    const QList<XoqRoute> others = otherLinksRoutes(excludeIfIndex);
    const XoqRoute *r = overlapping(others, destination, prefixLength);
    if (r) {
        *out = *r;
    }
    return r != nullptr;
}

quint32 XoqRouteTable::metricAbove(int excludeIfIndex)
{
    quint32 highest = 0;
    for (const XoqRoute &r : routes()) {
        if (r.ifIndex != excludeIfIndex && r.protocol != ownProtocol() && r.metric > highest) {
            highest = r.metric;
        }
    }
    // Own routes are skipped above, so repeated calls do not climb. Metrics 100 and 600 give 601,
    // no routes give 1, and the maximum stays put because adding one would wrap to 0.
    return highest == 0xFFFFFFFFu ? highest : highest + 1;
}
