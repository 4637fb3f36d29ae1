#ifndef XOQ_TUN_LINK_H
#define XOQ_TUN_LINK_H

#include <QString>
#include <QtGlobal>

#include <sys/types.h>

#include "xoq_tuntap.h"

// What one connection through the tunnel set up outside the device (routes, name servers,
// metrics), as the connect sequence found it and the disconnect sequence needs it back.
using XoqTunLinkState = TunTapConnection;

// The device and network configuration side the Linux tunnel runs over: one process-wide device
// with a stop event, and the connect and disconnect sequences that set and undo routes and name
// servers. Every call comes from the service's event-loop thread except assignParams, isRunning,
// deviceFd and stopFd, which the worker calls on the tunnel thread.
class XoqTunLink {
  public:
    virtual ~XoqTunLink() = default;

    // createDevice opens the device with its link up and the stop event cleared. Returns the tun
    // socket number (above 0) and sets deviceName, or -1 when no device could be opened.
    [[nodiscard]] virtual int createDevice(QString &deviceName) = 0;
    // deviceFd is the open device's descriptor, -1 when none is open. One read of it gives one
    // whole packet, one write takes one. The link keeps it: callers never close it.
    virtual int deviceFd() const = 0;
    // assignParams gives the device its address with the dotted mask: 0 on success, any other
    // value when the address could not be set.
    [[nodiscard]] virtual int assignParams(const QString &address, const QString &gateway,
                                           const QString &mask) = 0;
    // deleteStaleAddresses removes every address the device holds; true when all went.
    [[nodiscard]] virtual bool deleteStaleAddresses() = 0;
    // writeTun writes one packet whole: len, or -1.
    virtual ssize_t writeTun(const void *buf, size_t len) = 0;

    // The manual-reset stop event: setStopEvent makes isRunning false until resetStopEvent
    // (which makes it true again while a device is open). isRunning is safe from any thread.
    virtual void setStopEvent() = 0;
    virtual void resetStopEvent() = 0;
    virtual bool isRunning() const = 0;
    // stopFd is the stop event as a descriptor that stays readable from setStopEvent to
    // resetStopEvent, so a reader that waits on it never misses a stop; -1 when there is none
    // (the reader then looks at isRunning now and then).
    virtual int stopFd() const = 0;

    // connectSequence sets routes and name servers for the configured device and fills the
    // state's found values. True when the tunnel carries traffic afterwards; false when it does
    // not (no default gateway, say), having changed nothing.
    [[nodiscard]] virtual bool connectSequence(XoqTunLinkState &state) = 0;
    // disconnectSequence undoes connectSequence and closes the device.
    virtual void disconnectSequence(XoqTunLinkState &state) = 0;
    // addUpstreamRoute adds a host route to address through the old gateway while a device is
    // open; true when the route is there afterwards.
    [[nodiscard]] virtual bool addUpstreamRoute(XoqTunLinkState &state, const QString &address) = 0;
    // restoreUpstreamRoute finds the default gateway again and re-adds the host route to the
    // node; true when the route is there afterwards.
    [[nodiscard]] virtual bool restoreUpstreamRoute(XoqTunLinkState &state)
    {
        Q_UNUSED(state)
        return false;
    }

    // isOnOtherLink: address (host order) lies in a network directly connected on another link
    // than the device's.
    virtual bool isOnOtherLink(quint32 address)
    {
        Q_UNUSED(address)
        return false;
    }
    // The networks of links other than the device's: their routes, connected or through a
    // gateway, the default routes aside.
    virtual QList<XoqRoute> otherLinksRoutes() { return {}; }

    // The network monitor: started once when the tunnel is made, and told the tunnel's
    // addresses each time its thread starts.
    virtual void monitoringStart() {}
    virtual void setMonitorAddresses(const QString &serverAddress, const QString &tunnelDestination,
                                     const QString &tunnelGateway)
    {
        Q_UNUSED(serverAddress)
        Q_UNUSED(tunnelDestination)
        Q_UNUSED(tunnelGateway)
    }
};

#endif
