/*
 * Keeps the state flags of a network monitor in step with the signals it emits. The constructor
 * connects the object's own signals to lambdas that set or clear the flags, so emitting a signal
 * is what changes the state. The slots only store the addresses they are given.
 */
#include "network_monitor.h"

#include <QDebug>

XoqNetworkMonitorAbstract::XoqNetworkMonitorAbstract(QObject *parent) : QObject(parent)
{
    // A direct connection runs inside the emit, so the flag is up to date when the emit returns.
    // Qt calls receivers in the order they were connected, so direct receivers added after
    // construction already see the new value.
    connect(
        this, &XoqNetworkMonitorAbstract::sigMonitoringStarted, this,
        [this] {
            qDebug() << "Monitoring started";
            running = true;
        },
        Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigMonitoringFinished, this,
        [this] {
            qDebug() << "Monitoring finished";
            running = false;
        },
        Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigTunGatewayDefined, this,
        [this] { tunGatewayDefined = true; }, Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigTunGatewayUndefined, this,
        [this] { tunGatewayDefined = false; }, Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigOtherGatewayDefined, this,
        [this] { otherGatewayDefined = true; }, Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigOtherGatewayUndefined, this,
        [this] { otherGatewayDefined = false; }, Qt::DirectConnection);
}

XoqNetworkMonitorAbstract::~XoqNetworkMonitorAbstract() = default;

void XoqNetworkMonitorAbstract::sltSetDefaultGateway(QString gw)
{
    defaultGateway = gw;
}

void XoqNetworkMonitorAbstract::sltSetTunGateway(QString gw)
{
    tunGateway = gw;
}

void XoqNetworkMonitorAbstract::sltSetServerAddress(QString servAddr)
{
    serverAddress = servAddr;
}

void XoqNetworkMonitorAbstract::sltSetTunnelDestination(QString tunDest)
{
    tunnelDestination = tunDest;
}
