#ifndef XOQ_APP_CONTROLLER_H
#define XOQ_APP_CONTROLLER_H
// The windowed program's application-wide controller. It owns the brand properties, the state
// machine, the connection controller with its command objects, the link to the service and the
// main window; its signals are the vocabulary between screens, the state machine and the
// commands: a screen emits goToSettings, the machine moves, the new state's entry action shows
// the settings screen.

#include "app_properties.h"
#include "app_state_machine.h"
#include "connection_controller.h"
#include "service_link_memory.h"
#include "xoq_data_to_update.h"
#include "xoq_shared.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class AppLanguageController;
class MainWindowBase;
class ServiceCtl;
class QState;

class AppController : public QObject {
    Q_OBJECT
  public:
    using MainWindowFactory = std::function<MainWindowBase *()>;

    // Intervals of the controller and its state actions; tests shorten them.
    struct Timings {
        int serviceStartDelayMs = 500;      // no link by then: start the service
        int serversListRetryMs = 5000;      // an empty or failed servers list is asked for again
        int serversListRetryMaxMs = 300000; // the pause doubles after each failure up to this
        int serviceReconnectMs = 1000;      // the link's own retry period
        int serviceWaitMs = 10000; // no link by then: tell the user the service is not there
    };

    // The program's entry (or a test) owns the controller; it is the current one from the start
    // of its construction, so the window and screens it builds find it, to the end of its life.
    explicit AppController(const MainWindowFactory &windowFactory = {});
    AppController(const MainWindowFactory &windowFactory, const Timings &timings);
    ~AppController() override;
    AppController(const AppController &) = delete;
    AppController &operator=(const AppController &) = delete;

    // The current controller; a use while none lives stops the program.
    static AppController *instance();
    // The current controller or null: for a window or screen that may live without one, as in
    // their own tests.
    static AppController *existingInstance();

    MainWindowBase *mainWindow() const { return m_mainWindow.get(); }
    const AppProperties &appProperties() const { return m_brandProperties; }
    ServiceCtl *serviceCtl() const { return m_serviceCtl.get(); }
    ConnectionController *connectionController() { return &m_connectionController; }
    AppStateMachine *stateMachine() const { return m_stateMachine.get(); }
    AppLanguageController *languageController() const { return m_languageController.get(); }

    QString lastServer() const { return m_lastServer; }
    void setLastServer(const QString &a_server);
    QString lastConnectionError() const { return m_lastConnectionError; }

    void closeTopLayer(QState *a_layer);

    // A failed servers list waits for its next request.
    bool serversListRetryPending() const { return m_serversListRetry.isActive(); }

  public slots:
    // The user gave up waiting for the bug report: back to where they came from, and the
    // service's late answer no longer counts (the typed text stays).
    void cancelBugReport();
    void sendCurrentBugReport();
    void sendingGetNewsRequest();
    // The user does not wait for the pause after a failed servers list: asked at once. The pause
    // after the next failure is the one that was due, as if the retry had come by itself.
    void retryServersListNow();

  signals:
    void goBack();
    void goToSettings();
    void goToBugReport();
    void goToFAQ();
    void goToSignUp();
    void goToAccount();
    void goToConnection();
    void goToPasswordRecovery();
    void goToTermsOfUse();
    void goToPrivacyPolicy();
    void goToSignIn();
    void sigUpdate(DataToUpdate);
    void sigNews(QString a_buttonText);
    void lastServerChanged(QString a_server);
    void connectionRequested();
    void disconnectionRequested();
    void connectionError();
    void connectionFailed();
    void serverChangingRequested(QString);
    void logInRequested();
    void sigServersListUpdated();
    void sigChangeServerFromRotator();
    void bugReportSendRequested();
    // A report that was not stored goes back to its text, to be sent again.
    void bugReportRetryRequested();
    void signUpRequest();
    void signUpAnswer(QString);
    void setActiveScreen(QString a_name);
    void popupOpened();
    void popupClosed();
    void showScreenPopupRequested();
    void hideScreenPopupRequested();
    void screenPopupHidden();
    void sigMainPanelTitle(QString title);
    void sigBackPanelTitle(QString title);
    void serverConnectionStateChanged(ConnectionState a_state);
    // A service back after it stopped holds no connection although the user had asked for one.
    void connectionDropped(QString a_message);
    // The service connects again on its own, as the user had last asked it to.
    void connectionResumed();
    void sigNetworkUnavailable(QString message);
    // The servers list failed: what failed and when the window asks again, once at the failure
    // and then every second with the seconds left.
    void serversListFailed(QString message);
    // The retry's pause is over, or the user ended it: the list is asked for now.
    void serversListAskedAgain();
    void serviceStart();
    void closingFAQCaused();
    void closingBugReportCaused();
    void closingPopupCaused();
    void closingInformationCaused();
    void closingPersonalCaused();

  private:
    void onBugReportSent(const QString &a_number);

    void onServersListUpdate(const XoqServerInfoList &a_servers);
    void onLogInRequested();
    void connectCommands();
    void connectStateEntryActions();
    void addStateTransitions();
    void connectServiceLinkActions();
    void connectDroppedConnectionActions();
    static QString connectionDroppedText();
    void addServiceLinkTransitions();
    void retryServersList(const QString &a_reason);
    void restartServersListRetries();
    void askServersListAgain();
    void tellServersListRetry();

    // First, so that the controller is current while it builds the rest and until all of it is
    // gone.
    const XoqSharedScope<AppController> m_current{this};
    const Timings m_timings;
    QString m_lastServer;
    BrandAppProperties m_brandProperties;
    ConnectionController m_connectionController;
    std::unique_ptr<ServiceCtl> m_serviceCtl;
    QString m_lastConnectionError;
    // The service sends each answer to every window it serves, so one failure reaches each of
    // them once per window: a retry already pending takes in the others, and the pause grows
    // with each retry until a list comes.
    QTimer m_serversListRetry;
    int m_serversListPauseMs = 0;
    // Counts the pause down for the user, each second, while the retry waits.
    QTimer m_serversListCountdown;
    QString m_serversListFailure;
    // The bounded wait for a service: started when the window has no link, stopped by one.
    QTimer m_serviceWait;
    // Whether a start was tried in this wait, and what became of the user's connection when the
    // service stopped and came back.
    ServiceLinkMemory m_linkMemory;
    bool m_bugReportCancelled = false;
    std::unique_ptr<AppLanguageController> m_languageController;
    std::unique_ptr<MainWindowBase> m_mainWindow;
    // Last, so it goes first: its transitions and entry actions use everything above.
    std::unique_ptr<AppStateMachine> m_stateMachine;
    const XoqSharedScope<AppStateMachine> m_machineScope{m_stateMachine.get()};
};

#endif
