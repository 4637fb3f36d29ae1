// The link to the service as the window tells it: a link that breaks is shown at once, the wait
// for a service is bounded and then says what the user can do, and a service met again is asked
// for everything the window shows (states, account, servers list) as on the first start.
#include "app_controller.h"

#include "service_ctl.h"
#include "xoq_cmd_states.h"

#include <QDebug>

using namespace XoqGuiCommands;

void AppController::connectServiceLinkActions()
{
    AppStateMachine *sm = m_stateMachine.get();
    ConnectionController *cc = &m_connectionController;
    ServiceCtl *ctl = m_serviceCtl.get();
    m_serviceWait.setSingleShot(true);
    const auto startWaiting = [this] {
        if (!m_serviceWait.isActive()) {
            m_serviceWait.start(m_timings.serviceWaitMs);
        }
    };

    // The connecting state is entered again after each start attempt; the wait runs on.
    connect(&sm->serviceConnecting, &QState::entered, &sm->serviceConnecting, startWaiting);
    // One start per wait: a service that dies as soon as it is launched would otherwise be
    // launched again every half second until the wait ends.
    connect(&sm->serviceStarting, &QState::entered, &sm->serviceStarting,
            [this] { m_linkMemory.startTried(); });
    connect(&sm->serviceConnected, &QState::entered, &sm->serviceConnected,
            [this] { m_serviceWait.stop(); });
    connect(&sm->serviceDisconnected, &QState::entered, &sm->serviceDisconnected,
            [this, sm, cc, startWaiting] {
                qWarning() << "The link to the service is lost";
                // Nothing the old service reported holds any more: no connection, no clock.
                cc->statesCmd()->forgetStates();
                cc->serverConnectionInfo()->clearStatisticAndStartTime();
                startWaiting();
                sm->setConnectionKept(m_linkMemory.connectAsked());
                emit serverConnectionStateChanged(ConnectionState::ServiceLost);
            });
    connect(&sm->serviceUnavailable, &QState::entered, &sm->serviceUnavailable, [this, sm, ctl] {
        m_serviceWait.stop();
        const bool installed = ctl->serviceInstalled();
        sm->setServiceUnavailable(installed, installed ? ctl->startCommandLine()
                                                       : ServiceCtl::installCommandLine());
        sm->setConnectionKept(m_linkMemory.connectAsked());
        // Not yet active while its entry signal runs: the state is named here, not looked up.
        const ConnectionState state =
            installed ? ConnectionState::ServiceNotRunning : ConnectionState::ServiceNotInstalled;
        qWarning() << "No service answers and none could be started:"
                   << (state == ConnectionState::ServiceNotInstalled ? "not installed"
                                                                     : "not running");
        emit serverConnectionStateChanged(state);
    });
}

void AppController::addServiceLinkTransitions()
{
    AppStateMachine *sm = m_stateMachine.get();
    const ServiceCtl *ctl = m_serviceCtl.get();
    const XoqCmdStates *states = m_connectionController.statesCmd();

    // Whatever the connection was doing, it is no longer known once the service is gone.
    sm->serviceConnected.addTransition(ctl, &XoqServiceClient::ctlDisconnected,
                                       &sm->serviceDisconnected);
    // The link's own retries (and one start) find the service again.
    sm->serviceDisconnected.addTransition(ctl, &XoqServiceClient::ctlConnected,
                                          &sm->serviceConnected);
    for (QState *waiting :
         {&sm->serviceConnecting, &sm->serviceStarting, &sm->serviceDisconnected}) {
        waiting->addTransition(&m_serviceWait, &QTimer::timeout, &sm->serviceUnavailable);
    }
    // A start that fails (or that this user may not even try) is known at once: the user is told
    // what to do then, not at the end of the wait.
    sm->serviceStarting.addTransition(ctl, &ServiceCtl::startFailed, &sm->serviceUnavailable);
    // The retries go on, without starting the service again and again; a service that comes
    // (installed or started by the user) is taken up at once.
    sm->serviceUnavailable.addTransition(ctl, &XoqServiceClient::ctlConnected,
                                         &sm->serviceConnected);

    // The stream fell while the service holds the session: it reconnects on its own.
    sm->serviceConnectedServerConnected.addTransition(states, &XoqCmdStates::sigStreamClosed,
                                                      &sm->serviceConnectedServerReconnecting);
    sm->serviceConnectedServerConnected.addTransition(states, &XoqCmdStates::sigTunnelDestroying,
                                                      &sm->serviceConnectedServerReconnecting);
    sm->serviceConnectedServerReconnecting.addTransition(
        states, &XoqCmdStates::sigAllIndicatorStatesIsTrue, &sm->serviceConnectedServerConnected);
    sm->serviceConnectedServerReconnecting.addTransition(
        states, &XoqCmdStates::sigAllIndicatorStatesIsFalse,
        &sm->serviceConnectedServerDisconnected);
    sm->serviceConnectedServerReconnecting.addTransition(
        this, &AppController::disconnectionRequested, &sm->serviceConnectedServerDisconnecting);
    // A node that is gone is left for another one while the service reconnects; the change
    // never traps the user: Disconnect stays at hand, and a connection that falls ends it.
    sm->serviceConnectedServerReconnecting.addTransition(
        this, &AppController::serverChangingRequested, &sm->serviceConnectedServerChanging);
    sm->serviceConnectedServerChanging.addTransition(this, &AppController::disconnectionRequested,
                                                     &sm->serviceConnectedServerDisconnecting);
    sm->serviceConnectedServerChanging.addTransition(states,
                                                     &XoqCmdStates::sigAllIndicatorStatesIsFalse,
                                                     &sm->serviceConnectedServerDisconnected);
}
