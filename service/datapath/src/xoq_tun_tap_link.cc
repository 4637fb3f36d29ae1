#include "xoq_tun_tap_link.h"

#include "network_monitor_linux.h"
#include "tuntap.h"

namespace {

TunTapConnection toConnection(const XoqTunLinkState &s)
{
    TunTapConnection c;
    c.nodeAddress = s.nodeAddress;
    c.nodePort = s.nodePort;
    c.gateway = s.gateway;
    c.oldGateway = s.oldGateway;
    c.upstreamResolvedAddress = s.upstreamResolvedAddress;
    c.defaultAdapterName = s.defaultAdapterName;
    c.tapAdapterName = s.tapAdapterName;
    c.defaultMetric = s.defaultMetric;
    c.tunMetric = s.tunMetric;
    return c;
}

void keep(const TunTapConnection &c, XoqTunLinkState &s)
{
    s.oldGateway = c.oldGateway;
    s.upstreamResolvedAddress = c.upstreamResolvedAddress;
    s.defaultAdapterName = c.defaultAdapterName;
    s.tapAdapterName = c.tapAdapterName;
    s.defaultMetric = c.defaultMetric;
    s.tunMetric = c.tunMetric;
}

} // namespace

int XoqTunTapLink::createDevice(QString &deviceName)
{
    return TunTap::getInstance().createDevice(deviceName);
}

int XoqTunTapLink::deviceFd() const
{
    return TunTap::getInstance().device()->fd();
}

int XoqTunTapLink::assignParams(const QString &address, const QString &gateway,
                                const QString &mask)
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

void XoqTunTapLink::resetStopEvent()
{
    TunTap::getInstance().resetStopEvent();
}

bool XoqTunTapLink::isRunning() const
{
    return TunTap::getInstance().isRunning();
}

bool XoqTunTapLink::connectSequence(XoqTunLinkState &state)
{
    TunTapConnection c = toConnection(state);
    const bool carries = TunTap::getInstance().connectSequence(c);
    keep(c, state);
    return carries;
}

void XoqTunTapLink::disconnectSequence(XoqTunLinkState &state)
{
    TunTapConnection c = toConnection(state);
    TunTap::getInstance().disconnectSequence(c);
    keep(c, state);
}

bool XoqTunTapLink::addUpstreamRoute(XoqTunLinkState &state, const QString &address)
{
    TunTapConnection c = toConnection(state);
    const bool added = TunTap::getInstance().addUpstreamRoute(c, address);
    keep(c, state);
    return added;
}

void XoqTunTapLink::monitoringStart()
{
    XoqNetworkMonitorLinux::getInstance()->monitoringStart();
}

void XoqTunTapLink::setMonitorAddresses(const QString &serverAddress,
                                        const QString &tunnelDestination,
                                        const QString &tunnelGateway)
{
    XoqNetworkMonitorLinux *monitor = XoqNetworkMonitorLinux::getInstance();
    monitor->sltSetServerAddress(serverAddress);
    monitor->sltSetTunnelDestination(tunnelDestination);
    monitor->sltSetTunGateway(tunnelGateway);
}
