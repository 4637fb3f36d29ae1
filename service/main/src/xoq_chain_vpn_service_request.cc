// The user's request outlives the process: its owner (XoqUserRequest) decides, the service tells
// it what happened and carries the answer out. While the request is Connect it is stored and
// the guard stands, from the user's Connect on; a start that finds it stored (the last run ended
// without the user's Disconnect: killed, crashed, stopped or restarted by the system) connects
// again by itself, as the user asked. Only the user's Disconnect, uninstall and the package's
// removal end it.
#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QTimer>

#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_cmd_connect.h"
#include "xoq_data_local.h"
#include "xoq_network_monitor.h"

using Event = XoqUserRequest::Event;

void XoqChainVpnService::wireUserRequest()
{
    XoqServiceCommands::XoqCmdConnect *cmd = &m_channel.commands().connect;
    connect(cmd, &XoqServiceCommands::XoqCmdConnect::sigDisconnect, this,
            [this] { decide(Event::UserDisconnect); });
    connect(m_chVpn.get(), &Xoq::Stream::ChChainNetSrvVpn::tunCreated, this,
            [this] { decide(Event::TunnelUp); });
    connect(m_monitor, &XoqNetworkMonitorAbstract::sigNetworkChanged, this,
            [this] { decide(Event::NetworkChanged); });
}

void XoqChainVpnService::decide(Event event)
{
    const XoqUserRequest::Decision d = m_request.on(event);
    switch (d.store) {
    case XoqUserRequest::Store::Keep:
        break;
    case XoqUserRequest::Store::Save:
        if (m_lastRequest.keeps()) {
            decide(m_lastRequest.save({m_connection.user, m_connection.password,
                                       m_connection.serverAddress, m_connection.serverPort})
                       ? Event::Stored
                       : Event::StoreFailed);
        }
        break;
    case XoqUserRequest::Store::Clear:
        m_lastRequest.clear();
        break;
    }
    switch (d.guard) {
    case XoqUserRequest::Guard::Keep:
        break;
    case XoqUserRequest::Guard::Raise:
        emit guardRaiseWanted(hostsOutsideTheGuard());
        break;
    case XoqUserRequest::Guard::Lower:
        emit guardLowerWanted();
        break;
    }
    if (d.tell == XoqUserRequest::Tell::TrafficBlocked) {
        qWarning() << "The attempt failed:" << XoqUserRequest::name(event)
                   << "; traffic stays blocked until the connection is back";
        sendConnectionError(XoqUserRequest::kTrafficBlockedCode,
                            XoqUserRequest::trafficBlockedText());
    } else if (d.tell == XoqUserRequest::Tell::RequestNotKept) {
        sendConnectionError(XoqUserRequest::kRequestNotKeptCode,
                            XoqUserRequest::requestNotKeptText());
    }
}

// The login and the stream go outside the guard before any tunnel stands: the control servers
// and the nodes the connection may use are let past it, each on its port.
QList<QPair<QString, quint16>> XoqChainVpnService::hostsOutsideTheGuard() const
{
    QList<QPair<QString, quint16>> hosts;
    for (const QString &cdb : XoqDataLocal::instance()->cdbServers) {
        hosts.append(qMakePair(cdb, m_config.cdbPort));
    }
    for (const auto &node : {qMakePair(m_connection.serverAddress, m_connection.serverPort),
                             qMakePair(m_connection.userAddress, m_connection.userPort)}) {
        if (!node.first.isEmpty() && !hosts.contains(node)) {
            hosts.append(node);
        }
    }
    return hosts;
}

void XoqChainVpnService::resumeLastRequest(const XoqLastRequest::Connect &request)
{
    qInfo() << "The last run ended while connected, connecting again";
    m_connection.serverAddress = request.address;
    m_connection.userAddress = request.address;
    m_connection.serverPort = request.port;
    m_connection.userPort = request.port;
    decide(Event::StartWithStored);
    QTimer::singleShot(0, this, [this, request] {
        if (m_policy.stopping() || !m_request.wantsConnect()) {
            return;
        }
        m_resuming = true;
        emit m_channel.commands().connect.sigConnect(request.user, request.password,
                                                     request.address, request.port);
        m_resuming = false;
    });
}

void XoqChainVpnService::retryLoginLater(Event failure)
{
    decide(failure);
    follow(m_policy.loginFailed());
}
