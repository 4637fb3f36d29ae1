#include "xoq_route_table_capture.h"

QList<XoqRoute> XoqRouteTableCapture::routes(QString *error)
{
    if (failListing) {
        if (error != nullptr) {
            *error = QStringLiteral("table unreadable");
        }
        return {};
    }
    return table;
}

XoqNetResult XoqRouteTableCapture::add(const XoqRoute &route, QString *error)
{
    if (failAdd) {
        if (error != nullptr) {
            *error = QStringLiteral("refused");
        }
        return XoqNetResult::Failed;
    }
    for (const XoqRoute &r : table) {
        if (r.destination == route.destination && r.prefixLength == route.prefixLength &&
            r.metric == route.metric) {
            return XoqNetResult::Exists;
        }
    }
    table.append(route);
    operations << QStringLiteral("add ") + XoqNet::describe(route);
    return XoqNetResult::Ok;
}

bool XoqRouteTableCapture::remove(const XoqRoute &route, QString *error)
{
    for (int i = 0; i < table.size(); ++i) {
        const XoqRoute &r = table[i];
        if (r.destination == route.destination && r.prefixLength == route.prefixLength &&
            r.metric == route.metric && r.ifIndex == route.ifIndex &&
            r.protocol == route.protocol) {
            operations << QStringLiteral("del ") + XoqNet::describe(r);
            table.removeAt(i);
            return true;
        }
    }
    if (error != nullptr) {
        *error = QStringLiteral("No such process");
    }
    return false;
}

void XoqRouteTableCapture::dropInterface(int ifIndex)
{
    for (int i = table.size() - 1; i >= 0; --i) {
        if (table[i].ifIndex == ifIndex) {
            table.removeAt(i);
        }
    }
}
