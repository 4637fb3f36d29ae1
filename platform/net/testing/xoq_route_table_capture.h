#ifndef XOQ_ROUTE_TABLE_CAPTURE_H
#define XOQ_ROUTE_TABLE_CAPTURE_H

#include "xoq_route_table.h"

#include <QStringList>

// A route table kept as data, with the kernel's key rules: a route is the same as another when
// destination, prefix length and metric agree; removal matches interface and protocol as well.
class XoqRouteTableCapture : public XoqRouteTable {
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

    // What the kernel does when a link goes down: its routes vanish without a word.
    void dropInterface(int ifIndex);

    QList<XoqRoute> table;
    QList<XoqRoute6> table6;
    // "add ROUTE", "replace ROUTE" and "del ROUTE" in order, with XoqNet::describe, both
    // families.
    QStringList operations;
    // The guard as data: whether it stands (and the tunnel interface of its table's default
    // route), what it exempts, and the networks of the other links' addresses.
    bool guard = false;
    int guardTunIf = 0;
    QList<XoqPrefix> exempted;
    QList<XoqPrefix> networks;
    // Makes routes() and routes6() fail, as an unreadable table would.
    bool failListing = false;
    // Makes add() and add6() fail with "refused", as a kernel that refuses the route would.
    bool failAdd = false;
};

#endif
