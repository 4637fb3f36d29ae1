#ifndef XOQ_ROUTE_TABLE_LINUX_H
#define XOQ_ROUTE_TABLE_LINUX_H

#include "xoq_route_table.h"

// The kernel's main table over rtnetlink. A route without a gateway is added with link scope
// (an interface route); one with a gateway with universe scope.
class XoqRouteTableLinux : public XoqRouteTable {
  public:
    QList<XoqRoute> routes(QString *error = nullptr) override;
    XoqNetResult add(const XoqRoute &route, QString *error) override;
    [[nodiscard]] bool remove(const XoqRoute &route, QString *error) override;
    QList<XoqRoute6> routes6(QString *error = nullptr) override;
    XoqNetResult add6(const XoqRoute6 &route, QString *error) override;
    [[nodiscard]] bool remove6(const XoqRoute6 &route, QString *error) override;
};

#endif
