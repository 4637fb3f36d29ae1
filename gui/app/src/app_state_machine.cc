/*
 * Builds a hierarchical state tree for the window and for its link to the service, and turns the
 * states active in it into answers for the rest of the program. The GUI and the service are
 * parallel regions, so one state in each is active at the same time and neither waits for the
 * other. The constructor wires parents, initial states and log names, then queues the start, so
 * nothing is active until the event loop runs. connectionState() reduces the service region to one
 * enum value, and serviceLinkText() turns such a value into words, using what
 * setServiceUnavailable() stored. activeLayerState() does the same kind of reduction for the GUI
 * region, and the re-enter helpers add transitions that make chosen states fire entered() again.
 */
#include "app_state_machine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSignalTransition>

#include "service_ctl.h"
#include "xoq_shared.h"

// The parent given to each state is what shapes the tree, so a state has to be constructed after
// its parent: member order in the class decides that, not the order of this list. The two
// ParallelStates groups, regions and guiStarted, run all their children at once; the other states
// with children hold one active child at a time. That is how a popup can be on while the dashboard
// stays active beneath it.
AppStateMachine::AppStateMachine(QObject *parent)
    : QStateMachine(parent), regions(QState::ParallelStates, this), guiRegion(&regions),
      guiStart(&guiRegion), guiStarted(QState::ParallelStates, &guiRegion),
      guiStartedMain(&guiStarted), guiStartedMainLogin(&guiStartedMain),
      guiStartedMainLoginSignIn(&guiStartedMainLogin),
      guiStartedMainLoginSignUp(&guiStartedMainLogin),
      guiStartedMainLoginSignUpInput(&guiStartedMainLoginSignUp),
      guiStartedMainLoginSignUpSending(&guiStartedMainLoginSignUp),
      guiStartedMainLoginSignUpResult(&guiStartedMainLoginSignUp),
      guiStartedMainLoginPasswordRecovery(&guiStartedMainLogin),
      guiStartedMainLoginPasswordRecoveryInput(&guiStartedMainLoginPasswordRecovery),
      guiStartedMainLoginPasswordRecoverySending(&guiStartedMainLoginPasswordRecovery),
      guiStartedMainLoginPasswordRecoveryResult(&guiStartedMainLoginPasswordRecovery),
      guiStartedMainDashboard(&guiStartedMain), guiStartedPersonal(&guiStarted),
      guiStartedPersonalOff(&guiStartedPersonal), guiStartedPersonalOn(&guiStartedPersonal),
      guiStartedPersonalOnSettings(&guiStartedPersonalOn), guiStartedInformation(&guiStarted),
      guiStartedInformationOff(&guiStartedInformation),
      guiStartedInformationOn(&guiStartedInformation),
      guiStartedInformationOnTermsOfUse(&guiStartedInformationOn),
      guiStartedInformationOnPrivacyPolicy(&guiStartedInformationOn),
      guiStartedScreenPopup(&guiStarted), guiStartedScreenPopupOff(&guiStartedScreenPopup),
      guiStartedScreenPopupOn(&guiStartedScreenPopup),
      guiStartedScreenPopupTurningOff(&guiStartedScreenPopup), guiStartedPopup(&guiStarted),
      guiStartedPopupOff(&guiStartedPopup), guiStartedPopupOn(&guiStartedPopup),
      guiStartedBugReport(&guiStarted), guiStartedBugReportOff(&guiStartedBugReport),
      guiStartedBugReportOn(&guiStartedBugReport),
      guiStartedBugReportOnInput(&guiStartedBugReportOn),
      guiStartedBugReportOnSending(&guiStartedBugReportOn),
      guiStartedBugReportOnResult(&guiStartedBugReportOn), guiStartedFAQ(&guiStarted),
      guiStartedFAQOff(&guiStartedFAQ), guiStartedFAQOn(&guiStartedFAQ), serviceRegion(&regions),
      serviceInit(&serviceRegion), serviceDisconnected(&serviceRegion),
      serviceStarting(&serviceRegion), serviceUnavailable(&serviceRegion),
      serviceConnecting(&serviceRegion), serviceConnected(&serviceRegion),
      serviceConnectedServersListLoading(&serviceConnected),
      serviceConnectedServerDisconnected(&serviceConnected),
      serviceConnectedServerConnecting(&serviceConnected),
      serviceConnectedServerConnectingRequest(&serviceConnectedServerConnecting),
      serviceConnectedServerConnectingErrorProcessing(&serviceConnectedServerConnecting),
      serviceConnectedServerConnected(&serviceConnected),
      serviceConnectedServerReconnecting(&serviceConnected),
      serviceConnectedServerDisconnecting(&serviceConnected),
      serviceConnectedServerChanging(&serviceConnected)
{
    // An initial state must be a direct child of the state it is set on, and a state entered
    // without a more exact target needs one, or the machine stops with an error. The parallel
    // groups regions and guiStarted get none, because entering them enters all their children.
    setInitialState(&regions);
    // The GUI region waits in guiStart, outside guiStarted, so none of the screens or layers below
    // is active until a transition leads from there into guiStarted.
    guiRegion.setInitialState(&guiStart);
    guiStartedMain.setInitialState(&guiStartedMainLogin);
    guiStartedMainLogin.setInitialState(&guiStartedMainLoginSignIn);
    guiStartedMainLoginSignUp.setInitialState(&guiStartedMainLoginSignUpInput);
    guiStartedMainLoginPasswordRecovery.setInitialState(&guiStartedMainLoginPasswordRecoveryInput);
    // The layers over the main screen start switched off, so entering guiStarted shows the login
    // alone. Turning a layer on is then a move inside its own region and leaves the main screen's
    // state as it was.
    guiStartedPersonal.setInitialState(&guiStartedPersonalOff);
    guiStartedPersonalOn.setInitialState(&guiStartedPersonalOnSettings);
    guiStartedInformation.setInitialState(&guiStartedInformationOff);
    guiStartedInformationOn.setInitialState(&guiStartedInformationOnTermsOfUse);
    guiStartedScreenPopup.setInitialState(&guiStartedScreenPopupOff);
    guiStartedPopup.setInitialState(&guiStartedPopupOff);
    guiStartedBugReport.setInitialState(&guiStartedBugReportOff);
    guiStartedBugReportOn.setInitialState(&guiStartedBugReportOnInput);
    guiStartedFAQ.setInitialState(&guiStartedFAQOff);
    serviceRegion.setInitialState(&serviceInit);
    // A fresh link begins with the server list loading, so connectionState() passes through
    // ServersListLoading before it can report Disconnected, the value that stands for a usable but
    // idle link.
    serviceConnected.setInitialState(&serviceConnectedServersListLoading);
    serviceConnectedServerConnecting.setInitialState(&serviceConnectedServerConnectingRequest);
    qDebug() << "AppStateMachine created";
    // A property set through a state's assignProperty() goes back to its earlier value once no
    // active state assigns it, so states need no opposite assignment for leaving.
    setGlobalRestorePolicy(QState::RestoreProperties);
    // The names spell the path from the region down, which lets a log line be placed in the tree
    // without knowing the members. A new state needs its own call here, or its entry and exit go
    // unlogged.
    setStateName(&guiRegion, QStringLiteral("gui"));
    setStateName(&guiStart, QStringLiteral("gui_start"));
    setStateName(&guiStarted, QStringLiteral("gui_started"));
    setStateName(&guiStartedMain, QStringLiteral("gui_started_main"));
    setStateName(&guiStartedMainLogin, QStringLiteral("gui_started_main_login"));
    setStateName(&guiStartedMainLoginSignIn, QStringLiteral("gui_started_main_login_signIn"));
    setStateName(&guiStartedMainLoginSignUp, QStringLiteral("gui_started_main_login_signUp"));
    setStateName(&guiStartedMainLoginSignUpInput,
                 QStringLiteral("gui_started_main_login_signUp_input"));
    setStateName(&guiStartedMainLoginSignUpSending,
                 QStringLiteral("gui_started_main_login_signUp_sending"));
    setStateName(&guiStartedMainLoginSignUpResult,
                 QStringLiteral("gui_started_main_login_signUp_result"));
    setStateName(&guiStartedMainLoginPasswordRecovery,
                 QStringLiteral("gui_started_main_login_passwordRecovery"));
    setStateName(&guiStartedMainLoginPasswordRecoveryInput,
                 QStringLiteral("gui_started_main_login_passwordRecovery_input"));
    setStateName(&guiStartedMainLoginPasswordRecoverySending,
                 QStringLiteral("gui_started_main_login_passwordRecovery_sending"));
    setStateName(&guiStartedMainLoginPasswordRecoveryResult,
                 QStringLiteral("gui_started_main_login_passwordRecovery_result"));
    setStateName(&guiStartedMainDashboard, QStringLiteral("gui_started_main_dashboard"));
    setStateName(&guiStartedPersonal, QStringLiteral("gui_started_personal"));
    setStateName(&guiStartedPersonalOff, QStringLiteral("gui_started_personal_off"));
    setStateName(&guiStartedPersonalOn, QStringLiteral("gui_started_personal_on"));
    setStateName(&guiStartedPersonalOnSettings, QStringLiteral("gui_started_personal_on_settings"));
    setStateName(&guiStartedInformation, QStringLiteral("gui_started_information"));
    setStateName(&guiStartedInformationOff, QStringLiteral("gui_started_information_off"));
    setStateName(&guiStartedInformationOn, QStringLiteral("gui_started_information_on"));
    setStateName(&guiStartedInformationOnTermsOfUse,
                 QStringLiteral("gui_started_information_on_termsOfUse"));
    setStateName(&guiStartedInformationOnPrivacyPolicy,
                 QStringLiteral("gui_started_information_on_privacyPolicy"));
    setStateName(&guiStartedScreenPopup, QStringLiteral("gui_started_screenPopup"));
    setStateName(&guiStartedScreenPopupOff, QStringLiteral("gui_started_screenPopup_off"));
    setStateName(&guiStartedScreenPopupOn, QStringLiteral("gui_started_screenPopup_on"));
    setStateName(&guiStartedScreenPopupTurningOff,
                 QStringLiteral("gui_started_screenPopup_turningOff"));
    setStateName(&guiStartedPopup, QStringLiteral("gui_started_popup"));
    setStateName(&guiStartedPopupOff, QStringLiteral("gui_started_popup_off"));
    setStateName(&guiStartedPopupOn, QStringLiteral("gui_started_popup_on"));
    setStateName(&guiStartedBugReport, QStringLiteral("gui_started_bugReport"));
    setStateName(&guiStartedBugReportOff, QStringLiteral("gui_started_bugReport_off"));
    setStateName(&guiStartedBugReportOn, QStringLiteral("gui_started_bugReport_on"));
    setStateName(&guiStartedBugReportOnInput, QStringLiteral("gui_started_bugReport_on_input"));
    setStateName(&guiStartedBugReportOnSending, QStringLiteral("gui_started_bugReport_on_sending"));
    setStateName(&guiStartedBugReportOnResult, QStringLiteral("gui_started_bugReport_on_result"));
    setStateName(&guiStartedFAQ, QStringLiteral("gui_started_FAQ"));
    setStateName(&guiStartedFAQOff, QStringLiteral("gui_started_FAQ_off"));
    setStateName(&guiStartedFAQOn, QStringLiteral("gui_started_FAQ_on"));
    setStateName(&serviceInit, QStringLiteral("service_init"));
    setStateName(&serviceDisconnected, QStringLiteral("service_disconnected"));
    setStateName(&serviceStarting, QStringLiteral("service_starting"));
    setStateName(&serviceUnavailable, QStringLiteral("service_unavailable"));
    setStateName(&serviceConnecting, QStringLiteral("service_connecting"));
    setStateName(&serviceConnected, QStringLiteral("service_connected"));
    setStateName(&serviceConnectedServersListLoading,
                 QStringLiteral("service_connected_serversListLoading"));
    setStateName(&serviceConnectedServerDisconnected,
                 QStringLiteral("service_connected_serverDisconnected"));
    setStateName(&serviceConnectedServerConnecting,
                 QStringLiteral("service_connected_serverConnecting"));
    setStateName(&serviceConnectedServerConnectingRequest,
                 QStringLiteral("service_connected_serverConnecting_request"));
    setStateName(&serviceConnectedServerConnectingErrorProcessing,
                 QStringLiteral("service_connected_serverConnecting_errorProcessing"));
    setStateName(&serviceConnectedServerConnected,
                 QStringLiteral("service_connected_serverConnected"));
    setStateName(&serviceConnectedServerReconnecting,
                 QStringLiteral("service_connected_serverReconnecting"));
    setStateName(&serviceConnectedServerDisconnecting,
                 QStringLiteral("service_connected_serverDisconnecting"));
    setStateName(&serviceConnectedServerChanging,
                 QStringLiteral("service_connected_serverChanging"));
    // start() only queues the entry into the initial states. Right after construction no state is
    // active yet, so connectionState() falls through to ServiceConnecting and activeLayerState()
    // gives nullptr.
    start();
}

// The states are members and also children of one another, and a QObject deletes the children it
// still has. Members are destroyed in reverse order of declaration, so a child state must be
// declared after its parent: it then detaches itself before the parent goes, and no member is
// passed to delete.
AppStateMachine::~AppStateMachine() = default;

AppStateMachine *AppStateMachine::instance()
{
    return XoqShared<AppStateMachine>::get("AppStateMachine");
}

// Gives the state its object name and logs its entries and exits. Call it once for a state: a
// second call replaces the name but adds another pair of connections, so each change would be
// logged twice.
void AppStateMachine::setStateName(QState *a_state, const QString &a_name)
{
    a_state->setObjectName(a_name);
    // The state is both sender and context, so the connection ends with it, and the lambda keeps
    // its own copy of the name because a_name is gone by the time the signal fires.
    QObject::connect(a_state, &QState::entered, a_state, [a_name] {
        qDebug() << "======================== State " << a_name
                 << " entered ========================";
    });
    QObject::connect(a_state, &QState::exited, a_state,
                     [a_name] { qDebug() << "State " << a_name << " exited"; });
}

// Reads the service region from its active states and stores nothing, so the answer cannot drift
// from the machine. The states tested by name exclude one another; what matters is that the
// general test on serviceConnected comes after those for ServiceLost and the unavailable states,
// which lie outside it and would otherwise be reported as ServiceConnecting.
ConnectionState AppStateMachine::connectionState() const
{
    if (serviceDisconnected.active()) {
        return ConnectionState::ServiceLost;
    }
    if (serviceUnavailable.active()) {
        // The machine has one state for both cases; the flag from setServiceUnavailable() tells
        // them apart.
        return m_serviceInstalled ? ConnectionState::ServiceNotRunning
                                  : ConnectionState::ServiceNotInstalled;
    }
    if (serviceConnectedServerChanging.active()) {
        return ConnectionState::ServerChanging;
    }
    // A parent state is active along with its child, so this covers both the request and the
    // processing of its error: a failed attempt still counts as Connecting until that state is
    // left.
    if (serviceConnectedServerConnecting.active()) {
        return ConnectionState::Connecting;
    }
    if (serviceConnectedServerConnected.active()) {
        return ConnectionState::Connected;
    }
    if (serviceConnectedServerReconnecting.active()) {
        return ConnectionState::Reconnecting;
    }
    if (serviceConnectedServerDisconnecting.active()) {
        return ConnectionState::Disconnecting;
    }
    // A screen made before the link is up must not offer Connect: nothing could carry it yet.
    if (serviceConnectedServersListLoading.active()) {
        return ConnectionState::ServersListLoading;
    }
    // Catches serviceInit, serviceStarting and serviceConnecting, as well as a machine that has
    // not started yet. With serviceStarting active, for example, no earlier test matches and the
    // result is ServiceConnecting.
    if (!serviceConnected.active()) {
        return ConnectionState::ServiceConnecting;
    }
    return ConnectionState::Disconnected;
}

// Stores the details only: it changes no state and emits nothing. Call it before the machine
// enters serviceUnavailable, or whoever asks on that entry gets the previous answer. The command
// line is kept until the next call, and an empty one makes serviceLinkText() work out a command
// itself.
void AppStateMachine::setServiceUnavailable(bool a_installed, const QString &a_commandLine)
{
    m_serviceInstalled = a_installed;
    m_serviceCommandLine = a_commandLine;
}

// Works from the state passed in, not from the machine's active one. It first picks a text for the
// state, then swaps it if a connection is being kept, then finds the command, and translates last.
// States in which the link is up give an empty string.
QString AppStateMachine::serviceLinkText(ConnectionState a_state)
{
    const char *text = nullptr;
    switch (a_state) {
    case ConnectionState::ServiceConnecting:
        // QT_TRANSLATE_NOOP only marks the text for the translation files and leaves it in English
        // here. Its context must stay the same as in the translate() call at the end, or the
        // lookup misses and the English text is shown.
        text = QT_TRANSLATE_NOOP("AppStateMachine", "Connecting to service...");
        break;
    // The tunnel is the service's own device: it is gone with the service, and nothing the user
    // sends is protected until the service is back and connects again. A service that does not
    // come back within the wait (a unit's restart can take that long) leaves it as unprotected,
    // so the words for it say so too.
    case ConnectionState::ServiceLost:
        text = QT_TRANSLATE_NOOP("AppStateMachine",
                                 "The service has stopped, and the VPN with it: your traffic is "
                                 "not protected. Waiting for the service to come back...");
        break;
    case ConnectionState::ServiceNotRunning:
        text = QT_TRANSLATE_NOOP("AppStateMachine",
                                 "The service YaltoVPNService is not running, so the VPN is off "
                                 "and your traffic is not protected. Start it with the command %1 "
                                 "and the window connects as soon as it answers.");
        break;
    case ConnectionState::ServiceNotInstalled:
        text = QT_TRANSLATE_NOOP("AppStateMachine",
                                 "The service YaltoVPNService is not installed, so the VPN is off "
                                 "and your traffic is not protected. Install it with the command "
                                 "%1 and the window connects as soon as it runs.");
        break;
    default:
        return QString();
    }
    // A screen shown without a controller (its own tests) names the program's own commands.
    const AppStateMachine *current = XoqShared<AppStateMachine>::current();
    // The user's Connect outlives the service: its guard lets nothing out until the service is
    // back and connects again, or the user disconnects then. An uninstalled service took its
    // guard with it, so the words for that state stay.
    if (current && current->m_connectionKept && a_state == ConnectionState::ServiceLost) {
        // This wording has no %1, since the user is only asked to wait; the command found below is
        // then left unused.
        text = QT_TRANSLATE_NOOP("AppStateMachine",
                                 "The service has stopped while you were connected. Your traffic "
                                 "is blocked, not sent unprotected, until the service is back: "
                                 "then it connects again, or you can disconnect. Waiting for the "
                                 "service to come back...");
    } else if (current && current->m_connectionKept &&
               a_state == ConnectionState::ServiceNotRunning) {
        text = QT_TRANSLATE_NOOP("AppStateMachine",
                                 "The service YaltoVPNService is not running. Your traffic stays "
                                 "blocked, not sent unprotected, until it is back: then it "
                                 "connects again, or you can disconnect. Start it with the "
                                 "command %1 and the window connects as soon as it answers.");
    }
    QString command;
    // The stored command wins over the built-in ones. For ServiceNotRunning with an empty stored
    // command, the last branch supplies the default start command, and that is what replaces %1.
    if (current && !current->m_serviceCommandLine.isEmpty()) {
        command = current->m_serviceCommandLine;
    } else if (a_state == ConnectionState::ServiceNotInstalled) {
        command = ServiceCtl::installCommandLine();
    } else {
        command = XoqServiceStart::commandLine(ServiceCtl::defaultStartCommand());
    }
    // Must follow the choice of command: only when neither the stored nor the built-in install
    // command exists is there nothing to put in for %1, and the text turns to one that does
    // without it.
    if (a_state == ConnectionState::ServiceNotInstalled && command.isEmpty()) {
        text = QT_TRANSLATE_NOOP("AppStateMachine",
                                 "The service YaltoVPNService is not installed, so the VPN is off "
                                 "and your traffic is not protected. Install YaltoVPN again: the "
                                 "service comes with it, and the window connects as soon as it "
                                 "runs.");
    }
    const QString said = QCoreApplication::translate("AppStateMachine", text);
    // Several of the texts have no %1, and QString::arg() logs a warning when it finds no place
    // for its argument. The test is made on the translated text, as that is the one being filled.
    return said.contains(QLatin1String("%1")) ? said.arg(command) : said;
}

// Finds the topmost open layer. Each pair holds the state to test and the state to return: a
// layer's outer state is active as long as guiStarted is, so only its On child shows that it is
// open. Sign-up and password recovery are plain children of the login, so there one state serves
// for both.
QState *AppStateMachine::activeLayerState() const
{
    // Topmost first: the FAQ can lie over the bug report, a popup over the settings.
    const std::pair<const QState *, const QState *> layers[] = {
        {&guiStartedFAQOn, &guiStartedFAQ},
        {&guiStartedBugReportOn, &guiStartedBugReport},
        {&guiStartedPopupOn, &guiStartedPopup},
        {&guiStartedScreenPopupOn, &guiStartedScreenPopup},
        {&guiStartedInformationOn, &guiStartedInformation},
        {&guiStartedPersonalOn, &guiStartedPersonal},
        {&guiStartedMainLoginSignUp, &guiStartedMainLoginSignUp},
        {&guiStartedMainLoginPasswordRecovery, &guiStartedMainLoginPasswordRecovery},
    };
    // The first match wins, so the order of the table is the stacking order. With the bug report
    // open over the settings, the FAQ row fails, the bug report row matches, and
    // guiStartedBugReport is returned without looking at the settings. A screen popup that is
    // turning off no longer counts as open.
    for (const auto &layer : layers) {
        if (layer.first->active()) {
            // In a const method the members are const, while callers get a state they may change;
            // the cast only gives back the access that a non-const machine has anyway.
            return const_cast<QState *>(layer.second);
        }
    }
    // No layer is open: just the sign-in form or the dashboard is showing, or the GUI has not
    // started.
    return nullptr;
}

// Makes a_subtree leave and enter again whenever a_trigger is entered, so that what hangs on its
// entered() signal runs once more. With a_recursive the transitions go on the innermost states
// only, and just the active one reacts. For guiStartedBugReportOn, a report in Sending re-enters
// Sending; without a_recursive the whole state is re-entered and falls back to its initial Input.
void AppStateMachine::addReenterTransitions(QState *a_trigger, QState *a_subtree, bool a_recursive)
{
    // Direct children only, as the recursion handles the deeper levels; a full search would reach
    // the same inner state through several ancestors and give it duplicate transitions.
    const QList<QState *> children =
        a_subtree->findChildren<QState *>(QString(), Qt::FindDirectChildrenOnly);
    if (a_recursive && !children.isEmpty()) {
        for (QState *child : children) {
            addReenterTransitions(a_trigger, child, a_recursive);
        }
        // A state with children gets no transition of its own here, which is what keeps its
        // current child from being reset.
        return;
    }
    // Source and target are the same state, and such a transition is external by default, so the
    // state really exits and enters. The new transition belongs to a_subtree and goes with it.
    a_subtree->addTransition(a_trigger, &QState::entered, a_subtree);
}

// Applies one trigger and one mode to several subtrees. Avoid listing a state together with its
// ancestor: recursively the inner states get the transition twice, and otherwise the inner state's
// transition takes precedence, so the ancestor is not re-entered.
void AppStateMachine::addReenterTransitionsToList(QState *a_trigger,
                                                  const QList<QState *> &a_states, bool a_recursive)
{
    for (QState *state : a_states) {
        addReenterTransitions(a_trigger, state, a_recursive);
    }
}
