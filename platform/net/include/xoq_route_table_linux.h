#ifndef XOQ_ROUTE_TABLE_LINUX_H
#define XOQ_ROUTE_TABLE_LINUX_H

#include "xoq_route_table.h"

// The kernel's main table over rtnetlink. A route without a gateway is added with link scope
// (an interface route); one with a gateway with universe scope.
class XoqRouteTableLinux : public XoqRouteTable {
  public:
    QList<XoqRoute> routes(QString *error = nullptr) override;
    XoqNetResult add(const XoqRoute &route, QString *error) override;
    XoqNetResult replace(const XoqRoute &route, QString *error) override;
    [[nodiscard]] bool remove(const XoqRoute &route, QString *error) override;
    QList<XoqRoute6> routes6(QString *error = nullptr) override;
    XoqNetResult add6(const XoqRoute6 &route, QString *error) override;
    [[nodiscard]] bool remove6(const XoqRoute6 &route, QString *error) override;
    [[nodiscard]] bool raiseGuard(int tunIfIndex, QString *error) override;
    bool guardRaised() override;
    XoqNetResult exempt(const XoqPrefix &network, QString *error) override;
    [[nodiscard]] bool unexempt(const XoqPrefix &network, QString *error) override;
    QList<XoqPrefix> exemptions(QString *error = nullptr) override;
    int lowerGuard() override;
    QList<XoqPrefix> linkNetworks(int excludeIfIndex, QString *error = nullptr) override;
};

#endif
