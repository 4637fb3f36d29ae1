// The user's last request outlives the process: while it is Connect it is kept, and a start that
// finds it kept (the last run ended without the user's Disconnect: killed, crashed, stopped or
// restarted by the system) connects again by itself, as the user asked, after the entry has put
// the machine back, the tunnel's guard aside.
#include "xoq_chain_vpn_service.h"

#include <QDebug>
#include <QState>
#include <QTimer>

#include "xoq_cmd_connect.h"
#include "xoq_state_machine.h"

void XoqChainVpnService::wireLastRequest()
{
    // Every way to Disconnect (the user's, a failure the service gave up on) ends it, and so
    // does a stop, unless the user's Connect is to outlive it.
    connect(m_stateMachine->userRequestDisconnect(), &QState::entered, this, [this] {
        if (!m_keepRequest) {
            m_lastRequest.clear();
        }
    });
}

void XoqChainVpnService::keepLastRequest()
{
    (void)m_lastRequest.save({m_connection.user, m_connection.password, m_connection.serverAddress,
                              m_connection.serverPort});
}

void XoqChainVpnService::resumeLastRequest()
{
    XoqLastRequest::Connect request;
    if (!m_lastRequest.load(&request)) {
        return;
    }
    qInfo() << "The last run ended while connected, connecting again";
    QTimer::singleShot(0, this, [this, request] {
        if (m_policy.stopping()) {
            return;
        }
        emit m_channel.commands().connect.sigConnect(request.user, request.password,
                                                     request.address, request.port);
    });
}
