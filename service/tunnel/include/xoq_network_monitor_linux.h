#ifndef XOQ_NETWORK_MONITOR_LINUX_H
#define XOQ_NETWORK_MONITOR_LINUX_H

#include "xoq_network_monitor.h"
#include "xoq_net_event_source.h"
#include "xoq_route_table.h"

#include <QHash>
#include <QMutex>

#include <memory>

// The monitor over the kernel's route and link announcements. A route without a next hop that
// appears or goes is the gateway coming or going. Linux flushes the routes of a link that goes
// down without announcing them, so a link other than the loopback and the tunnel that stops
// being usable counts as the gateway going too. Routes on the tunnel device are the tunnel's
// own and tell nothing about the network. A link whose carrier comes back keeps its routes, so
// its return counts as the gateway coming back. The default route in use is remembered, so that
// another gateway or link taking its place, or an address its link loses, is told as a change
// of network.
class XoqNetworkMonitorLinux : public XoqNetworkMonitorAbstract {
    Q_OBJECT
  public:
    // A monitor over source; the registration (source->start) runs on the global thread pool.
    // With a table, starting reads whether a gateway is there already: announcements tell only
    // of changes, and a network that was up before the start would otherwise never count.
    explicit XoqNetworkMonitorLinux(std::unique_ptr<XoqNetEventSource> source,
                                    std::unique_ptr<XoqRouteTable> table = nullptr,
                                    QObject *parent = nullptr);
    ~XoqNetworkMonitorLinux() override;

    bool isTunDriverInstalled() override;
    // True once the registration task has run (whether or not it succeeded).
    bool isRegistered() const { return m_registered.load(); }

  public slots:
    [[nodiscard]] bool monitoringStart() override;
    [[nodiscard]] bool monitoringStop() override;
    void sltSetTapIfIndex(ulong index);
    void sltSetIfIndex(ulong index);

  private:
    void onRoute(XoqNetEventSource::RouteChange change, const XoqRoute &route);
    void onLink(int ifIndex, const QString &name, bool usable, bool wasUsable, bool removed);
    void onAddress(int ifIndex, bool added, quint32 address, int prefixLength);
    void onRule(bool added, int priority, int protocol);
    bool isTunnelInterface(int ifIndex, const QString &name) const;
    void readGatewayFromTable();
    // The default route of a usable link other than the tunnel with the lowest metric, from the
    // table; without a table, fallback. False when there is none.
    bool bestDefaultRoute(const XoqRoute *fallback, XoqRoute *out);
    // Takes route (or none) as the default route in use; true when it replaces another one of
    // another gateway or link.
    bool takeUplink(const XoqRoute *route);

    QMutex m_mutex; // guards starting and stopping
    std::atomic<ulong> m_tapIfIndex{0};
    std::atomic<ulong> m_ifIndex{0};
    std::atomic<bool> m_registered{false};
    std::unique_ptr<XoqNetEventSource> m_source;
    std::unique_ptr<XoqRouteTable> m_table;
    QMutex m_uplinkLock; // guards the three below
    bool m_hasUplink = false;
    XoqRoute m_uplink;
    QHash<int, bool> m_linkDown; // links seen losing their use, until they are back
};

#endif
