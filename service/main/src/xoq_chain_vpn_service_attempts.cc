// What the service does on the reconnect and stop policy's decisions. The policy says when the
// next attempt goes and where; the service carries it out on the session, the stream and the
// tunnel, and wakes the policy when the time it named has come.
#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QState>
#include <QTimer>

#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_session.h"
#include "xoq_tun_abstract.h"

using Step = XoqReconnectPolicy::Step;

bool XoqChainVpnService::betweenAttempts() const
{
    return m_states.networkError && m_states.networkError->active();
}

void XoqChainVpnService::onStreamOpenRefused(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::ContentAccessDenied ||
        error == QNetworkReply::AuthenticationRequiredError) {
        follow(m_policy.loginRefused());
    }
}

void XoqChainVpnService::follow(const XoqReconnectPolicy::Decision &decision)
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
        if (decision.step == Step::RenewLogin) {
            emit sessionRenewing();
            break;
        }
        // A link that went down took the host route to the node with it.
        tun->restoreUpstreamRoute();
        emit streamReconnecting();
        break;
    case Step::SwitchNode:
        setUserData(m_connection.user, m_connection.password, decision.node.address,
                    decision.node.port);
        m_session->setUpstream(decision.node.address, decision.node.port);
        if (tun->isCreated()) {
            tun->addUpstreamRoute(m_session->upstreamAddress());
        }
        break;
    case Step::EndOnRequest:
        emit streamDisconnecting();
        emit sigErrorAuth();
        break;
    case Step::GiveUp:
        emit streamDisconnecting();
        emit sigServiceError();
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
    m_clock->wakeIn(m_policy.wakeInMs());
}
