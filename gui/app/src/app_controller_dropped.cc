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
    ServiceLinkMemory *memory = &m_linkMemory;
    connect(this, &AppController::serverConnectionStateChanged, this,
            [memory](ConnectionState state) { memory->reported(state); });
    connect(&sm->serviceDisconnected, &QState::entered, &sm->serviceDisconnected,
            [memory] { memory->linkLost(); });
    // Until the user asks for something, a connection the service builds is its own resumption.
    connect(&sm->serviceConnected, &QState::entered, &sm->serviceConnected,
            [memory] { memory->linked(); });
    for (auto request :
         {&AppController::connectionRequested, &AppController::disconnectionRequested}) {
        connect(this, request, this, [memory] { memory->settled(); });
    }
    connect(&sm->serviceConnectedServerConnected, &QState::entered,
            &sm->serviceConnectedServerConnected, [memory] { memory->settled(); });
    const auto resumeIfReported = [this, sm, states, memory] {
        if (memory->mayResume() && sm->serviceConnectedServerDisconnected.active() &&
            reportsConnection(*states)) {
            qInfo() << "The service connects again on its own";
            emit connectionResumed();
        }
    };
    connect(&sm->serviceConnectedServerDisconnected, &QState::entered,
            &sm->serviceConnectedServerDisconnected, [this, states, memory, resumeIfReported] {
                // A service met again that already resumes (it reported so while the list
                // loaded) dropped nothing. The state is not yet active while its entry signal
                // runs: the resumption is taken up once it is.
                if (memory->mayResume() && reportsConnection(*states)) {
                    QMetaObject::invokeMethod(this, resumeIfReported, Qt::QueuedConnection);
                    return;
                }
                if (memory->dropped()) {
                    emit connectionDropped(connectionDroppedText());
                }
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
