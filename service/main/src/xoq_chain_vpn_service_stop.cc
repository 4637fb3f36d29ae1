// The service's stop: what the user's Disconnect does, then the end of the process. A stop that
// only left the event loop kept the host route to the node and the tunnel's name server in
// place, and the machine had no name resolution once the service was gone.
#include "xoq_chain_vpn_service.h"

#include <QState>

bool XoqChainVpnService::allDown() const
{
    const auto active = [](const QState *s) { return s && s->active(); };
    return active(m_states.cdbLogouted) && active(m_states.disconnected) &&
           active(m_states.tunDisabled);
}

void XoqChainVpnService::stop()
{
    decide(XoqUserRequest::Event::UnaskedStop);
    if (m_request.state() == XoqUserRequest::State::OutlivesStop) {
        emit nameServersKeepWanted();
    }
    follow(m_policy.stop());
}

void XoqChainVpnService::checkStop()
{
    follow(m_policy.stopProgress(allDown(), m_logoutReply && m_logoutReply->isRunning()));
}
