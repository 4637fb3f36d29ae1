// What the service does on the connection policy's decisions. The policy says when the
// next attempt goes and where; the service carries it out on the session, the stream and the
// tunnel, and wakes the policy when the time it named has come.
#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QState>
#include <QTimer>

#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_connect_client.h"
#include "xoq_data_local.h"
#include "xoq_network_monitor.h"
#include "xoq_session.h"
#include "xoq_streamer.h"
#include "xoq_tun_abstract.h"

using Step = XoqConnectionPolicy::Step;

bool XoqChainVpnService::betweenAttempts() const
{
    return m_states.networkError && m_states.networkError->active();
}

bool XoqChainVpnService::attemptUnderway() const
{
    for (const QState *state : {m_states.handshakeRequest, m_states.handshakeReply,
                                m_states.channelsOpen, m_states.serviceProvided}) {
        if (state && state->active()) {
            return true;
        }
    }
    return false;
}

void XoqChainVpnService::failStream(const QString &message)
{
    const auto active = [](const QState *state) { return state && state->active(); };
    if (active(m_states.netconfigProvided) || active(m_states.handshakeReply)) {
        emit m_streamer->errorNetwork(message);
    } else if (attemptUnderway()) {
        emit m_session->errorNetwork(message);
    }
}

// The tunnel stays in standby meanwhile: nothing leaves in clear until the network is back.
void XoqChainVpnService::onNetworkGone()
{
    m_networkNews = true;
    if (userRequestIsDisconnect() || m_policy.attempt() == 0) {
        return;
    }
    qWarning() << "The network is gone, the stream waits for it";
    failStream(QStringLiteral("The network is gone"));
}

// A network that changed leaves the stream, or the attempt under way, nowhere to go; and a
// reconnect under way when the network comes back went out while there was none, perhaps on a
// connection that leads nowhere. Either way a fresh attempt goes at once, not after a time-out.
void XoqChainVpnService::onNetworkNews(bool changed)
{
    m_networkNews = true;
    const bool serving = !userRequestIsDisconnect() && m_policy.attempt() != 0;
    const bool configured = m_states.netconfigProvided && m_states.netconfigProvided->active();
    if (serving && (attemptUnderway() || (changed && configured))) {
        qWarning() << (changed ? "The network changed, the stream starts afresh"
                               : "The network is back during an attempt, trying afresh");
        follow(m_policy.networkChanged(false));
        failStream(changed ? QStringLiteral("The network changed")
                           : QStringLiteral("The network is back"));
    } else if (!changed) {
        follow(m_policy.networkBack(betweenAttempts()));
    } else if (serving) {
        follow(m_policy.networkChanged(betweenAttempts()));
    }
}

// A request on a kept-alive connection from before the change would wait for its time-out, and
// a link that went down took the host routes with it (a new gateway left them leading nowhere).
void XoqChainVpnService::freshenAfterNetworkNews()
{
    if (!m_networkNews) {
        return;
    }
    m_networkNews = false;
    qInfo() << "Fresh connections after the network's news";
    m_chVpn->tun()->restoreUpstreamRoute();
    routeControlServersAround();
    XoqConnectClient::instance()->restart();
}

void XoqChainVpnService::routeControlServersAround()
{
    XoqTunAbstract *tun = m_chVpn->tun();
    if (!tun->isCreated()) {
        return;
    }
    for (const QString &cdb : XoqDataLocal::instance()->cdbServers) {
        tun->addUpstreamRoute(cdb);
    }
}

void XoqChainVpnService::onStreamOpenRefused(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::ContentAccessDenied ||
        error == QNetworkReply::AuthenticationRequiredError) {
        follow(m_policy.loginRefused());
    }
}

void XoqChainVpnService::follow(const XoqConnectionPolicy::Decision &decision)
{
    XoqTunAbstract *tun = m_chVpn->tun();
    switch (decision.step) {
    case Step::None:
        break;
    case Step::Attempt:
    case Step::RenewLogin:
        if (decision.onUsersNode) {
            // The Connect names the node; the login's upstream is the control server until then.
            m_session->setUpstream(m_connection.userAddress, m_connection.userPort);
            if (tun->isCreated()) {
                tun->addUpstreamRoute(m_connection.userAddress);
            }
        }
        freshenAfterNetworkNews();
        if (decision.step == Step::RenewLogin) {
            emit sessionRenewing();
            break;
        }
        // A link that went down took the host route to the node with it.
        tun->restoreUpstreamRoute();
        emit streamReconnecting();
        break;
    case Step::RetryLogin:
        // The session rests after a failed key exchange, or logged out after a refused login.
        if (!(m_states.networkErr && m_states.networkErr->active()) &&
            !(m_states.cdbLogouted && m_states.cdbLogouted->active())) {
            break;
        }
        freshenAfterNetworkNews();
        m_session->setUpstream(firstCdb(), m_config.cdbPort);
        emit sessionReconnecting();
        break;
    case Step::SwitchNode:
        setUserData(m_connection.user, m_connection.password, decision.node.address,
                    decision.node.port);
        m_session->setUpstream(decision.node.address, decision.node.port);
        if (tun->isCreated()) {
            tun->addUpstreamRoute(m_session->upstreamAddress());
        }
        // The guard stands while the request is Connect: the new node is let past it.
        if (m_request.wantsConnect()) {
            emit guardRaiseWanted(hostsOutsideTheGuard());
        }
        break;
    case Step::EndOnRequest:
        emit streamDisconnecting();
        emit sigErrorAuth();
        break;
    case Step::TunnelDown:
        // The renewal is logged out already: no logout will take the parked tunnel down.
        if (tun->isCreated()) {
            m_chVpn->tunDestroy();
        }
        break;
    case Step::RequestStop:
        if (!allDown()) {
            qInfo() << "Stopping: disconnecting first";
        }
        emit sigStopRequested();
        // The request may change nothing (all was down, or the machine is on its way down).
        QTimer::singleShot(0, this, &XoqChainVpnService::checkStop);
        break;
    case Step::AwaitLogout:
        connect(m_logoutReply, &QNetworkReply::finished, this, &XoqChainVpnService::checkStop,
                Qt::UniqueConnection);
        break;
    case Step::StopAnyway:
        if (tun->isCreated()) {
            m_chVpn->tunDestroy();
        }
        emit stopped();
        break;
    case Step::Stopped:
        emit stopped();
        break;
    }
    m_policyWake->setIn(m_policy.wakeInMs());
    steerNodeProbe();
}

void XoqChainVpnService::steerNodeProbe()
{
    if (m_policy.probeWanted() && betweenAttempts()) {
        m_nodeProbe.start(m_session->upstreamAddress(), m_session->upstreamPort());
    } else {
        m_nodeProbe.stop();
    }
}
