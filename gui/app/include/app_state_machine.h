#ifndef XOQ_APP_STATE_MACHINE_H
#define XOQ_APP_STATE_MACHINE_H
// The windowed program's navigation and connection logic as one hierarchical state machine: the
// "gui" region says which screen and which overlay layers are shown, the service region follows
// the link to the service and the VPN connection. Screens and commands only emit signals; the
// transitions that AppController adds turn them into state changes, and the entry actions show
// screens and send commands. Every state entered or left is logged under its name.

#include <QMetaType>
#include <QState>
#include <QStateMachine>

// The connection as the interface shows it.
enum class ConnectionState : int {
    ServiceConnecting = 0,
    ServersListLoading = 1,
    Disconnected = 2,
    Connecting = 3,
    Connected = 4,
    Reconnecting = 5,
    Disconnecting = 6,
    ServerChanging = 7,
    // The link to the service broke; the window waits a while for it to come back.
    ServiceLost = 8,
    // No service answered within the wait: it is installed but does not run, or it is missing.
    ServiceNotRunning = 9,
    ServiceNotInstalled = 10,
};
Q_DECLARE_METATYPE(ConnectionState)

class AppStateMachine : public QStateMachine {
  public:
    explicit AppStateMachine(QObject *parent = nullptr);
    ~AppStateMachine() override;

    // The machine of the current AppController; a use while none lives stops the program.
    static AppStateMachine *instance();
    QState *gui() { return &guiRegion; }

    // Names the state and logs its every entry and exit under that name.
    static void setStateName(QState *a_state, const QString &a_name);

    ConnectionState connectionState() const;
    // What the window says while it has no service to talk to; empty for the other states. The
    // unavailable states name the command that helps, as the current machine was last told.
    static QString serviceLinkText(ConnectionState a_state);
    // Set on entering service_unavailable: which of the two unavailable states it reports, and
    // the command line that starts (or installs) the service.
    void setServiceUnavailable(bool a_installed, const QString &a_commandLine);
    // Set as the link to the service breaks and as the wait for it ends: whether the user's
    // request was Connect then. The service's guard keeps that request's traffic blocked while
    // the service is away, so the words for the lost link say blocked, not unprotected.
    void setConnectionKept(bool a_kept) { m_connectionKept = a_kept; }
    // The parent state of the topmost open layer, or a sign-up or password-recovery state that
    // Escape leaves; null when nothing is open over the main screens.
    QState *activeLayerState() const;

    // Every leaf under a_subtree (or a_subtree itself when not recursive) gets a self-transition
    // fired by a_trigger's entry, so closing a layer runs the entry action of what lies below.
    static void addReenterTransitions(QState *a_trigger, QState *a_subtree, bool a_recursive);
    static void addReenterTransitionsToList(QState *a_trigger, const QList<QState *> &a_states,
                                            bool a_recursive);

    // The toolkit's machine itself must be exclusive, so the two regions run in parallel inside
    // this one unnamed state.
    QState regions;
    // Declaration order is construction order; each state's parent comes before it, and the
    // members are destroyed in reverse, children first.
    QState guiRegion;
    QState guiStart;
    QState guiStarted;
    QState guiStartedMain;
    QState guiStartedMainLogin;
    QState guiStartedMainLoginSignIn;
    QState guiStartedMainLoginSignUp;
    QState guiStartedMainLoginSignUpInput;
    QState guiStartedMainLoginSignUpSending;
    QState guiStartedMainLoginSignUpResult;
    QState guiStartedMainLoginPasswordRecovery;
    QState guiStartedMainLoginPasswordRecoveryInput;
    QState guiStartedMainLoginPasswordRecoverySending;
    QState guiStartedMainLoginPasswordRecoveryResult;
    QState guiStartedMainDashboard;
    QState guiStartedPersonal;
    QState guiStartedPersonalOff;
    QState guiStartedPersonalOn;
    QState guiStartedPersonalOnSettings;
    QState guiStartedInformation;
    QState guiStartedInformationOff;
    QState guiStartedInformationOn;
    QState guiStartedInformationOnTermsOfUse;
    QState guiStartedInformationOnPrivacyPolicy;
    QState guiStartedScreenPopup;
    QState guiStartedScreenPopupOff;
    QState guiStartedScreenPopupOn;
    QState guiStartedScreenPopupTurningOff;
    QState guiStartedPopup;
    QState guiStartedPopupOff;
    QState guiStartedPopupOn;
    QState guiStartedBugReport;
    QState guiStartedBugReportOff;
    QState guiStartedBugReportOn;
    QState guiStartedBugReportOnInput;
    QState guiStartedBugReportOnSending;
    QState guiStartedBugReportOnResult;
    QState guiStartedFAQ;
    QState guiStartedFAQOff;
    QState guiStartedFAQOn;
    QState serviceRegion;
    QState serviceInit;
    QState serviceDisconnected;
    QState serviceStarting;
    QState serviceUnavailable;
    QState serviceConnecting;
    QState serviceConnected;
    QState serviceConnectedServersListLoading;
    QState serviceConnectedServerDisconnected;
    QState serviceConnectedServerConnecting;
    QState serviceConnectedServerConnectingRequest;
    QState serviceConnectedServerConnectingErrorProcessing;
    QState serviceConnectedServerConnected;
    QState serviceConnectedServerReconnecting;
    QState serviceConnectedServerDisconnecting;
    QState serviceConnectedServerChanging;

  private:
    bool m_serviceInstalled = true;
    QString m_serviceCommandLine;
    bool m_connectionKept = false;
};

#endif
