/*
 * Keeps the monitor's three state flags in step with its signals: direct connections made in the
 * constructor set or clear a flag within the emit itself. Qt calls slots in the order they were
 * connected, so a direct slot connected later already sees the new value.
 */
#include "xoq_network_monitor.h"

#include <QDebug>

XoqNetworkMonitorAbstract::XoqNetworkMonitorAbstract(QObject *parent) : QObject(parent)
{
    connect(
        this, &XoqNetworkMonitorAbstract::sigMonitoringStarted, this,
        [this] {
            qDebug() << "Monitoring started";
            m_running = true;
        },
        Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigMonitoringFinished, this,
        [this] {
            qDebug() << "Monitoring finished";
            m_running = false;
        },
        Qt::DirectConnection);
    // The flag holds the last signal and is no count: two sigTunGatewayDefined followed by one
    // sigTunGatewayUndefined leave it false.
    connect(
        this, &XoqNetworkMonitorAbstract::sigTunGatewayDefined, this,
        [this] { m_tunGatewayDefined = true; }, Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigTunGatewayUndefined, this,
        [this] { m_tunGatewayDefined = false; }, Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigOtherGatewayDefined, this,
        [this] { m_otherGatewayDefined = true; }, Qt::DirectConnection);
    connect(
        this, &XoqNetworkMonitorAbstract::sigOtherGatewayUndefined, this,
        [this] { m_otherGatewayDefined = false; }, Qt::DirectConnection);
}

XoqNetworkMonitorAbstract::~XoqNetworkMonitorAbstract() = default;

void XoqNetworkMonitorAbstract::sltSetDefaultGateway(QString gw)
{
    m_defaultGateway = gw;
}

void XoqNetworkMonitorAbstract::sltSetTunGateway(QString gw)
{
    m_tunGateway = gw;
}

void XoqNetworkMonitorAbstract::sltSetServerAddress(QString servAddr)
{
    m_serverAddress = servAddr;
}

void XoqNetworkMonitorAbstract::sltSetTunnelDestination(QString tunDest)
{
    m_tunnelDestination = tunDest;
}
