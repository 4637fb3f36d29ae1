// A node that refuses the stream for the login (its control server no longer knows the session,
// as after a restart) refuses every reconnect with that login. The attempt after such a refusal
// logs out and in again instead, with the tunnel kept in standby and the count of attempts going
// on, so the connection comes back without the user's Disconnect and Connect.
#include "xoq_chain_vpn_service.h"

#include <QDebug>

#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_tun_abstract.h"

void XoqChainVpnService::onStreamOpenRefused(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::ContentAccessDenied ||
        error == QNetworkReply::AuthenticationRequiredError) {
        m_loginRefused = true;
        renewSoonIfWaiting();
    }
}

// The node answered, so it is back: its refusal is no reason to wait out a pause of up to the
// cap. Once only until the tunnel carries again, so a node that goes on refusing every renewed
// login is not asked in a loop.
void XoqChainVpnService::renewSoonIfWaiting()
{
    if (!m_loginRefused || m_renewedAtOnce || !m_reconnectTimer.isActive()) {
        return;
    }
    m_renewedAtOnce = true;
    m_reconnectTimer.start(0);
}

void XoqChainVpnService::nextAttempt()
{
    if (m_loginRefused) {
        renewLogin();
    } else {
        reconnect();
    }
}

void XoqChainVpnService::renewLogin()
{
    qInfo() << "The node refused the login, logging in again";
    m_loginRefused = false;
    m_loginRenewal = true;
    emit sessionRenewing();
}

void XoqChainVpnService::onUserRequestDisconnect()
{
    m_loginRefused = false;
    if (!m_loginRenewal) {
        return;
    }
    // The renewal is logged out already: no logout will take the parked tunnel down.
    m_loginRenewal = false;
    if (m_chVpn->tun()->isCreated()) {
        m_chVpn->tunDestroy();
    }
}
