#include "xoq_route_table.h"

#ifndef XOQ_ROUTE_PROTOCOL
#define XOQ_ROUTE_PROTOCOL 212
#endif

int XoqRouteTable::ownProtocol()
{
    return XOQ_ROUTE_PROTOCOL;
}

XoqRouteTable::~XoqRouteTable() = default;

int XoqRouteTable::removeOwn(int ifIndex, int *failures)
{
    int removed = 0;
    int failed = 0;
    for (const XoqRoute &r : routes()) {
        if (r.protocol != ownProtocol() || (ifIndex != 0 && r.ifIndex != ifIndex)) {
            continue;
        }
        QString error;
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
        if (r.prefixLength != 0 || r.ifIndex == excludeIfIndex) {
            continue;
        }
        if (!found || r.metric < out->metric) {
            *out = r;
            found = true;
        }
    }
    return found;
}

bool XoqRouteTable::connectedRoute(quint32 address, int excludeIfIndex, XoqRoute *out)
{
    for (const XoqRoute &r : routes()) {
        if (r.gateway != 0 || r.prefixLength <= 0 || r.prefixLength > 32 ||
            r.ifIndex == excludeIfIndex || r.protocol == ownProtocol()) {
            continue;
        }
        if (XoqNet::contains(r.destination, r.prefixLength, address)) {
            *out = r;
            return true;
        }
    }
    return false;
}

bool XoqRouteTable::overlappingRoute(quint32 destination, int prefixLength, int excludeIfIndex,
                                     XoqRoute *out)
{
    // The carrier's side of a shared-address (CGNAT) link holds that space whether a route
    // of ours names it or not: the default route reaches it outside the tunnel.
    const int sharedShorter = qMin(kSharedPrefixLength, prefixLength);
    if (XoqNet::contains(kSharedSpace, sharedShorter, destination)) {
        *out = XoqRoute();
        out->destination = kSharedSpace;
        out->prefixLength = kSharedPrefixLength;
        return true;
    }
    for (const XoqRoute &r : routes()) {
        if (r.prefixLength <= 0 || r.prefixLength > 32 || r.ifIndex == excludeIfIndex ||
            r.protocol == ownProtocol()) {
            continue;
        }
        // Two networks share an address exactly when the shorter prefix holds the other.
        const int shorter = qMin(r.prefixLength, prefixLength);
        if (XoqNet::contains(r.destination, shorter, destination)) {
            *out = r;
            return true;
        }
    }
    return false;
}

quint32 XoqRouteTable::metricAbove(int excludeIfIndex)
{
    quint32 highest = 0;
    for (const XoqRoute &r : routes()) {
        if (r.ifIndex != excludeIfIndex && r.protocol != ownProtocol() && r.metric > highest) {
            highest = r.metric;
        }
    }
    return highest == 0xFFFFFFFFu ? highest : highest + 1;
}
