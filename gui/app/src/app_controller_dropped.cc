// A connection the service lost by stopping, as the window tells it: while the service is gone
// the window says that the VPN is off; when a service is back with nothing connected, that the
// connection was dropped and the user's traffic is not protected; and when the service connects
// again on its own (it keeps the user's request across a restart), that it is reconnecting.
#include "app_controller.h"

#include "xoq_cmd_states.h"
#include "xoq_indicator.h"

#include <QDebug>

using namespace XoqGuiCommands;

namespace {

// States in which the user asked for a connection that the service holds or is making.
bool holdsConnection(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Connecting:
    case ConnectionState::Connected:
    case ConnectionState::Reconnecting:
    case ConnectionState::ServerChanging:
        return true;
    default:
        return false;
    }
}

// The service reports a connection under way or standing that this window did not ask for.
bool reportsConnection(const XoqCmdStates &states)
{
    for (const XoqIndicator *indicator :
         {states.sessionIndicator(), states.streamIndicator(), states.tunnelIndicator()}) {
        if (indicator->state == XoqIndicator::FalseToTrue ||
            indicator->state == XoqIndicator::True) {
            return true;
        }
    }
    return false;
}

} // namespace

QString AppController::connectionDroppedText()
{
    return tr("The VPN connection ended when the service stopped. Your traffic is not protected: "
              "connect again.");
}

void AppController::connectDroppedConnectionActions()
{
    AppStateMachine *sm = m_stateMachine.get();
    const XoqCmdStates *states = m_connectionController.statesCmd();
    connect(this, &AppController::serverConnectionStateChanged, this,
            [this](ConnectionState state) {
                // Recorded before the link's loss reports ServiceLost over it.
                if (state == ConnectionState::ServiceLost) {
                    return;
                }
                m_connectionHeld = holdsConnection(state);
            });
    connect(&sm->serviceDisconnected, &QState::entered, &sm->serviceDisconnected, [this] {
        m_connectionDropped = m_connectionDropped || m_connectionHeld;
        m_connectionHeld = false;
    });
    // Until the user asks for something, a connection the service builds is its own resumption.
    connect(&sm->serviceConnected, &QState::entered, &sm->serviceConnected,
            [this] { m_serviceMayResume = true; });
    for (auto request :
         {&AppController::connectionRequested, &AppController::disconnectionRequested}) {
        connect(this, request, this, [this] {
            m_serviceMayResume = false;
            m_connectionDropped = false;
        });
    }
    connect(&sm->serviceConnectedServerConnected, &QState::entered,
            &sm->serviceConnectedServerConnected, [this] {
                m_serviceMayResume = false;
                m_connectionDropped = false;
            });
    const auto resumeIfReported = [this, sm, states] {
        if (m_serviceMayResume && sm->serviceConnectedServerDisconnected.active() &&
            reportsConnection(*states)) {
            qInfo() << "The service connects again on its own";
            emit connectionResumed();
        }
    };
    connect(&sm->serviceConnectedServerDisconnected, &QState::entered,
            &sm->serviceConnectedServerDisconnected, [this, resumeIfReported] {
                if (m_connectionDropped) {
                    emit connectionDropped(connectionDroppedText());
                }
                resumeIfReported();
            });
    // A service met again reports its states at once; one that reconnects reports each step.
    for (auto reported : {&XoqCmdStates::sigAuthorizing, &XoqCmdStates::sigAuthorized,
                          &XoqCmdStates::sigStreamOpening, &XoqCmdStates::sigStreamOpened,
                          &XoqCmdStates::sigTunnelCreating, &XoqCmdStates::sigTunnelCreated}) {
        connect(states, reported, this, resumeIfReported);
    }
    sm->serviceConnectedServerDisconnected.addTransition(this, &AppController::connectionResumed,
                                                         &sm->serviceConnectedServerReconnecting);
}
