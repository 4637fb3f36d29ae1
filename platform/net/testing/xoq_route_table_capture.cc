/*
 * Imitates the routing table with plain lists that a test can fill and inspect directly. Changes
 * to routes are checked against the rows already held, then logged; guard and exemption changes
 * and dropInterface() leave no log entry. Two switches inject failures: failListing covers the
 * four listing calls, failAdd covers adding, replacing, raising the guard and exempting. Removals
 * ignore both and fail only when nothing matches.
 */
#include "xoq_route_table_capture.h"

// Whether a call is made to fail; its reason in *error then.
static bool failsWith(bool fails, const char *reason, QString *error)
{
    if (fails && error != nullptr) {
        *error = QString::fromLatin1(reason);
    }
    // Handing the flag back lets a caller set the error text and branch in one condition.
    return fails;
}

QList<XoqRoute> XoqRouteTableCapture::routes(QString *error)
{
    if (failsWith(failListing, "table unreadable", error)) {
        return {};
    }
    return table;
}

// The row of table with route's key (destination, prefix length, metric); -1 when none has it.
static int keyIndex(const QList<XoqRoute> &table, const XoqRoute &route)
{
    for (int i = 0; i < table.size(); ++i) {
        const XoqRoute &r = table[i];
        if (r.destination == route.destination && r.prefixLength == route.prefixLength &&
            r.metric == route.metric) {
            return i;
        }
    }
    return -1;
}

XoqNetResult XoqRouteTableCapture::add(const XoqRoute &route, QString *error)
{
    if (failsWith(failAdd, "refused", error)) {
        return XoqNetResult::Failed;
    }
    // A taken key is reported through the result alone: the old row, the log and *error stay
    // untouched.
    if (keyIndex(table, route) >= 0) {
        return XoqNetResult::Exists;
    }
    table.append(route);
    operations << QStringLiteral("add ") + XoqNet::describe(route);
    return XoqNetResult::Ok;
}

XoqNetResult XoqRouteTableCapture::replace(const XoqRoute &route, QString *error)
{
    if (failsWith(failAdd, "refused", error)) {
        return XoqNetResult::Failed;
    }
    const int i = keyIndex(table, route);
    if (i < 0) {
        table.append(route);
    } else {
        // Interface and protocol are outside the key, so a replace can move a route to another
        // interface while it keeps its position in the list.
        table[i] = route;
    }
    operations << QStringLiteral("replace ") + XoqNet::describe(route);
    return XoqNetResult::Ok;
}

bool XoqRouteTableCapture::remove(const XoqRoute &route, QString *error)
{
    for (int i = 0; i < table.size(); ++i) {
        const XoqRoute &r = table[i];
        // Stricter than the key used for adding: a route with the same destination, prefix length
        // and metric but on interface 3 does not remove the row on interface 2.
        if (r.destination == route.destination && r.prefixLength == route.prefixLength &&
            r.metric == route.metric && r.ifIndex == route.ifIndex &&
            r.protocol == route.protocol) {
            // Logged before the removal, because r refers to the row that removeAt() takes out.
            operations << QStringLiteral("del ") + XoqNet::describe(r);
            table.removeAt(i);
            return true;
        }
    }
    // failsWith(true, ...) returns true after filling in the error, so the negation makes this
    // false.
    return !failsWith(true, "No such process", error);
}

QList<XoqRoute6> XoqRouteTableCapture::routes6(QString *error)
{
    if (failsWith(failListing, "table unreadable", error)) {
        return {};
    }
    return table6;
}

XoqNetResult XoqRouteTableCapture::add6(const XoqRoute6 &route, QString *error)
{
    if (failsWith(failAdd, "refused", error)) {
        return XoqNetResult::Failed;
    }
    for (const XoqRoute6 &r : table6) {
        if (r.sameKey(route)) {
            return XoqNetResult::Exists;
        }
    }
    table6.append(route);
    operations << QStringLiteral("add ") + XoqNet::describe(route);
    return XoqNetResult::Ok;
}

bool XoqRouteTableCapture::remove6(const XoqRoute6 &route, QString *error)
{
    for (int i = 0; i < table6.size(); ++i) {
        // Needs full equality, while add6() compares only sameKey().
        if (table6[i] == route) {
            operations << QStringLiteral("del ") + XoqNet::describe(table6[i]);
            table6.removeAt(i);
            return true;
        }
    }
    return !failsWith(true, "No such process", error);
}

void XoqRouteTableCapture::dropInterface(int ifIndex)
{
    // Walks from the end so that removing row i shifts only rows already checked; going forwards
    // would skip the row after each removal.
    for (int i = table.size() - 1; i >= 0; --i) {
        if (table[i].ifIndex == ifIndex) {
            table.removeAt(i);
        }
    }
}

bool XoqRouteTableCapture::raiseGuard(int tunIfIndex, QString *error)
{
    if (failsWith(failAdd, "refused", error)) {
        return false;
    }
    guard = true;
    // Zero or a negative index keeps the interface given earlier: raising with 40 and then with 0
    // leaves 40.
    guardTunIf = tunIfIndex > 0 ? tunIfIndex : guardTunIf;
    return true;
}

bool XoqRouteTableCapture::guardRaised()
{
    return guard;
}

XoqNetResult XoqRouteTableCapture::exempt(const XoqPrefix &network, QString *error)
{
    if (failsWith(failAdd, "refused", error)) {
        return XoqNetResult::Failed;
    }
    if (exempted.contains(network)) {
        return XoqNetResult::Exists;
    }
    exempted.append(network);
    return XoqNetResult::Ok;
}

bool XoqRouteTableCapture::unexempt(const XoqPrefix &network, QString *error)
{
    // The right-hand side runs only when nothing was removed, so *error is written just for an
    // unknown network.
    return exempted.removeAll(network) > 0 || !failsWith(true, "No such file or directory", error);
}

QList<XoqPrefix> XoqRouteTableCapture::exemptions(QString *error)
{
    if (failsWith(failListing, "table unreadable", error)) {
        return {};
    }
    return exempted;
}

int XoqRouteTableCapture::lowerGuard()
{
    guard = false;
    guardTunIf = 0;
    exempted.clear();
    return 0;
}

QList<XoqPrefix> XoqRouteTableCapture::linkNetworks(int, QString *error)
{
    if (failsWith(failListing, "table unreadable", error)) {
        return {};
    }
    // The excluded interface is ignored, so the test must leave that link's networks out of the
    // list itself.
    return networks;
}
