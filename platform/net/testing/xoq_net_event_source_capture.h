/*
 * Lets a test stand in for the network monitor: start and stop only flip a flag, and the helpers
 * push route, link and rule events through the base class without looking at it.
 */
#ifndef XOQ_NET_EVENT_SOURCE_CAPTURE_H
#define XOQ_NET_EVENT_SOURCE_CAPTURE_H

#include "xoq_net_event_source.h"

// An event source the test drives by hand.
class XoqNetEventSourceCapture : public XoqNetEventSource {
    Q_OBJECT
  public:
    using XoqNetEventSource::XoqNetEventSource;
    [[nodiscard]] bool start(QString *) override
    {
        m_started = true;
        return true;
    }
    void stop() override { m_started = false; }
    bool isStarted() const { return m_started; }

    void route(RouteChange change, const XoqRoute &r) { emit routeChanged(change, r); }
    void link(int ifIndex, const QString &name, unsigned flags, bool removed = false)
    {
        // Goes through the base class's link handling, whereas route() and rule() emit their
        // signals directly.
        deliverLink(ifIndex, name, flags, removed);
    }
    void seed(int ifIndex, unsigned flags) { seedLink(ifIndex, flags); }
    void rule(bool added, int priority, int protocol)
    {
        emit ruleChanged(added, priority, protocol);
    }

  private:
    bool m_started = false;
};

#endif
