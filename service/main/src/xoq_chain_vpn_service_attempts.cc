// When the next attempt starts. A connection that carried traffic and broke (keep-alive lost, the
// node dropped the stream, a link that came back) is tried again at once: the pauses are there
// for a node that keeps failing, not for the first loss. And the user's Connect while the service
// waits between attempts is a new start, not something to queue behind the pause.
#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QState>

#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_session.h"
#include "xoq_streamer.h"
#include "xoq_tun_abstract.h"

void XoqChainVpnService::reconnectSoon()
{
    if (!m_carriedSinceLastAttempt) {
        reconnectAfterPause();
        renewSoonIfWaiting();
        return;
    }
    m_carriedSinceLastAttempt = false;
    qDebug("Next reconnect at once");
    m_reconnectTimer.start(0);
}

void XoqChainVpnService::attemptAtOnceOnUserConnect()
{
    if (!(m_states.networkError && m_states.networkError->active())) {
        return;
    }
    qInfo() << "Connect requested while waiting between attempts, trying at once";
    resetReconnectPause();
    m_streamer->setReconnectCounter(1);
    // The Connect names the node; the login's upstream is the control server until then.
    m_session->setUpstream(m_connection.userAddress, m_connection.userPort);
    if (m_chVpn->tun()->isCreated()) {
        m_chVpn->tun()->addUpstreamRoute(m_connection.userAddress);
    }
    nextAttempt();
}
