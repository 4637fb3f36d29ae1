#ifndef XOQ_TUNTAP_H
#define XOQ_TUNTAP_H

#include "xoq_kill_switch.h"
#include "xoq_resolver_config.h"
#include "xoq_route_table.h"
#include "xoq_shared.h"
#include "xoq_tun_device.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>

// One open of the device, keyed by its tun socket number.
struct TapDeviceRecord {
    int fd = -1;
    QString name;
};

// What TunTap knows of one interface, keyed by its index and made on first use. The name
// servers are the machine's on Linux, not an adapter's, so dnsServers stays empty, and the
// adapters' own settings are never changed (the halves on the device outrank their default
// routes), so splitTunnelState stays -1.
struct AdapterRecord {
    bool dhcpEnabled = false;
    int splitTunnelState = -1;
    XoqRoute defaultRoute; // the interface's default route as defaultGateway last found it
    QString adapterName;   // the interface name
    QString dnsServers;
};

// The tunnel's share of the routes, DNS and metrics while a connection holds the device. The
// tunnel object keeps one and hands it to the connect and disconnect sequences.
struct TunTapConnection {
    QString nodeAddress; // name or dotted text, as the node was given
    quint16 nodePort = 0;
    QString gateway;    // the tunnel's gateway from the node
    QString oldGateway; // the default gateway outside the tunnel, before it
    QString upstreamResolvedAddress;
    QString defaultAdapterName;
    QString tapAdapterName;
    quint32 defaultMetric = 0;
    quint32 tunMetric = 0;
};

// The process-wide owner of the tunnel device and of every change to routes and name servers.
// All traffic enters the tunnel through 0.0.0.0/1 and 128.0.0.0/1 on the device, while a /32
// host route keeps the node reached through the gateway in use before the tunnel; the user's own
// default route is never changed. The tunnel carries IPv4 only, so ::/1 and 8000::/1 are
// unreachable while it stands: IPv6 to a global address fails at once (applications fall back to
// IPv4) instead of leaving outside the tunnel, while the links' own prefixes and link-local
// traffic, more specific, go on as before. Each route added here carries the route table's own
// protocol number, so teardown removes exactly those, and making the owner removes what a run that
// died left behind (routes and name servers).
//
// The service's entry owns the one of the process and makes it current with an
// XoqSharedScope<TunTap> for its lifetime; a test makes its own over the capture backends.
class TunTap {
  public:
    // The tun socket number every open returns; it also travels in the data path's packets.
    static constexpr int kTunSocket = 100;
    static constexpr int kDeviceMtu = 1500;
    // Fall-back metrics when the route table cannot be read.
    static constexpr quint32 kFallbackDefaultMetric = 35;
    static constexpr quint32 kFallbackTunMetric = 100;
    // The metric of the IPv6 blocks: below any other route of the same prefixes.
    static constexpr quint32 kIpv6BlockMetric = 1;

    // Over the Linux layer: the TUN device, the kernel's route table, the machine's resolver,
    // which keeps what it must undo in the service's data folder, and the packet filter. Removes
    // the leftovers but for a guard (rules or the filter's table), which it takes over: the
    // user's request decides whether it stays.
    TunTap();
    // Over other implementations (tests use the capture ones, so the real system is never
    // touched); removes the leftovers on them, as above. Without a filter the guard is the
    // routes' alone.
    TunTap(std::unique_ptr<XoqTunDevice> device, std::unique_ptr<XoqRouteTable> routes,
           std::unique_ptr<XoqResolverConfig> resolver,
           std::unique_ptr<XoqKillSwitch> filter = nullptr);
    ~TunTap();
    TunTap(const TunTap &) = delete;
    TunTap &operator=(const TunTap &) = delete;

    // The one of the innermost live XoqSharedScope<TunTap>; a use while there is none is a
    // programming error and stops the program.
    static TunTap &getInstance();

    XoqTunDevice *device() { return m_device.get(); }
    XoqRouteTable *routeTable() { return m_routes.get(); }
    XoqResolverConfig *resolver() { return m_resolver.get(); }
    // The interface name the device gets: the build setting.
    static QString adapterId();

    // --- The device ---
    // createDevice opens a new device and brings its link up; returns kTunSocket with
    // deviceName set, or -1 when the device cannot be opened.
    [[nodiscard]] int createDevice(QString &deviceName);
    // The same over an already opened tunnel descriptor of interface name (the device owns fd).
    [[nodiscard]] int createDevice(int fd, const QString &name, QString &deviceName);
    // readTun waits for one packet: its length, -3 when the stop event is set, -1 on failure.
    ssize_t readTun(void *buf, size_t len);
    // The log line of a failed read of the device, with the system's error code.
    static void reportReadError(int code);
    // writeTun writes one packet whole: len, or -1.
    ssize_t writeTun(const void *buf, size_t len);
    // assignParams gives the device addr with mask: 0 on success (an address already there
    // counts), 1 when the address is refused, -1 when the texts are no IPv4 addresses.
    [[nodiscard]] int assignParams(const QString &addr, const QString &gw, const QString &mask);
    [[nodiscard]] bool deleteStaleAddresses();
    // Removes every address of the device but keep: an earlier connection's address goes only
    // once the new one is in, as the last address leaving takes every route through the device
    // with it.
    [[nodiscard]] bool deleteAddressesExcept(const XoqIfAddress &keep);
    void closeDevice();
    void setStopEvent();
    void resetStopEvent();
    bool isRunning() const { return m_running.load(); }
    // The device's stop event as a descriptor, readable while it is set (-1: none).
    int stopEventFd() const { return m_device->stopFd(); }
    int tapIfIndex() const { return m_tapIfIndex.load(); }
    int defaultIfIndex() const { return m_defaultIfIndex.load(); }
    // The gateway with its last octet 0: gateways .1 and .254 of one /24 give the same network.
    static QString remoteNetwork(const QString &gateway);

    // --- Routes, name servers and metrics ---
    QString defaultGateway();
    QString adapterName(int ifIndex);
    bool isDhcpEnabled(int ifIndex);
    [[nodiscard]] bool interfaceMetrics(quint32 &defaultMetric, quint32 &tunMetric);
    [[nodiscard]] bool setSplitTunneling(int ifIndex, bool enable);
    void restoreSplitTunneling();
    // setNameServer: a comma-separated server list on the tunnel's interface sends every query
    // there; the empty text drops it. Other interfaces keep theirs: Linux has one resolver.
    [[nodiscard]] bool setNameServer(int ifIndex, const QString &servers);
    [[nodiscard]] bool resetNameServer(int ifIndex);
    void resetAllNameServers();
    // From now on the teardown leaves the tunnel's name servers named, with what undoes them
    // kept on the disk: a stop the user did not ask for while the request is Connect. The next
    // start keeps them while the guard it finds stands, and its setNameServer takes over from
    // the user's configuration kept then, never from the tunnel's servers; lowerGuard (the
    // request's end) puts the user's back.
    void keepNameServers();
    // addRoute kind 1 is a route on the device (0.0.0.0 with mask 0.0.0.0 becomes the two
    // halves of the address space), kind 0 one through nexthop on the default adapter
    // (0.0.0.0 as nexthop: on-link). keep records it for deleteCreatedRoutes. True when the
    // route is there afterwards ("Route is already present." counts).
    bool addRoute(int kind, const QString &destination, const QString &nexthop, quint32 metric,
                  const QString &mask, bool keep);
    [[nodiscard]] bool deleteInterfaceRoutes(int ifIndex);
    [[nodiscard]] bool deleteRoutesTo(const QString &destination);
    [[nodiscard]] bool deleteCreatedRoutes();
    QList<XoqRoute> createdRoutes() const;
    static QString resolveAddress(const QString &host, quint16 port);
    [[nodiscard]] int flushDnsCache();
    // isOnOtherLink: address lies in a network the machine reaches on a link other than the
    // tunnel's, connected or through a gateway, the default route aside; a route of the tunnel's
    // to it (the gateway's, the name server's) would take over that network's traffic.
    bool isOnOtherLink(quint32 address);
    // The routes of links other than the tunnel's that carry a network, the default routes
    // aside (XoqRouteTable::otherLinksRoutes).
    QList<XoqRoute> otherLinksRoutes();
    // blockIpv6 makes ::/1 and 8000::/1 unreachable; true when both are in place. unblockIpv6
    // removes what blockIpv6 added.
    bool blockIpv6();
    void unblockIpv6();
    QList<XoqRoute6> createdRoutes6() const;
    // Called by nothing in the service. The DHCP client is not the service's on Linux: renew and
    // release answer 1 for an unknown interface and -1 (logged) for any other.
    [[nodiscard]] int renewAddress(int ifIndex);
    [[nodiscard]] int releaseAddress(int ifIndex);
    // Deletes the default route that defaultGateway recorded for defaultIfIndex().
    [[nodiscard]] bool deleteDefaultRoute();
    // The number of routes whose destination is 0.0.0.0 (the lower half included), 0 when the
    // table cannot be read.
    int defaultRouteCount();
    QMap<int, AdapterRecord> adapters() const;
    // Removes our routes and name servers left by an earlier run (a guard, and the name servers
    // kept with it, are the user's request's to lower); true when nothing is left.
    [[nodiscard]] bool removeLeftovers();

    // --- The guard ---
    // While the user's request is Connect, nothing leaves outside the tunnel but the stream to
    // the node, the control servers and what the LAN's own networks (a fixed list of private
    // space, less the tunnel's network) and the links' upkeep need, whatever routes other links
    // gain or a socket names. The packet filter's table holds that promise (XoqKillSwitch); policy
    // rules ahead of the main table steer everything else to the tunnel, or nowhere while it is
    // down, so that it fails at once instead of meeting the filter.
    // Only the user's request raises and lowers it (raiseGuardAhead, lowerGuard); the sequences
    // below only bring a standing guard up to date. raiseGuard puts it up for c (idempotent: the
    // exemptions follow what c, the peers and the links need now; a c without a tunnel keeps
    // what the last one named); false (logged) when a part is missing. raiseGuardAhead puts it
    // up before any tunnel stands, with peers (hosts, addresses or names, and their ports: the
    // control servers, the node) reached outside it from then on. lowerGuard takes it down.
    [[nodiscard]] bool raiseGuard(const TunTapConnection &c = TunTapConnection());
    [[nodiscard]] bool raiseGuardAhead(const QList<QPair<QString, quint16>> &peers);
    void lowerGuard();
    // The guard a stopped service left (its policy rules and the filter's table), taken down
    // where no service runs, and the user's name servers put back; the number of parts still
    // there.
    static int lowerGuardLeft();
    // What an earlier run left with the resolver put back (othersOnly: but what this start's
    // back-end left, for it to take over); false (logged) when something stays.
    [[nodiscard]] static bool restoreNameServersLeft(XoqResolverConfig &resolver,
                                                     bool othersOnly = false);
    bool guardUp() const;

    // --- The sequences ---
    // connectSequence sets routes, name servers and metrics for the device just configured.
    // True when the tunnel carries traffic; false (nothing changed) when there is no default
    // gateway or the node's address does not resolve.
    [[nodiscard]] bool connectSequence(TunTapConnection &c);
    // disconnectSequence undoes connectSequence and closes the device.
    void disconnectSequence(TunTapConnection &c);
    // addUpstreamRoute puts a host route to address (resolved first) through the old gateway.
    [[nodiscard]] bool addUpstreamRoute(TunTapConnection &c, const QString &address);
    // restoreUpstreamRoute finds the default gateway again and puts the host route to the node
    // back through it: a link that went down took the route with it. Called before every
    // automatic reconnect.
    [[nodiscard]] bool restoreUpstreamRoute(TunTapConnection &c);

  private:
    // replace puts route in place of the one with its key instead of leaving that one there.
    bool addOne(const XoqRoute &route, const QString &dst, const QString &hop, const QString &mask,
                bool keep, bool replace = false);
    // kind names the route in the log: "route" or "route to gw".
    [[nodiscard]] bool removeCreated(const XoqRoute &route, const char *kind);
    // The route table, false (logged) when it cannot be read.
    [[nodiscard]] bool readRoutes(QList<XoqRoute> *out);
    // Removes the routes of ours that the tunnel no longer wants, once the wanted ones are in.
    void removeCreatedExcept(const QList<XoqRoute> &wanted);
    // The packet size of the host routes outside the tunnel: IPv6's least MTU, which every
    // path carries.
    static constexpr quint32 kHostRouteMtu = 1280;
    static XoqRoute routeOf(int kind, quint32 dst, int prefix, quint32 hop, quint32 metric,
                            int ifIndex);
    QList<XoqRoute> tunnelRoutes(const TunTapConnection &c) const;
    // The prefix the tunnel's address gets: the node's, or 32 (no network route) where that
    // network shares addresses with a route of another link.
    int addressPrefix(quint32 address, int prefixLength);
    // The host route to c's node through c.oldGateway in place, and none through another.
    [[nodiscard]] bool putHostRoute(TunTapConnection &c);
    // Our host route to address through gateway at metric in place, swapped in one change for
    // one of ours in its way, and after it none of ours to address by another way.
    [[nodiscard]] bool moveHostRoute(const QString &address, const QString &gateway,
                                     quint32 metric);
    void flushWithLog();
    // The networks the guard leaves to the main table: the node's and every other host route of
    // ours outside the tunnel, the networks of the other links' addresses, and the networks of
    // their routes that lie in address space no Internet host holds.
    QList<XoqPrefix> guardExemptions(const TunTapConnection &c);
    // What the filter lets out for c: the peers, the tunnel's name server, its network.
    XoqKillSwitchRules filterRules(const TunTapConnection &c) const;
    // The peers of c and of raiseGuardAhead, and the host routes of ours outside the tunnel with
    // c's port.
    QList<XoqPeer> guardPeers(const TunTapConnection &c) const;
    // The tunnel's network and gateway, which no exemption may cover.
    QList<XoqPrefix> tunnelNetworks(const TunTapConnection &c) const;
    [[nodiscard]] bool raiseFilter(const TunTapConnection &c);
    void routeNameServerIntoTunnel(const TunTapConnection &c);

    mutable QMutex m_lock; // guards the records below against the tunnel thread
    const std::unique_ptr<XoqTunDevice> m_device;
    const std::unique_ptr<XoqRouteTable> m_routes;
    const std::unique_ptr<XoqResolverConfig> m_resolver;
    const std::unique_ptr<XoqKillSwitch> m_filter; // nullptr: none
    QList<XoqPeer> m_guardPeers;
    TunTapConnection m_guardConnection; // what the guard was last raised for
    XoqKillSwitchRules m_filterRules;   // what the filter was last raised with
    bool m_filterUp = false;            // m_filterRules stand in the kernel
    QMap<int, TapDeviceRecord> m_devices;
    int m_currentDevice = -1;
    std::atomic<int> m_defaultIfIndex{0};
    std::atomic<int> m_tapIfIndex{-1};
    std::atomic<bool> m_running{false};
    // The teardown leaves the tunnel's name servers (keepNameServers); a start found those an
    // earlier run kept with its guard. Either way lowerGuard puts the user's back.
    std::atomic<bool> m_keepDns{false};
    std::atomic<bool> m_dnsLeft{false};
    XoqIfAddress m_tunAddressContext;
    // The metric of the tunnel network's route, which its other routes of one host share: each
    // loses every tie with the other links' routes.
    quint32 m_tunNetworkMetric = 0;
    QList<XoqRoute> m_createdRoutes;
    QList<XoqRoute6> m_createdRoutes6;
    QMap<int, AdapterRecord> m_adapters;
    bool m_dnsSet = false;
    bool m_guardUp = false;
};

#endif
