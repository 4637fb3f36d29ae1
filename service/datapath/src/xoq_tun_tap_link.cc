/*
 * Forwards the tunnel driver's link operations to the shared TunTap instance and its monitoring
 * calls to m_monitor. It holds no routing state: the caller owns the XoqTunLinkState and passes it
 * by reference to each route operation, and results go back unchanged.
 */
#include "xoq_tun_tap_link.h"

#include "xoq_network_monitor.h"
#include "xoq_tuntap.h"

// The name goes by non-const reference, so the device layer can change it; the driver takes only a
// positive result as a created device.
int XoqTunTapLink::createDevice(QString &deviceName)
{
    return TunTap::getInstance().createDevice(deviceName);
}

int XoqTunTapLink::deviceFd() const
{
    return TunTap::getInstance().device()->fd();
}

// Anything but 0 makes the worker report a failed setup and end.
int XoqTunTapLink::assignParams(const QString &address, const QString &gateway, const QString &mask)
{
    return TunTap::getInstance().assignParams(address, gateway, mask);
}

bool XoqTunTapLink::deleteStaleAddresses()
{
    return TunTap::getInstance().deleteStaleAddresses();
}

ssize_t XoqTunTapLink::writeTun(const void *buf, size_t len)
{
    return TunTap::getInstance().writeTun(buf, len);
}

void XoqTunTapLink::setStopEvent()
{
    TunTap::getInstance().setStopEvent();
}

// Needed when a device kept through a standby is used again, since the worker leaves its loop
// while the stop event is set.
void XoqTunTapLink::resetStopEvent()
{
    TunTap::getInstance().resetStopEvent();
}

bool XoqTunTapLink::isRunning() const
{
    return TunTap::getInstance().isRunning();
}

// With a negative descriptor the worker's wait falls back to a timeout and looks at isRunning()
// instead.
int XoqTunTapLink::stopFd() const
{
    return TunTap::getInstance().stopEventFd();
}

bool XoqTunTapLink::connectSequence(XoqTunLinkState &state)
{
    return TunTap::getInstance().connectSequence(state);
}

// The worker must have left its read before this call, because the sequence closes the device.
void XoqTunTapLink::disconnectSequence(XoqTunLinkState &state)
{
    TunTap::getInstance().disconnectSequence(state);
}

bool XoqTunTapLink::addUpstreamRoute(XoqTunLinkState &state, const QString &address)
{
    return TunTap::getInstance().addUpstreamRoute(state, address);
}

bool XoqTunTapLink::restoreUpstreamRoute(XoqTunLinkState &state)
{
    return TunTap::getInstance().restoreUpstreamRoute(state);
}

QList<XoqRoute> XoqTunTapLink::otherLinksRoutes()
{
    return TunTap::getInstance().otherLinksRoutes();
}

bool XoqTunTapLink::isOnOtherLink(quint32 address)
{
    return TunTap::getInstance().isOnOtherLink(address);
}

void XoqTunTapLink::monitoringStart()
{
    // The Linux monitor always starts; one that cannot read the table has logged why.
    (void)m_monitor->monitoringStart();
}

void XoqTunTapLink::setMonitorAddresses(const QString &serverAddress,
                                        const QString &tunnelDestination,
                                        const QString &tunnelGateway)
{
    m_monitor->sltSetServerAddress(serverAddress);
    m_monitor->sltSetTunnelDestination(tunnelDestination);
    m_monitor->sltSetTunGateway(tunnelGateway);
}
