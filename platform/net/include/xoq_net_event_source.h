#ifndef XOQ_NET_EVENT_SOURCE_H
#define XOQ_NET_EVENT_SOURCE_H

#include "xoq_net_types.h"

#include <QHash>
#include <QMutex>
#include <QObject>

// Changes of the IPv4 routes of the main table, of the links and of the policy rules, as the
// kernel announces them.
// Signals come from the thread that reads the announcements (not the object's own thread):
// connect with Qt::DirectConnection and keep the slots thread-safe, or let Qt queue them.
//
// Linux sends no route messages for the routes a link loses when it goes down, so the link
// signals carry whether the link was usable before: a link that stops being usable (no longer up
// and running) counts as its routes going away.
class XoqNetEventSource : public QObject {
    Q_OBJECT
  public:
    enum RouteChange { RouteAdded, RouteRemoved, RouteReplaced };
    Q_ENUM(RouteChange)

    explicit XoqNetEventSource(QObject *parent = nullptr);
    ~XoqNetEventSource() override;

    // start begins reading announcements; false with *error when it cannot subscribe.
    // Calling it while started does nothing and returns true.
    [[nodiscard]] virtual bool start(QString *error) = 0;
    // stop ends the reading and waits for it: no signal comes after stop returns.
    virtual void stop() = 0;

  signals:
    void routeChanged(XoqNetEventSource::RouteChange change, const XoqRoute &route);
    // usable: up and running now; wasUsable: the same before this announcement (false for a
    // link not seen before); removed: the link is gone.
    void linkChanged(int ifIndex, const QString &name, bool usable, bool wasUsable, bool removed);
    void addressChanged(int ifIndex, bool added, quint32 address, int prefixLength);
    // A policy rule of either family came or went: its priority and the protocol that made it.
    void ruleChanged(bool added, int priority, int protocol);

  protected:
    // Emits linkChanged with the link's former state, which it then keeps.
    void deliverLink(int ifIndex, const QString &name, unsigned flags, bool removed);
    // Records a link's state without a signal (the state at start).
    void seedLink(int ifIndex, unsigned flags);

  private:
    QMutex m_linksLock;
    QHash<int, bool> m_usable;
};

#endif
