/*
 * Works on the list routes() gives: removes the entries that carry the program's own protocol
 * number, or picks the default route with the lowest metric.
 */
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
        // An ifIndex of 0 matches every interface.
        if (r.protocol != ownProtocol() || (ifIndex != 0 && r.ifIndex != ifIndex)) {
            continue;
        }
        QString error;
        if (remove(r, &error)) {
            ++removed;
        } else {
            ++failed;
        }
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
        // *out is read only once found is set, so the caller need not fill it; of equal metrics
        // the first stays.
        if (!found || r.metric < out->metric) {
            *out = r;
            found = true;
        }
    }
    return found;
}
