// The state machine's transitions and the actions run when its states are entered. They live with
// the controller because their senders (command objects, the service link, the main window) only
// exist here.
#include "app_controller.h"

#include "main_window_base.h"
#include "service_ctl.h"
#include "xoq_bug_report_data.h"
#include "xoq_cmd_ping_server.h"
#include "xoq_cmd_servers_list.h"
#include "xoq_cmd_states.h"
#include "xoq_cmd_tun_tap.h"
#include "xoq_data_local.h"
#include "xoq_servers_data.h"
#include "xoq_signup_data.h"

#include <QDebug>
#include <QSignalTransition>
#include <QTimer>

#include <memory>

using namespace XoqGuiCommands;

void AppController::connectStateEntryActions()
{
    AppStateMachine *sm = m_stateMachine.get();
    MainWindowBase *win = m_mainWindow.get();
    ConnectionController *cc = &m_connectionController;
    ServiceCtl *ctl = m_serviceCtl.get();
    // The state is the context: the action runs inside the machine's step, after the trace line.
    auto onEntry = [](QState &state, auto action) {
        QObject::connect(&state, &QState::entered, &state, action);
    };
    auto report = [this](ConnectionState state) { emit serverConnectionStateChanged(state); };

    // The gui region: each state brings up its screen.
    onEntry(sm->guiStart, [win] { win->activateStartScreen(); });
    onEntry(sm->guiStartedMainLoginSignIn, [this, sm, win] {
        // Never over an open layer: closing the layer re-enters this state.
        if (!sm->activeLayerState()) {
            emit sigMainPanelTitle(tr("Connect"));
            win->activateSignInScreen();
        }
    });
    onEntry(sm->guiStartedMainLoginSignUpInput, [win] { win->activateSignUpScreen(); });
    // After a refusal the form is open again with its links: closing the terms or the privacy
    // page over it re-enters this state, which must bring the form back. An answer that comes
    // while another layer lies over the form waits for that layer to close.
    onEntry(sm->guiStartedMainLoginSignUpResult, [sm, win] {
        if (sm->activeLayerState() == &sm->guiStartedMainLoginSignUp) {
            win->activateSignUpScreen();
        }
    });
    onEntry(sm->guiStartedMainLoginPasswordRecoveryInput,
            [win] { win->activatePasswordRecoveryScreen(); });
    // Closing a layer over the sign-up form re-enters the sending state; the request then pending
    // must not go out twice, or its second answer would overwrite the first. It is sent once per
    // answer: leaving the form or getting the answer allows the next one.
    auto signUpSent = std::make_shared<bool>(false);
    QObject::connect(&sm->guiStartedMainLoginSignUp, &QState::exited,
                     &sm->guiStartedMainLoginSignUp, [signUpSent] { *signUpSent = false; });
    QObject::connect(&sm->guiStartedMainLoginSignUpResult, &QState::entered,
                     &sm->guiStartedMainLoginSignUpResult, [signUpSent] { *signUpSent = false; });
    onEntry(sm->guiStartedMainLoginSignUpSending, [cc, signUpSent] {
        if (*signUpSent) {
            return;
        }
        *signUpSent = true;
        const XoqSignUpData *signUp = XoqSignUpData::instance();
        cc->sendingSignUpRequest(XoqDataLocal::instance()->urlSite, signUp->email(),
                                 signUp->password());
    });
    onEntry(sm->guiStartedMainDashboard, [sm, win] {
        if (!sm->activeLayerState()) {
            win->activateMainScreen();
        }
    });
    onEntry(sm->guiStartedPersonalOnSettings, [win] { win->activateSettingsScreen(); });
    onEntry(sm->guiStartedInformationOnTermsOfUse, [win] { win->activateTermsOfUseScreen(); });
    onEntry(sm->guiStartedInformationOnPrivacyPolicy,
            [win] { win->activatePrivacyPolicyScreen(); });
    onEntry(sm->guiStartedScreenPopupOn, [win] { win->activateScreenPopup(); });
    onEntry(sm->guiStartedScreenPopupOff, [this] { emit screenPopupHidden(); });
    onEntry(sm->guiStartedBugReportOnInput, [win] { win->activateBugReportScreen(); });
    onEntry(sm->guiStartedBugReportOnSending, [this, win, cc] {
        win->activateBugReportLoadingScreen();
        win->prepareBugReportResultScreen();
        const QString message = XoqBugReportData::instance()->message();
        m_bugReportCancelled = false;
        qDebug() << QStringLiteral("Sending bug-report request - message: %1").arg(message);
        cc->sendingBugReportRequest(message);
    });
    onEntry(sm->guiStartedBugReportOnResult, [win] { win->activateBugReportResultScreen(); });
    onEntry(sm->guiStartedFAQOn, [win] { win->activateFAQScreen(); });

    // The service region: the link, the servers list and the connection.
    onEntry(sm->serviceInit, [ctl] { ctl->init(); });
    onEntry(sm->serviceConnecting, [this, ctl, report] {
        ctl->connectToService();
        // Not cancelled on leaving: a late expiry finds no transition and is lost.
        if (m_linkMemory.mayStartService()) {
            QTimer::singleShot(m_timings.serviceStartDelayMs, this, &AppController::serviceStart);
        }
        report(ConnectionState::ServiceConnecting);
    });
    onEntry(sm->serviceStarting, [ctl] { ctl->startServiceAsync(); });
    onEntry(sm->serviceConnectedServersListLoading, [this, sm, cc, ctl, report] {
        report(ConnectionState::ServersListLoading);
        // A new link asks at once; a retry left from the old one would only ask twice.
        restartServersListRetries();
        // The list is asked for on every new link, also with the dashboard up: a service met
        // again may be a restarted one, and the server box must not stay empty.
        if (sm->guiStartedMainDashboard.active()) {
            emit cc->connectionInitialized();
        }
        qDebug() << "m_serviceCtl->tapStatus" << ctl->tapStatus;
        if (!ctl->tapStatus) {
            cc->tunTapCmd()->sendTapAction(false);
            for (const XoqServerInfo &server : XoqServersData::instance()->servers()) {
                if (server.address != QLatin1String("127.0.0.1") &&
                    server.address != QLatin1String("localhost")) {
                    cc->pingServerCmd()->sendPingCmd(server.address, server.port);
                }
            }
        }
        cc->serversListCmd()->sendCmdGetServersList();
    });
    onEntry(sm->serviceConnectedServerDisconnected, [cc, report] {
        cc->sendingGetNewsRequest();
        cc->serverConnectionInfo()->clearStatisticAndStartTime();
        report(ConnectionState::Disconnected);
    });
    onEntry(sm->serviceConnectedServerConnecting, [this, cc, report] {
        const XoqServerInfo *server = XoqServersData::instance()->currentServer();
        if (!server) {
            qWarning() << "Current server is empty";
            emit connectionFailed();
            return;
        }
        const XoqServerInfo chosen = *server;
        cc->serverConnectionInfo()->setServerInfo(chosen);
        setLastServer(chosen.name);
        const XoqDataLocal *data = XoqDataLocal::instance();
        cc->connectionRequest(chosen, data->login(), data->password());
        report(ConnectionState::Connecting);
    });
    onEntry(sm->serviceConnectedServerConnectingErrorProcessing,
            [this] { emit connectionFailed(); });
    onEntry(sm->serviceConnectedServerConnected, [cc, report] {
        cc->sendingGetNewsRequest();
        report(ConnectionState::Connected);
    });
    // The service reconnects on its own, with its own count and pauses; a second Connect from
    // here would only fight it. The window says what is going on and waits for its states.
    onEntry(sm->serviceConnectedServerReconnecting,
            [report] { report(ConnectionState::Reconnecting); });
    onEntry(sm->serviceConnectedServerDisconnecting, [cc, report] {
        cc->disconnectionRequest();
        cc->serverConnectionInfo()->clearStatisticAndStartTime();
        report(ConnectionState::Disconnecting);
    });
    onEntry(sm->serviceConnectedServerChanging, [cc, report] {
        const XoqServerInfo *server = XoqServersData::instance()->currentServer();
        if (server) {
            cc->changingServerRequest(*server);
        } else {
            qWarning() << "Current server is empty";
        }
        cc->serverConnectionInfo()->clearStatisticAndStartTime();
        report(ConnectionState::ServerChanging);
    });
}

void AppController::addStateTransitions()
{
    AppStateMachine *sm = m_stateMachine.get();
    // Closing a layer shows again what lies below it.
    AppStateMachine::addReenterTransitions(&sm->guiStartedFAQOff, &sm->guiStartedInformation, true);
    AppStateMachine::addReenterTransitions(&sm->guiStartedBugReportOff, &sm->guiStartedInformation,
                                           true);
    AppStateMachine::addReenterTransitions(&sm->guiStartedScreenPopupTurningOff,
                                           &sm->guiStartedPersonal, true);
    AppStateMachine::addReenterTransitions(&sm->guiStartedInformationOff, &sm->guiStartedPersonal,
                                           true);
    AppStateMachine::addReenterTransitions(&sm->guiStartedPersonalOff, &sm->guiStartedMain, true);

    const XoqCmdStates *states = m_connectionController.statesCmd();
    const ServiceCtl *ctl = m_serviceCtl.get();
    // The gui region: navigation and layers.
    sm->guiStartedMainLoginSignIn.addTransition(this, &AppController::goToPasswordRecovery,
                                                &sm->guiStartedMainLoginPasswordRecovery);
    sm->guiStartedMainLoginSignIn.addTransition(this, &AppController::goToSignUp,
                                                &sm->guiStartedMainLoginSignUp);
    sm->guiStartedPersonalOff.addTransition(this, &AppController::goToSettings,
                                            &sm->guiStartedPersonalOnSettings);
    sm->guiStartedPersonalOn.addTransition(this, &AppController::goToConnection,
                                           &sm->guiStartedPersonalOff);
    sm->guiStartedInformationOn.addTransition(this, &AppController::goToConnection,
                                              &sm->guiStartedInformationOff);
    sm->guiStartedInformationOn.addTransition(&sm->serviceConnectedServerDisconnected,
                                              &QState::entered, &sm->guiStartedInformationOff);
    sm->guiStartedPersonalOnSettings.addTransition(&sm->serviceConnectedServerDisconnected,
                                                   &QState::entered, &sm->guiStartedPersonalOff);
    sm->guiStartedInformationOff.addTransition(this, &AppController::goToTermsOfUse,
                                               &sm->guiStartedInformationOnTermsOfUse);
    sm->guiStartedInformationOff.addTransition(this, &AppController::goToPrivacyPolicy,
                                               &sm->guiStartedInformationOnPrivacyPolicy);
    sm->guiStartedBugReportOff.addTransition(this, &AppController::goToBugReport,
                                             &sm->guiStartedBugReportOn);
    sm->guiStartedFAQOff.addTransition(this, &AppController::goToFAQ, &sm->guiStartedFAQOn);
    sm->guiStartedPersonalOn.addTransition(this, &AppController::closingPersonalCaused,
                                           &sm->guiStartedPersonalOff);
    sm->guiStartedInformationOn.addTransition(this, &AppController::closingInformationCaused,
                                              &sm->guiStartedInformationOff);
    sm->guiStartedPopupOn.addTransition(this, &AppController::closingPopupCaused,
                                        &sm->guiStartedPopupOff);
    sm->guiStartedScreenPopupOn.addTransition(this, &AppController::closingPopupCaused,
                                              &sm->guiStartedScreenPopupTurningOff);
    sm->guiStartedBugReportOn.addTransition(this, &AppController::closingBugReportCaused,
                                            &sm->guiStartedBugReportOff);
    sm->guiStartedFAQOn.addTransition(this, &AppController::closingFAQCaused,
                                      &sm->guiStartedFAQOff);
    sm->guiStartedScreenPopupOff.addTransition(this, &AppController::showScreenPopupRequested,
                                               &sm->guiStartedScreenPopupOn);
    sm->guiStartedScreenPopupOn.addTransition(this, &AppController::hideScreenPopupRequested,
                                              &sm->guiStartedScreenPopupTurningOff);
    sm->guiStartedScreenPopupTurningOff.addTransition(
        m_mainWindow.get(), &MainWindowBase::screenChangingFinished, &sm->guiStartedScreenPopupOff);
    sm->guiStartedPopupOn.addTransition(this, &AppController::popupClosed, &sm->guiStartedPopupOff);
    sm->guiStartedPopupOff.addTransition(this, &AppController::popupOpened, &sm->guiStartedPopupOn);
    sm->guiStartedBugReportOnInput.addTransition(this, &AppController::bugReportSendRequested,
                                                 &sm->guiStartedBugReportOnSending);
    sm->guiStartedBugReportOnSending.addTransition(XoqBugReportData::instance(),
                                                   &XoqBugReportData::lastSentNumberChanged,
                                                   &sm->guiStartedBugReportOnResult);
    sm->guiStartedBugReportOnResult.addTransition(this, &AppController::bugReportRetryRequested,
                                                  &sm->guiStartedBugReportOnInput);
    sm->guiStartedMainLoginSignUpInput.addTransition(this, &AppController::signUpRequest,
                                                     &sm->guiStartedMainLoginSignUpSending);
    sm->guiStartedMainLoginSignUpSending.addTransition(this, &AppController::signUpAnswer,
                                                       &sm->guiStartedMainLoginSignUpResult);
    // A refused sign-up may be sent again from the reopened form.
    sm->guiStartedMainLoginSignUpResult.addTransition(this, &AppController::signUpRequest,
                                                      &sm->guiStartedMainLoginSignUpSending);
    sm->guiStartedMainLoginPasswordRecoveryInput.addTransition(this, &AppController::goToSignIn,
                                                               &sm->guiStartedMainLoginSignIn);
    sm->guiStartedMainLoginSignUp.addTransition(this, &AppController::goToSignIn,
                                                &sm->guiStartedMainLoginSignIn);

    // The service region drives the gui region out of the start screen.
    sm->guiStart.addTransition(&sm->serviceConnectedServerDisconnected, &QState::entered,
                               &sm->guiStarted);
    sm->guiStartedMainLogin.addTransition(states, &XoqCmdStates::sigAuthorized,
                                          &sm->guiStartedMainDashboard);
    sm->guiStart.addTransition(states, &XoqCmdStates::sigAllIndicatorStatesIsTrue,
                               &sm->guiStartedMainDashboard);
    sm->guiStart.addTransition(states, &XoqCmdStates::sigStreamOpened,
                               &sm->guiStartedMainDashboard);
    sm->guiStart.addTransition(states, &XoqCmdStates::sigTunnelCreated,
                               &sm->guiStartedMainDashboard);
    // A connection the service made on its own is shown where connections are.
    sm->guiStartedMainLogin.addTransition(&sm->serviceConnectedServerConnected, &QState::entered,
                                          &sm->guiStartedMainDashboard);
    sm->guiStartedMainLogin.addTransition(&sm->serviceConnectedServerReconnecting, &QState::entered,
                                          &sm->guiStartedMainDashboard);
    sm->guiStartedMainDashboard.addTransition(&sm->serviceConnectedServerDisconnected,
                                              &QState::entered, &sm->guiStartedMainLoginSignIn);

    // The service region: the link to the service.
    sm->serviceInit.addTransition(ctl, &XoqServiceClient::serviceInitialized,
                                  &sm->serviceConnecting);
    sm->serviceStarting.addTransition(ctl, &ServiceCtl::started, &sm->serviceConnecting);
    sm->serviceStarting.addTransition(ctl, &XoqServiceClient::ctlConnected, &sm->serviceConnected);
    sm->serviceConnecting.addTransition(this, &AppController::serviceStart, &sm->serviceStarting);
    sm->serviceConnecting.addTransition(ctl, &XoqServiceClient::ctlConnected,
                                        &sm->serviceConnected);

    // The VPN connection as the service reports it.
    sm->serviceConnectedServersListLoading.addTransition(
        states, &XoqCmdStates::sigAllIndicatorStatesIsTrue, &sm->serviceConnectedServerConnected);
    sm->serviceConnectedServerConnecting.addTransition(
        states, &XoqCmdStates::sigAllIndicatorStatesIsTrue, &sm->serviceConnectedServerConnected);
    sm->serviceConnectedServerDisconnected.addTransition(
        states, &XoqCmdStates::sigAllIndicatorStatesIsTrue, &sm->serviceConnectedServerConnected);
    sm->serviceConnectedServerChanging.addTransition(states, &XoqCmdStates::sigServerChanged,
                                                     &sm->serviceConnectedServerConnected);
    sm->serviceConnectedServerChanging.addTransition(states, &XoqCmdStates::sigServerNotChanged,
                                                     &sm->serviceConnectedServerDisconnected);
    sm->serviceConnectedServersListLoading.addTransition(
        this, &AppController::sigServersListUpdated, &sm->serviceConnectedServerDisconnected);
    sm->serviceConnectedServerConnecting.addTransition(this, &AppController::connectionFailed,
                                                       &sm->serviceConnectedServerDisconnected);
    sm->serviceConnectedServerConnectingRequest.addTransition(
        this, &AppController::connectionError,
        &sm->serviceConnectedServerConnectingErrorProcessing);
    sm->serviceConnectedServerConnectingErrorProcessing.addTransition(
        &m_connectionController, &ConnectionController::connectionRequested,
        &sm->serviceConnectedServerConnectingRequest);
    // The session falls too while the service tries the next control server: still the same
    // reconnect, so the state is kept as it is (nothing is sent, nothing reported again).
    auto *sessionLost = new QSignalTransition(states, &XoqCmdStates::sigUnauthorized);
    sm->serviceConnectedServerReconnecting.addTransition(sessionLost);
    sm->serviceConnectedServerDisconnected.addTransition(this, &AppController::connectionRequested,
                                                         &sm->serviceConnectedServerConnecting);
    sm->serviceConnectedServerConnected.addTransition(this, &AppController::disconnectionRequested,
                                                      &sm->serviceConnectedServerDisconnecting);
    // Cancelling a pending connection withdraws it at the service too.
    QSignalTransition *cancel = sm->serviceConnectedServerConnecting.addTransition(
        this, &AppController::disconnectionRequested, &sm->serviceConnectedServerDisconnected);
    connect(cancel, &QAbstractTransition::triggered, &m_connectionController,
            &ConnectionController::disconnectionRequest);
    sm->serviceConnectedServerConnected.addTransition(this, &AppController::serverChangingRequested,
                                                      &sm->serviceConnectedServerChanging);
    sm->serviceConnectedServerDisconnecting.addTransition(
        states, &XoqCmdStates::sigAllIndicatorStatesIsFalse,
        &sm->serviceConnectedServerDisconnected);
    sm->serviceConnectedServerConnectingRequest.addTransition(
        states, &XoqCmdStates::sigAllIndicatorStatesIsFalse,
        &sm->serviceConnectedServerConnectingErrorProcessing);
    // A connection that falls on the service's side (the VPN dropped, the service gave up or was
    // restarted) must not go on showing as connected.
    sm->serviceConnectedServerConnected.addTransition(states,
                                                      &XoqCmdStates::sigAllIndicatorStatesIsFalse,
                                                      &sm->serviceConnectedServerDisconnected);
}
