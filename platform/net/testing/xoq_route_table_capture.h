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
    [[nodiscard]] bool remove(const XoqRoute &route, QString *error) override;

    // What the kernel does when a link goes down: its routes vanish without a word.
    void dropInterface(int ifIndex);

    QList<XoqRoute> table;
    // "add ROUTE" and "del ROUTE" in order, with XoqNet::describe.
    QStringList operations;
    // Makes routes() fail, as an unreadable table would.
    bool failListing = false;
    // Makes add() fail with "refused", as a kernel that refuses the route would.
    bool failAdd = false;
};

#endif
