// The controller and its state machine driven end to end by a fake service over the real
// command channel, with a window that records which screens the entry actions bring up.
#include "app_controller.h"
#include "app_language_controller.h"
#include "fake_service_process.h"
#include "hang_bound.h"
#include "let_run.h"
#include "main_window_base.h"
#include "service_ctl.h"
#include "temp_dir.h"
#include "test_client_core.h"
#include "xoq_client_core.h"
#include "xoq_cmd_servers_list.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

class RecordingWindow : public MainWindowBase {
  public:
    QStringList shown;
    void activateStartScreen() override { shown << QStringLiteral("start"); }
    void activateSignInScreen() override { shown << QStringLiteral("signIn"); }
    void activateSignUpScreen() override { shown << QStringLiteral("signUp"); }
    void activatePasswordRecoveryScreen() override { shown << QStringLiteral("recovery"); }
    void activateMainScreen() override { shown << QStringLiteral("main"); }
    void activateSettingsScreen() override { shown << QStringLiteral("settings"); }
    void activateTermsOfUseScreen() override { shown << QStringLiteral("terms"); }
    void activateFAQScreen() override { shown << QStringLiteral("faq"); }
    void activatePrivacyPolicyScreen() override { shown << QStringLiteral("privacy"); }
    void activateBugReportScreen() override { shown << QStringLiteral("bugReport"); }
    AdaptiveScreen *activateBugReportLoadingScreen() override
    {
        shown << QStringLiteral("bugReportLoading");
        return nullptr;
    }
    AdaptiveScreen *activateBugReportResultScreen() override
    {
        shown << QStringLiteral("bugReportResult");
        return nullptr;
    }
    void activateScreenPopup() override { shown << QStringLiteral("screenPopup"); }
    void refreshScreens() override { shown << QStringLiteral("refresh"); }
};

const int kWaitMs = hangBoundMs();

XoqServiceStartCommand shell(const QString &script)
{
    XoqServiceStartCommand cmd;
    cmd.program = QStringLiteral("/bin/sh");
    cmd.arguments = QStringList{QStringLiteral("-c"), script};
    return cmd;
}

// The mark roundTrip() waits for, and whether the controller has logged it yet.
bool markSeen = false;
QString markText;
QtMessageHandler handlerBeforeMark = nullptr;

class ControllerTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        m_app.reset();
        m_service.stop();
    }

    // The fake service on a socket of this test's own.
    QString startService()
    {
        const QString path =
            m_service.start(QStringLiteral(XOQ_PYTHON), QStringLiteral(XOQ_FAKE_SERVICE));
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    // The controller with m_timings and a recording window; one made before goes first.
    AppController *makeApp()
    {
        m_app.reset();
        m_app = std::make_unique<AppController>([this] { return m_window = new RecordingWindow; },
                                                m_timings);
        return m_app.get();
    }
    AppController *makeController(const QString &path, const XoqServiceStartCommand &start)
    {
        AppController *app = makeApp();
        app->serviceCtl()->setServicePath(path);
        app->serviceCtl()->setStartCommand(start);
        return app;
    }
    bool waitActive(const QState &state)
    {
        return waitUntil([&] { return state.active(); });
    }
    // The controller on the fake service, once the sign-in screen is up.
    AppController *controllerAtSignIn()
    {
        AppController *app = makeController(startService(), shell(QStringLiteral("exit 1")));
        EXPECT_TRUE(waitActive(app->stateMachine()->guiStartedMainLoginSignIn));
        return app;
    }
    // The same, finding a service that comes back within 100 ms and never starting one.
    AppController *relinkingControllerAtSignIn()
    {
        AppController::Timings timings;
        timings.serviceStartDelayMs = 60000;
        timings.serviceReconnectMs = 100;
        m_timings = timings;
        return controllerAtSignIn();
    }
    // The same, connected to the first server; the service is never to be started.
    AppController *connectedController()
    {
        AppController::Timings slow;
        slow.serviceStartDelayMs = 60000;
        m_timings = slow;
        AppController *app = controllerAtSignIn();
        XoqServersData::instance()->setCurrentServer(0);
        emit app->connectionRequested();
        EXPECT_TRUE(waitActive(app->stateMachine()->serviceConnectedServerConnected));
        return app;
    }
    // The controller on a fake service that answers the servers list as value of setting
    // says, asking again after retryMs; the service is never to be started.
    AppController *controllerOnAList(const char *setting, const char *value, int retryMs)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(setting), QLatin1String(value));
        m_service.process().setProcessEnvironment(env);
        const QString path = startService();
        m_timings.serviceStartDelayMs = 60000;
        m_timings.serversListRetryMs = retryMs;
        return makeController(path, shell(QStringLiteral("exit 1")));
    }
    // Tells the fake service what to do next: "down", "up", "lose stream", ...
    void steer(const char *a_line)
    {
        m_service.process().write(QByteArray(a_line) + '\n');
        m_service.process().waitForBytesWritten(hangBoundMs());
    }
    static QList<ConnectionState> statesOf(const QSignalSpy &a_spy)
    {
        QList<ConnectionState> states;
        for (const auto &args : a_spy) {
            states << args[0].value<ConnectionState>();
        }
        return states;
    }
    // Everything the controller sent before has reached the fake service, and everything the
    // service answered to it has been handled: a mark sent behind it on the same socket comes
    // back, and the controller, which has no handler for it, logs its name.
    bool roundTrip()
    {
        settleQueued();
        const QString mark = QStringLiteral("mark %1").arg(++m_marks);
        markSeen = false;
        markText = mark;
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                markSeen = markSeen || text.contains(markText);
                if (handlerBeforeMark) {
                    handlerBeforeMark(type, context, text);
                }
            });
        handlerBeforeMark = previous;
        m_app->serviceCtl()->sendCmd(QStringLiteral("{\"command\": \"%1\"}\n").arg(mark));
        const bool back = waitUntil([] { return markSeen; });
        qInstallMessageHandler(previous);
        settleQueued();
        return back;
    }
    // What the fake service received, one "got <command> <params>" line each.
    QByteArray serviceLog()
    {
        m_serviceOut += m_service.process().readAllStandardOutput();
        return m_serviceOut;
    }

    TestClientCore m_core;
    TempDir m_tmp;
    RecordingWindow *m_window = nullptr;
    FakeServiceProcess m_service;
    QByteArray m_serviceOut;
    AppController::Timings m_timings;
    std::unique_ptr<AppController> m_app;
    int m_marks = 0;
};

// The window and its tray are built inside the controller's constructor and wire themselves to
// the controller they find; after the controller has gone, none is found.
TEST_F(ControllerTest, IsCurrentFromItsConstructionToItsEnd)
{
    const AppController *duringBuild = nullptr;
    {
        AppController app([&] {
            duringBuild = AppController::existingInstance();
            return m_window = new RecordingWindow;
        });
        EXPECT_EQ(duringBuild, &app);
        EXPECT_EQ(AppController::instance(), &app);
        EXPECT_EQ(app.mainWindow(), m_window);
        EXPECT_EQ(AppStateMachine::instance(), app.stateMachine());
    }
    EXPECT_EQ(AppController::existingInstance(), nullptr);
}

TEST_F(ControllerTest, SetLastServerAnnouncesOnlyChanges)
{
    AppController *app = makeApp();
    QSignalSpy changed(app, &AppController::lastServerChanged);
    app->setLastServer(QStringLiteral("Alpha"));
    app->setLastServer(QStringLiteral("Alpha"));
    app->setLastServer(QStringLiteral("Beta"));
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1][0].toString(), QStringLiteral("Beta"));
}

TEST_F(ControllerTest, ConnectsShowsConnectedAndFollowsTheServiceDown)
{
    m_core.core().dataLocal().setLogin(QStringLiteral("user@example.org"));
    m_core.core().dataLocal().setPassword(QStringLiteral("secret"));
    const QString path = startService();
    ASSERT_FALSE(path.isEmpty());
    AppController::Timings slow;
    slow.serviceStartDelayMs = 60000;
    m_timings = slow;
    AppController *app = makeController(path, shell(QStringLiteral("exit 1")));
    AppStateMachine *sm = app->stateMachine();
    QSignalSpy reported(app, &AppController::serverConnectionStateChanged);

    // Link, states, servers list: the gui leaves the start screen for sign-in.
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    EXPECT_EQ(m_window->shown.first(), QStringLiteral("start"));
    EXPECT_TRUE(m_window->shown.contains(QStringLiteral("signIn")));
    EXPECT_EQ(XoqServersData::instance()->serverCount(), 2);
    // A fresh service answers an empty account; the one the window holds stays.
    ASSERT_TRUE(waitUntil([&] { return serviceLog().contains("got get user data"); }));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(m_core.core().dataLocal().login(), QStringLiteral("user@example.org"));
    EXPECT_EQ(m_core.core().dataLocal().password(), QStringLiteral("secret"));
    // The driver is not known yet: the service is asked to check it.
    EXPECT_TRUE(serviceLog().contains("got tap driver {\"action\": \"check\"}"));

    XoqServersData::instance()->setCurrentServer(0);
    emit app->connectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainDashboard));
    EXPECT_EQ(m_window->shown.last(), QStringLiteral("main"));
    EXPECT_TRUE(serviceLog().contains("\"address\": \"10.9.0.1\""));
    EXPECT_TRUE(serviceLog().contains("\"user\": \"user@example.org\""));
    EXPECT_EQ(app->lastServer(), QStringLiteral("Alpha"));
    EXPECT_EQ(sm->connectionState(), ConnectionState::Connected);

    // The VPN falls on the service's side: the window must not go on showing it connected.
    m_service.process().write("drop\n");
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    EXPECT_EQ(sm->connectionState(), ConnectionState::Disconnected);

    QList<int> states;
    for (const auto &args : reported) {
        states << static_cast<int>(args[0].value<ConnectionState>());
    }
    // The stream falls before the session: for that moment the service would be reconnecting.
    const QList<int> expected{0, 1, 2, 3, 4, 5, 2};
    EXPECT_EQ(states, expected);
}

TEST_F(ControllerTest, UserDisconnectsThroughDisconnecting)
{
    AppController *app = connectedController();
    AppStateMachine *sm = app->stateMachine();

    QSignalSpy reported(app, &AppController::serverConnectionStateChanged);
    emit app->disconnectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    EXPECT_TRUE(serviceLog().contains("got connection {\"action\": \"Disconnect\"}"));
    ASSERT_GE(reported.size(), 2);
    EXPECT_EQ(reported[0][0].value<ConnectionState>(), ConnectionState::Disconnecting);
    EXPECT_EQ(reported.last()[0].value<ConnectionState>(), ConnectionState::Disconnected);
}

TEST_F(ControllerTest, ConnectWithoutServerFailsBackWithoutCommand)
{
    const QString path = startService();
    AppController *app = makeController(path, shell(QStringLiteral("exit 1")));
    AppStateMachine *sm = app->stateMachine();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    QSignalSpy failed(app, &AppController::connectionFailed);
    XoqServersData::instance()->setCurrentServer(-1);
    emit app->connectionRequested();
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    ASSERT_TRUE(roundTrip());
    EXPECT_FALSE(serviceLog().contains("got connection"));
}

TEST_F(ControllerTest, LayersOpenOverTheMainScreenAndEscapeClosesTheTopOne)
{
    AppController *app = controllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    EXPECT_EQ(sm->activeLayerState(), nullptr);

    emit app->goToSettings();
    ASSERT_TRUE(waitActive(sm->guiStartedPersonalOnSettings));
    emit app->goToFAQ();
    ASSERT_TRUE(waitActive(sm->guiStartedFAQOn));
    EXPECT_EQ(sm->activeLayerState(), &sm->guiStartedFAQ);

    // Escape closes only the FAQ; the settings below are shown again, not the main screen.
    m_window->shown.clear();
    emit app->goBack();
    ASSERT_TRUE(waitActive(sm->guiStartedFAQOff));
    EXPECT_TRUE(sm->guiStartedPersonalOnSettings.active());
    settleQueued();
    EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("settings")});

    // Escape again closes the settings and the main screen comes back.
    m_window->shown.clear();
    emit app->goBack();
    ASSERT_TRUE(waitActive(sm->guiStartedPersonalOff));
    settleQueued();
    EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("signIn")});

    // Nothing open: Escape does nothing.
    QSignalSpy closing(app, &AppController::closingPersonalCaused);
    emit app->goBack();
    settleQueued();
    EXPECT_TRUE(closing.isEmpty());
}

TEST_F(ControllerTest, SignInLeadsToSignUpAndPasswordRecoveryAndBack)
{
    AppController *app = controllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    const std::pair<void (AppController::*)(), const char *> ways[] = {
        {&AppController::goToSignUp, "signUp"},
        {&AppController::goToPasswordRecovery, "recovery"},
    };
    for (const auto &[way, screen] : ways) {
        m_window->shown.clear();
        emit(app->*way)();
        settleQueued();
        EXPECT_EQ(m_window->shown, QStringList{QString(screen)});
        m_window->shown.clear();
        emit app->goToSignIn();
        ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn)) << screen;
        settleQueued();
        EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("signIn")}) << screen;
    }
}

TEST_F(ControllerTest, ARefusedSignUpIsSentAgainAndComesBackAfterALayer)
{
    const QString path = startService();
    AppController *app = makeController(path, shell(QStringLiteral("exit 1")));
    AppStateMachine *sm = app->stateMachine();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    emit app->goToSignUp();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpInput));
    // The form reopens on a refusal; each press of its button must reach the service.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        emit app->signUpRequest();
        EXPECT_TRUE(waitUntil([&] {
            return serviceLog().count("got send sign up request") == attempt;
        })) << attempt
            << ": " << serviceLog().toStdString();
        emit app->signUpAnswer(QStringLiteral("This e-mail address is already registered"));
        ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpResult)) << attempt;
    }
    // An answer that comes while the bug report lies over the form leaves the report in view;
    // the form comes back when the report closes.
    emit app->signUpRequest();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpSending));
    emit app->goToBugReport();
    ASSERT_TRUE(waitActive(sm->guiStartedBugReportOnInput));
    m_window->shown.clear();
    emit app->signUpAnswer(QStringLiteral("Try again later"));
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpResult));
    settleQueued();
    EXPECT_FALSE(m_window->shown.contains(QStringLiteral("signUp")));
    emit app->goBack();
    ASSERT_TRUE(waitActive(sm->guiStartedBugReportOff));
    settleQueued();
    EXPECT_EQ(m_window->shown.value(m_window->shown.size() - 1), QStringLiteral("signUp"));

    // Its terms link opens the page over it; closing the page shows the form again.
    m_window->shown.clear();
    emit app->goToTermsOfUse();
    ASSERT_TRUE(waitActive(sm->guiStartedInformationOnTermsOfUse));
    emit app->goBack();
    ASSERT_TRUE(waitActive(sm->guiStartedInformationOff));
    settleQueued();
    ASSERT_FALSE(m_window->shown.isEmpty());
    EXPECT_EQ(m_window->shown.first(), QStringLiteral("terms"));
    EXPECT_EQ(m_window->shown.last(), QStringLiteral("signUp"))
        << m_window->shown.join(' ').toStdString();
}

TEST_F(ControllerTest, EmptyServersListIsAskedForAgainOnlyAfterTheDelay)
{
    AppController *app = controllerOnAList("FAKE_EMPTY_LIST", "1", 60000);
    ASSERT_TRUE(waitUntil([&] { return serviceLog().contains("got get servers list"); }));
    // Long enough for a request loop without a pause to ask hundreds of times. A retry too soon
    // has no event of its own to wait for instead: only its time would show it.
    letRunFor(500);
    EXPECT_EQ(serviceLog().count("got get servers list"), 1);
    EXPECT_TRUE(app->stateMachine()->serviceConnectedServersListLoading.active());
    EXPECT_TRUE(app->stateMachine()->guiStart.active());
}

// The control server away, three windows on the service: each failure reaches every window. A
// window that asked again for each answer it got would multiply the requests threefold each
// round; one that waits a growing pause asks a handful of times in what stands for a minute (the
// first pause standing for the five seconds of the program's own).
TEST_F(ControllerTest, AFailingServersListIsAskedForAgainAfterPausesThatGrow)
{
    const int firstPauseMs = 25;
    QElapsedTimer clock;
    clock.start();
    AppController *app = controllerOnAList("FAKE_LIST_AWAY", "3", firstPauseMs);
    QSignalSpy failed(app, &AppController::serversListFailed);
    ASSERT_TRUE(waitUntil([&] { return serviceLog().count("got get servers list") >= 3; }));
    letRunFor(12 * firstPauseMs);
    ASSERT_TRUE(roundTrip());
    // The n-th request goes no sooner than 25 * (2^(n-1) - 1) ms after the first: a busy machine
    // only makes them later, so fewer.
    const double pauses = double(clock.elapsed()) / firstPauseMs;
    const int asked = serviceLog().count("got get servers list");
    EXPECT_LE(asked, 1 + int(std::log2(pauses + 1))) << "in " << clock.elapsed() << " ms";
    EXPECT_TRUE(app->stateMachine()->guiStart.active());
    ASSERT_FALSE(failed.isEmpty());
    EXPECT_EQ(failed.first().at(0).toString().toStdString(),
              "The list of servers could not be loaded. The server is not accepting connections "
              "right now. The window tries again by itself in 1 s.");
}

// A list that arrives ends the outage: the next failure, however long after, waits the first
// short pause again, not the long one the last outage had grown to. The first pause is long
// enough that its double reads as a second more.
TEST_F(ControllerTest, AListThatArrivesBringsThePauseBackToTheFirst)
{
    const QString path = startService();
    m_timings.serviceStartDelayMs = 60000;
    m_timings.serversListRetryMs = 600;
    AppController *app = makeController(path, shell(QStringLiteral("exit 1")));
    QSignalSpy listed(app->connectionController()->serversListCmd(),
                      &XoqGuiCommands::XoqCmdServersList::sigServersListUpdate);
    QSignalSpy failed(app, &AppController::serversListFailed);
    ASSERT_TRUE(waitUntil([&] { return listed.count() == 1; }));
    steer("list refused");
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    // The retry after the pause finds the control server back.
    ASSERT_TRUE(waitUntil([&] { return listed.count() == 2; }));
    steer("list refused");
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
    EXPECT_EQ(failed.at(1).at(0).toString().toStdString(),
              failed.at(0).at(0).toString().toStdString());
}

TEST_F(ControllerTest, SecondConnectWhileOnePendsWithdrawsIt)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FAKE_SILENT_CONNECT"), QStringLiteral("1"));
    m_service.process().setProcessEnvironment(env);
    const QString path = startService();
    AppController *app = makeController(path, shell(QStringLiteral("exit 1")));
    AppStateMachine *sm = app->stateMachine();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    XoqServersData::instance()->setCurrentServer(0);
    emit app->connectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnectingRequest));
    ASSERT_TRUE(waitUntil([&] { return serviceLog().contains("\"action\": \"Connect\""); }));

    ConnectionController *cc = app->connectionController();
    QSignalSpy requested(cc, &ConnectionController::connectionRequested);
    cc->connectionRequest(*XoqServersData::instance()->currentServer(), QString(), QString());
    ASSERT_TRUE(waitUntil([&] { return serviceLog().contains("\"action\": \"Disconnect\""); }));
    EXPECT_EQ(serviceLog().count("\"action\": \"Connect\""), 1);
    EXPECT_TRUE(requested.isEmpty());
    // The service lets its indicators fall on the withdrawal, and the attempt ends.
    EXPECT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
}

TEST_F(ControllerTest, NoServiceLeadsToStartingItAndTryingAgain)
{
    // A socket nobody listens on.
    const QString path = startService();
    m_service.process().kill();
    m_service.process().waitForFinished(hangBoundMs());
    AppController::Timings quick;
    quick.serviceStartDelayMs = 100;
    m_timings = quick;
    AppController *app = makeController(path, shell(QStringLiteral("exit 0")));
    AppStateMachine *sm = app->stateMachine();
    QSignalSpy started(app->serviceCtl(), &ServiceCtl::started);
    ASSERT_TRUE(waitActive(sm->serviceStarting));
    ASSERT_TRUE(started.wait(kWaitMs));
    ASSERT_TRUE(waitActive(sm->serviceConnecting));
    EXPECT_FALSE(sm->serviceConnected.active());
}

// A start that fails, or one this user may not even try (the service binary runs only as root),
// is told at once with the command that helps, not at the end of the wait; nothing is launched
// that cannot work.
TEST_F(ControllerTest, AStartThatCannotWorkIsToldAtOnceWithTheCommand)
{
    const QString path = startService();
    m_service.process().kill();
    m_service.process().waitForFinished(hangBoundMs());
    const QString launches = QString::fromStdString(m_tmp / "launches");
    XoqServiceStartCommand notRoot = shell(QStringLiteral("echo x >> '%1'").arg(launches));
    notRoot.permitted = false;
    XoqServiceStartCommand systemdRefuses = shell(QStringLiteral("exit 4"));
    const struct {
        const char *name;
        XoqServiceStartCommand start;
    } cases[] = {{"exits with a failure", systemdRefuses}, {"not for this user", notRoot}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppController::Timings quick;
        quick.serviceStartDelayMs = 50;
        quick.serviceWaitMs = 600000;
        m_timings = quick;
        AppController *app = makeController(path, c.start);
        AppStateMachine *sm = app->stateMachine();
        ASSERT_TRUE(waitActive(sm->serviceUnavailable));
        EXPECT_EQ(sm->connectionState(), ConnectionState::ServiceNotRunning);
        const QString said = AppStateMachine::serviceLinkText(sm->connectionState());
        EXPECT_TRUE(said.contains(XoqServiceStart::commandLine(c.start))) << said.toStdString();
        EXPECT_EQ(app->serviceCtl()->startCount(), 0);
        m_app.reset();
    }
    EXPECT_TRUE(readFile(m_tmp / "launches").empty()) << "a start this user may not run was run";
}

// A service that dies as soon as it is launched is launched once per wait, not every half second.
TEST_F(ControllerTest, AServiceThatDiesAtOnceIsStartedOncePerWait)
{
    const QString path = startService();
    m_service.process().kill();
    m_service.process().waitForFinished(hangBoundMs());
    const std::string starts = m_tmp / "starts";
    AppController::Timings quick;
    quick.serviceStartDelayMs = 20;
    quick.serviceReconnectMs = 50;
    quick.serviceWaitMs = 600000;
    m_timings = quick;
    AppController *app = makeController(
        path, shell(QStringLiteral("echo x >> '%1'").arg(QString::fromStdString(starts))));
    ASSERT_TRUE(waitUntil([&] { return app->serviceCtl()->startCount() == 1; }));
    // Twenty reconnect periods: a start per attempt would show here. What is counted is starts
    // against the periods of a timer, with no event in their place, so this pause stays.
    letRunFor(1000);
    EXPECT_EQ(app->serviceCtl()->startCount(), 1);
    EXPECT_EQ(readFile(starts), "x\n");
    EXPECT_TRUE(app->stateMachine()->serviceConnecting.active());
}

TEST_F(ControllerTest, EachWayOutOfSignInShowsItsScreenAndGoingBackShowsSignInAgain)
{
    AppController *app = controllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    QSignalSpy popupHidden(app, &AppController::screenPopupHidden);
    struct Way {
        void (AppController::*open)();
        const QState *state;
        const char *screen;
    };
    const Way ways[] = {
        {&AppController::goToSettings, &sm->guiStartedPersonalOnSettings, "settings"},
        {&AppController::goToFAQ, &sm->guiStartedFAQOn, "faq"},
        {&AppController::goToBugReport, &sm->guiStartedBugReportOnInput, "bugReport"},
        {&AppController::goToTermsOfUse, &sm->guiStartedInformationOnTermsOfUse, "terms"},
        {&AppController::goToPrivacyPolicy, &sm->guiStartedInformationOnPrivacyPolicy, "privacy"},
        {&AppController::showScreenPopupRequested, &sm->guiStartedScreenPopupOn, "screenPopup"},
        {&AppController::goToSignUp, &sm->guiStartedMainLoginSignUpInput, "signUp"},
        {&AppController::goToPasswordRecovery, &sm->guiStartedMainLoginPasswordRecoveryInput,
         "recovery"},
    };
    for (const Way &way : ways) {
        m_window->shown.clear();
        emit(app->*way.open)();
        ASSERT_TRUE(waitActive(*way.state)) << way.screen;
        settleQueued();
        EXPECT_EQ(m_window->shown, QStringList{QString(way.screen)}) << way.screen;

        m_window->shown.clear();
        emit app->goBack();
        ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn)) << way.screen;
        // A screen popup is gone only once its slide out has ended.
        if (sm->guiStartedScreenPopupTurningOff.active()) {
            emit m_window->screenChangingFinished();
            ASSERT_TRUE(waitActive(sm->guiStartedScreenPopupOff));
        }
        settleQueued();
        EXPECT_EQ(sm->activeLayerState(), nullptr) << way.screen;
        EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("signIn")}) << way.screen;
    }
    EXPECT_EQ(popupHidden.size(), 1);
}

TEST_F(ControllerTest, ClosingALayerOverTheSettingsShowsTheSettingsAgain)
{
    AppController *app = controllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    emit app->goToSettings();
    ASSERT_TRUE(waitActive(sm->guiStartedPersonalOnSettings));
    const std::pair<void (AppController::*)(), const char *> layers[] = {
        {&AppController::goToFAQ, "faq"},
        {&AppController::goToTermsOfUse, "terms"},
        {&AppController::goToPrivacyPolicy, "privacy"},
        {&AppController::goToBugReport, "bugReport"},
    };
    for (const auto &[open, screen] : layers) {
        emit(app->*open)();
        ASSERT_TRUE(waitUntil([&] { return sm->activeLayerState() != &sm->guiStartedPersonal; }))
            << screen;
        m_window->shown.clear();
        emit app->goBack();
        ASSERT_TRUE(waitUntil([&] { return sm->activeLayerState() == &sm->guiStartedPersonal; }))
            << screen;
        settleQueued();
        // The settings come back; the sign-in below them is not brought up.
        EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("settings")}) << screen;
    }
}

TEST_F(ControllerTest, BugReportIsSentAndItsResultShown)
{
    AppController *app = controllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    emit app->goToBugReport();
    ASSERT_TRUE(waitActive(sm->guiStartedBugReportOnInput));

    XoqBugReportData::instance()->setMessage(QStringLiteral("The map stays grey"));
    m_window->shown.clear();
    emit app->bugReportSendRequested();
    ASSERT_TRUE(waitActive(sm->guiStartedBugReportOnResult));
    EXPECT_TRUE(serviceLog().contains("got send bug report {\"message\": \"The map stays grey\"}"));
    const QStringList expected{QStringLiteral("bugReportLoading"),
                               QStringLiteral("bugReportResult")};
    EXPECT_EQ(m_window->shown, expected);
    EXPECT_EQ(XoqBugReportData::instance()->lastSentNumber(), QStringLiteral("4711"));
    EXPECT_TRUE(XoqBugReportData::instance()->message().isEmpty());

    m_window->shown.clear();
    emit app->goBack();
    ASSERT_TRUE(waitActive(sm->guiStartedBugReportOff));
    settleQueued();
    EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("signIn")});
}

TEST_F(ControllerTest, SignUpGoesToTheProductSiteAndShowsTheAnswer)
{
    AppController *app = controllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    emit app->goToSignUp();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpInput));

    XoqSignUpData::instance()->setEmail(QStringLiteral("new@example.org"));
    XoqSignUpData::instance()->setPassword(QStringLiteral("s3cret"));
    QSignalSpy answered(app, &AppController::signUpAnswer);
    emit app->signUpRequest();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpResult));
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered[0][0].toString(), QStringLiteral("Check your mail"));
    // The request names the product site of the built-in data, never an empty one.
    const QString site = m_core.core().dataLocal().urlSite;
    ASSERT_FALSE(site.isEmpty());
    const QByteArray request = "got send sign up request {\"email\": \"new@example.org\", "
                               "\"password\": \"s3cret\", \"site\": \"" +
                               site.toUtf8() + "\"}";
    EXPECT_TRUE(serviceLog().contains(request)) << serviceLog().constData();
}

TEST_F(ControllerTest, ClosingALayerWhileASignUpPendsDoesNotSendItAgain)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FAKE_SILENT_SIGN_UP"), QStringLiteral("1"));
    m_service.process().setProcessEnvironment(env);
    AppController *app = controllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    emit app->goToSignUp();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpInput));
    emit app->signUpRequest();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpSending));
    ASSERT_TRUE(waitUntil([&] { return serviceLog().contains("got send sign up request"); }));

    // The terms, read from the sign-up screen while the answer is awaited, and closed again: the
    // screen below comes back, the request is not repeated.
    // With no layer open, the form itself is the top one.
    const QState *form = &sm->guiStartedMainLoginSignUp;
    for (auto layer : {&AppController::goToTermsOfUse, &AppController::goToSettings}) {
        emit(app->*layer)();
        ASSERT_TRUE(waitUntil([&] { return sm->activeLayerState() != form; }));
        emit app->goBack();
        ASSERT_TRUE(waitUntil([&] { return sm->activeLayerState() == form; }));
    }
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(sm->guiStartedMainLoginSignUpSending.active());
    EXPECT_EQ(serviceLog().count("got send sign up request"), 1);

    // A new sign-up after leaving the form is a new request.
    emit app->goToSignIn();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    emit app->goToSignUp();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignUpInput));
    emit app->signUpRequest();
    ASSERT_TRUE(waitUntil([&] { return serviceLog().count("got send sign up request") == 2; }));
}

TEST_F(ControllerTest, LayersOverTheDashboardAndTheConnectionLostUnderTheSettings)
{
    AppController *app = connectedController();
    AppStateMachine *sm = app->stateMachine();
    ASSERT_TRUE(waitActive(sm->guiStartedMainDashboard));

    // The dashboard is not brought up over the FAQ, and is shown again when the FAQ closes.
    m_window->shown.clear();
    emit app->goToFAQ();
    ASSERT_TRUE(waitActive(sm->guiStartedFAQOn));
    settleQueued();
    EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("faq")});
    m_window->shown.clear();
    emit app->goBack();
    ASSERT_TRUE(waitActive(sm->guiStartedFAQOff));
    settleQueued();
    EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("main")});

    // The VPN falls while the settings are open: they close, and sign-in is shown.
    emit app->goToSettings();
    ASSERT_TRUE(waitActive(sm->guiStartedPersonalOnSettings));
    m_window->shown.clear();
    m_service.process().write("drop\n");
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    ASSERT_TRUE(waitActive(sm->guiStartedPersonalOff));
    settleQueued();
    ASSERT_FALSE(m_window->shown.isEmpty());
    EXPECT_EQ(m_window->shown.last(), QStringLiteral("signIn"));
    EXPECT_FALSE(m_window->shown.contains(QStringLiteral("main")));
}

TEST_F(ControllerTest, LanguageChangeRebuildsTheScreens)
{
    AppController *app = makeApp();
    AppLanguageController *languages = app->languageController();
    const LanguagesModel *model = languages->languagesModel();
    int other = 0;
    while (other < model->rowCount() && model->language(other) == languages->currentLanguage()) {
        ++other;
    }
    ASSERT_LT(other, model->rowCount());
    m_window->shown.clear();
    languages->setCurrentLanguageIndex(other);
    EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("refresh")});
    // The language already shown, or a row the list does not have, rebuilds nothing.
    languages->setCurrentLanguageIndex(other);
    languages->setCurrentLanguageIndex(languages->languagesModel()->rowCount());
    EXPECT_EQ(m_window->shown, QStringList{QStringLiteral("refresh")});
}

// The service killed while connected: the window says so at once and shows nothing of the old
// connection; Disconnect does not hang; the service started again is asked for the servers list
// and the chosen server is kept, so a new connection names it.
TEST_F(ControllerTest, ServiceKilledWhileConnectedIsShownAtOnceAndTakenUpAgain)
{
    AppController *app = relinkingControllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    XoqServersData::instance()->setCurrentServer(QStringLiteral("Beta"));
    emit app->connectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    ConnectionController *cc = app->connectionController();
    cc->serverConnectionInfo()->setStartTime(QDateTime::currentDateTime().addSecs(-30));
    ASSERT_TRUE(cc->isTunnelCreated());

    QSignalSpy reported(app, &AppController::serverConnectionStateChanged);
    steer("down");
    ASSERT_TRUE(waitActive(sm->serviceDisconnected));
    EXPECT_EQ(statesOf(reported), QList<ConnectionState>{ConnectionState::ServiceLost});
    EXPECT_EQ(sm->connectionState(), ConnectionState::ServiceLost);
    EXPECT_FALSE(cc->isAuthorized() || cc->isStreamOpened() || cc->isTunnelCreated());
    EXPECT_FALSE(cc->serverConnectionInfo()->startTime().isValid());
    // Disconnect with no service: nothing to wait for, no "Disconnecting...".
    emit app->disconnectionRequested();
    settleQueued();
    EXPECT_EQ(statesOf(reported), QList<ConnectionState>{ConnectionState::ServiceLost});

    steer("up");
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    EXPECT_EQ(serviceLog().count("got get servers list"), 2);
    EXPECT_EQ(serviceLog().count("got get states"), 2);
    EXPECT_EQ(XoqServersData::instance()->serverCount(), 2);
    EXPECT_EQ(XoqServersData::instance()->currentServerName(), QStringLiteral("Beta"));
    const QList<ConnectionState> back{ConnectionState::ServiceLost,
                                      ConnectionState::ServersListLoading,
                                      ConnectionState::Disconnected};
    EXPECT_EQ(statesOf(reported), back);
    // The fresh service's indicators rise one by one: connected only once all of them are up.
    emit app->connectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    EXPECT_EQ(app->lastServer(), QStringLiteral("Beta"));
    EXPECT_TRUE(serviceLog().contains("\"address\": \"localhost\""));
}

// Killed while connected and kept away: "link lost" gives way, at the end of the window's wait,
// to "not running" and the command that starts it, as at a start that found no service.
TEST_F(ControllerTest, ServiceKilledWhileConnectedAndKeptAwayEndsInNotRunning)
{
    AppController::Timings quick;
    quick.serviceStartDelayMs = 60000;
    quick.serviceReconnectMs = 100;
    quick.serviceWaitMs = 600;
    m_timings = quick;
    const XoqServiceStartCommand start = shell(QStringLiteral("exit 1"));
    AppController *app = makeController(startService(), start);
    AppStateMachine *sm = app->stateMachine();
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    XoqServersData::instance()->setCurrentServer(0);
    emit app->connectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    steer("down");
    ASSERT_TRUE(waitActive(sm->serviceDisconnected));
    EXPECT_EQ(sm->connectionState(), ConnectionState::ServiceLost);
    ASSERT_TRUE(waitActive(sm->serviceUnavailable)) << "still waiting for the service";
    EXPECT_EQ(sm->connectionState(), ConnectionState::ServiceNotRunning);
    const QString said = AppStateMachine::serviceLinkText(sm->connectionState());
    EXPECT_TRUE(said.contains(XoqServiceStart::commandLine(start))) << said.toStdString();
}

// The service stops: a user who was connected (or connecting) learns, once it is back and holds
// nothing, that the connection is gone; one who was not connected is told nothing of the sort.
TEST_F(ControllerTest, AServiceBackWithoutTheConnectionSaysItWasDropped)
{
    for (const bool wasConnected : {true, false}) {
        SCOPED_TRACE(wasConnected ? "connected" : "disconnected");
        AppController *app = relinkingControllerAtSignIn();
        AppStateMachine *sm = app->stateMachine();
        if (wasConnected) {
            XoqServersData::instance()->setCurrentServer(0);
            emit app->connectionRequested();
            ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
        }
        QSignalSpy dropped(app, &AppController::connectionDropped);
        steer("down");
        ASSERT_TRUE(waitActive(sm->serviceDisconnected));
        steer("up");
        ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
        // Whatever the service answered on coming back has been handled.
        ASSERT_TRUE(roundTrip());
        ASSERT_EQ(dropped.size(), wasConnected ? 1 : 0);
        if (wasConnected) {
            EXPECT_TRUE(dropped[0][0].toString().contains("not protected"));
            // Told once: a later disconnected state (after a try of the user's) says nothing.
            emit app->connectionRequested();
            ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
            emit app->disconnectionRequested();
            ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
            EXPECT_EQ(dropped.size(), 1);
        }
        m_app.reset();
        m_service.stop();
        m_serviceOut.clear();
    }
}

// A restarted service that connects again on its own is shown reconnecting and then connected,
// on the dashboard, without a Connect of the window's.
TEST_F(ControllerTest, AServiceThatResumesTheConnectionIsShownReconnectingThenConnected)
{
    AppController *app = connectedController();
    AppStateMachine *sm = app->stateMachine();
    steer("down");
    ASSERT_TRUE(waitActive(sm->serviceDisconnected));
    QSignalSpy reported(app, &AppController::serverConnectionStateChanged);
    steer("up");
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    ASSERT_TRUE(waitActive(sm->guiStartedMainLoginSignIn));
    steer("resume");
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerReconnecting));
    steer("regain stream");
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected));
    EXPECT_TRUE(waitActive(sm->guiStartedMainDashboard));
    EXPECT_EQ(statesOf(reported).mid(statesOf(reported).size() - 2),
              (QList<ConnectionState>{ConnectionState::Reconnecting, ConnectionState::Connected}));
    EXPECT_EQ(serviceLog().count("\"action\": \"Connect\""), 1);
}

// While the service reconnects to a node that is gone, another server can be chosen, and a
// change of server that does not end can still be given up.
TEST_F(ControllerTest, AnotherServerCanBeChosenWhileReconnecting)
{
    AppController *app = connectedController();
    AppStateMachine *sm = app->stateMachine();
    steer("lose stream");
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerReconnecting));
    XoqServersData::instance()->setCurrentServer(QStringLiteral("Beta"));
    emit app->serverChangingRequested(QStringLiteral("Beta"));
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerChanging));
    EXPECT_TRUE(waitUntil(
        [&] { return serviceLog().contains("\"address\": \"localhost\", \"port\": 4434"); }));
    emit app->disconnectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    EXPECT_TRUE(serviceLog().contains("got connection {\"action\": \"Disconnect\"}"));
}

// No service comes: the wait ends in a message of what to do, and the window stops starting
// the service over and over; a service that comes later is still taken up.
TEST_F(ControllerTest, NoServiceEndsTheWaitSayingWhatToDo)
{
    const QString path = startService();
    steer("down");
    ASSERT_TRUE(waitUntil([&] { return serviceLog().contains("down"); }));
    const std::string starts = m_tmp / "starts";
    struct Case {
        XoqServiceStartCommand start;
        ConnectionState said;
    };
    XoqServiceStartCommand missing;
    missing.program = QString::fromStdString(m_tmp / "YaltoVPNService");
    missing.detached = true;
    const Case cases[] = {
        {shell(QStringLiteral("echo x >> '%1'").arg(QString::fromStdString(starts))),
         ConnectionState::ServiceNotRunning},
        {missing, ConnectionState::ServiceNotInstalled},
    };
    for (const Case &c : cases) {
        AppController::Timings quick;
        quick.serviceStartDelayMs = 20;
        quick.serviceReconnectMs = 100;
        quick.serviceWaitMs = 600;
        m_timings = quick;
        AppController *app = makeController(path, c.start);
        AppStateMachine *sm = app->stateMachine();
        QSignalSpy reported(app, &AppController::serverConnectionStateChanged);
        ASSERT_TRUE(waitActive(sm->serviceUnavailable)) << int(c.said);
        EXPECT_EQ(sm->connectionState(), c.said);
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_EQ(reported.last()[0].value<ConnectionState>(), c.said);
        const size_t before = readFile(starts).size();
        // Starts against the reconnect timer's periods: no event comes in their place.
        letRunFor(500);
        // A start begun just before the wait ended may still add its line; a window that goes on
        // starting the service adds one every 100 ms.
        const size_t oneStart = 2;
        EXPECT_LE(readFile(starts).size(), before + oneStart)
            << "the service was started after the wait";
        m_app.reset();
    }
    EXPECT_FALSE(readFile(starts).empty()) << "the service was never started";

    AppController::Timings quick;
    quick.serviceStartDelayMs = 60000;
    quick.serviceReconnectMs = 100;
    quick.serviceWaitMs = 300;
    m_timings = quick;
    AppController *app = makeController(path, shell(QStringLiteral("exit 1")));
    ASSERT_TRUE(waitActive(app->stateMachine()->serviceUnavailable));
    steer("up");
    EXPECT_TRUE(waitActive(app->stateMachine()->serviceConnectedServerDisconnected));
}

// The stream falls and the service reconnects on its own: the window says reconnecting, sends
// no Connect of its own, shows connected again when the stream is back, and lets the user
// disconnect while it lasts.
TEST_F(ControllerTest, StreamLostIsShownAsReconnecting)
{
    AppController *app = connectedController();
    AppStateMachine *sm = app->stateMachine();
    QSignalSpy reported(app, &AppController::serverConnectionStateChanged);
    for (int round = 1; round <= 2; ++round) {
        steer("lose stream");
        ASSERT_TRUE(waitActive(sm->serviceConnectedServerReconnecting)) << round;
        EXPECT_EQ(sm->connectionState(), ConnectionState::Reconnecting);
        steer("regain stream");
        ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnected)) << round;
    }
    const QList<ConnectionState> twice{ConnectionState::Reconnecting, ConnectionState::Connected,
                                       ConnectionState::Reconnecting, ConnectionState::Connected};
    EXPECT_EQ(statesOf(reported), twice);
    EXPECT_EQ(serviceLog().count("\"action\": \"Connect\""), 1);

    steer("lose stream");
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerReconnecting));
    emit app->disconnectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    EXPECT_TRUE(serviceLog().contains("got connection {\"action\": \"Disconnect\"}"));
}

// A Connect the service never answers can be called off, at the service too.
TEST_F(ControllerTest, APendingConnectCanBeCancelled)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FAKE_SILENT_CONNECT"), QStringLiteral("1"));
    m_service.process().setProcessEnvironment(env);
    AppController *app = controllerAtSignIn();
    AppStateMachine *sm = app->stateMachine();
    XoqServersData::instance()->setCurrentServer(0);
    emit app->connectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerConnectingRequest));
    emit app->disconnectionRequested();
    ASSERT_TRUE(waitActive(sm->serviceConnectedServerDisconnected));
    EXPECT_TRUE(waitUntil(
        [&] { return serviceLog().contains("got connection {\"action\": \"Disconnect\"}"); }));
}

} // namespace
