// The service's stop: what the user's Disconnect does, then the end of the process. A stop that
// only left the event loop kept the host route to the node and the tunnel's name server in
// place, and the machine had no name resolution once the service was gone.
#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QState>
#include <QTimer>

#include "xoq_ch_chain_net_srv_vpn.h"
#include "xoq_state_machine.h"

bool XoqChainVpnService::allDown() const
{
    const auto active = [](const QState *s) { return s && s->active(); };
    return active(m_states.cdbLogouted) && active(m_states.disconnected) &&
           active(m_states.tunDisabled);
}

void XoqChainVpnService::stop()
{
    if (m_stopping) {
        return;
    }
    m_stopping = true;
    m_stopTimer.start(m_config.stopTimeoutMs);
    if (!allDown()) {
        qInfo() << "Stopping: disconnecting first";
    }
    m_stopWatch = connect(m_stateMachine, &XoqStateMachine::stateChanged, this,
                          &XoqChainVpnService::finishStopWhenDown, Qt::QueuedConnection);
    emit sigStopRequested();
    // The request may change nothing (all was down, or the machine is on its way down already).
    QTimer::singleShot(0, this, &XoqChainVpnService::finishStopWhenDown);
}

void XoqChainVpnService::finishStopWhenDown()
{
    if (!m_stopTimer.isActive() || !allDown()) {
        return;
    }
    // The logout goes out before the process ends; the stop time-out bounds the wait.
    if (m_logoutReply && m_logoutReply->isRunning()) {
        connect(m_logoutReply, &QNetworkReply::finished, this,
                &XoqChainVpnService::finishStopWhenDown, Qt::UniqueConnection);
        return;
    }
    m_stopTimer.stop();
    QObject::disconnect(m_stopWatch);
    qInfo() << "Disconnected, the service stops";
    emit stopped();
}

void XoqChainVpnService::onStopTimeout()
{
    QObject::disconnect(m_stopWatch);
    qWarning() << "The disconnect did not end within" << m_config.stopTimeoutMs
               << "ms, stopping all the same";
    if (m_chVpn->tun()->isCreated()) {
        m_chVpn->tunDestroy();
    }
    emit stopped();
}
