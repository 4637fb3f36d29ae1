// The program's window against the fake service when things go wrong: the service killed while
// connected and started again, the stream lost and regained, a connection that never answers,
// and no service at all. What the user reads must be true at every step; each step is saved as
// a screenshot (build/<preset>/screenshots/window_link_*).
#include "program_window_fixture.h"
#include "let_run.h"

#include "active_window.h"

#include "app_state_machine.h"
#include "app_style_sheet_handler.h"
#include "combo_box.h"
#include "custom_placement_button.h"
#include "hang_bound.h"
#include "screenshot.h"
#include "start_screen.h"
#include "xoq_data_local.h"
#include "xoq_servers_data.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

const int kWaitMs = hangBoundMs();
const QString kBlockedText = QStringLiteral(
    "The service has stopped while you were connected. Your traffic is blocked, not sent "
    "unprotected, until the service is back: then it connects again, or you can disconnect. "
    "Waiting for the service to come back...");
const QString kDroppedText = QStringLiteral(
    "The VPN connection ended when the service stopped. Your traffic is not protected: connect "
    "again.");

// The window, the fake service and the few steps a user takes in it.
class WindowServiceLink : public ProgramWindowWithService {
  protected:
    void SetUp() override
    {
        AppController::Timings timings;
        timings.serviceStartDelayMs = 600000;
        timings.serviceReconnectMs = 100;
        timings.serviceWaitMs = m_serviceWaitMs;
        m_timings = timings;
        m_core.core().dataLocal().setLogin(QStringLiteral("user@example.org"));
        m_core.core().dataLocal().setPassword(QStringLiteral("secret"));
        // The screenshots show the window as the user sees it.
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
        ProgramWindowWithService::SetUp();
    }
    void TearDown() override
    {
        ProgramWindowWithService::TearDown();
        qApp->setStyleSheet(QString());
    }

    // The visible instance of a named widget: an adaptive screen holds one page per size.
    template <typename T = QWidget> T *shown(const char *a_name)
    {
        for (T *widget : m_window->findChildren<T *>(QLatin1String(a_name))) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    template <typename T = QWidget> T *waitShown(const char *a_screen, const char *a_name)
    {
        T *found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            QWidget *screen = shown(a_screen);
            found = screen ? screen->findChild<T *>(QLatin1String(a_name)) : nullptr;
            return found && found->isVisible() && settled();
        })) << a_screen
            << " " << a_name;
        return found;
    }
    bool waitText(QLabel *a_label, const QString &a_text)
    {
        const bool seen = waitUntil([&] { return a_label->text() == a_text; });
        EXPECT_TRUE(seen) << "shows \"" << a_label->text().toStdString() << "\", not \""
                          << a_text.toStdString() << "\"";
        return seen;
    }
    void steer(const char *a_line)
    {
        m_service.process().write(QByteArray(a_line) + '\n');
        m_service.process().waitForBytesWritten(hangBoundMs());
    }
    QByteArray serviceLog()
    {
        m_serviceOut += m_service.process().readAllStandardOutput();
        return m_serviceOut;
    }
    void click(QWidget *a_widget)
    {
        QTest::mouseClick(a_widget, Qt::LeftButton, Qt::NoModifier, a_widget->rect().center());
    }
    // The picture once what the last step set off has been drawn.
    void shoot(const char *a_name)
    {
        settleQueued();
        EXPECT_FALSE(
            xoq_test::saveScreenshot(m_window, QStringLiteral("window_link_%1").arg(a_name))
                .isNull());
    }
    // Connect pressed on the sign-in screen with the named server chosen; the dashboard's
    // status line once it is up.
    QLabel *connectTo(const QString &a_server)
    {
        XoqServersData::instance()->setCurrentServer(a_server);
        auto *button = waitShown<QPushButton>("SignInScreen", "btnConnect");
        EXPECT_TRUE(button && button->isEnabled());
        if (button) {
            click(button);
        }
        EXPECT_TRUE(waitUntil(
            [this] { return m_app->stateMachine()->serviceConnectedServerConnected.active(); }));
        return waitShown<QLabel>("MainScreen", "lblStatusMessage");
    }

    QByteArray m_serviceOut;
    int m_serviceWaitMs = AppController::Timings().serviceWaitMs;
};

TEST_F(WindowServiceLink, ServiceKilledWhileConnectedAndStartedAgain)
{
    QLabel *status = connectTo(QStringLiteral("Beta"));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(waitText(status, QStringLiteral("Connected to Beta")));
    QWidget *dashboard = shown("MainScreen");
    auto *clock = dashboard->findChild<QLabel *>(QStringLiteral("lblConnectedTime"));
    // This service tells no start time: Connected has a running clock all the same, from the
    // moment the window saw it, never the placeholder.
    EXPECT_TRUE(clock->text().startsWith(QLatin1String("00:00:0"))) << qPrintable(clock->text());
    shoot("0_connected_before_its_start_time");
    m_app->connectionController()->serverConnectionInfo()->setStartTime(
        QDateTime::currentDateTime().addSecs(-75));
    ASSERT_TRUE(waitUntil([&] { return clock->text() != QLatin1String("..."); }));
    shoot("1_connected");

    // Killed: the dashboard leaves "Connected" at once and its clock stops. The Connect stands
    // and the service's guard lets nothing out meanwhile: blocked, not unprotected.
    steer("down");
    ASSERT_TRUE(waitText(status, kBlockedText));
    EXPECT_EQ(clock->text(), QStringLiteral("..."));
    auto *button = dashboard->findChild<QPushButton *>(QStringLiteral("btnConnection"));
    EXPECT_FALSE(button->isEnabled() && button->isVisibleTo(m_window));
    // The clock ticks once a second: a stopped one has no event in place of its tick.
    letRunFor(1200);
    EXPECT_EQ(clock->text(), QStringLiteral("..."));
    shoot("2_service_lost");

    // Started again: the servers list is asked for, the box holds it and the chosen server.
    steer("up");
    auto *box = waitShown<QComboBox>("SignInScreen", "cbbServer");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(waitUntil([&] { return box->count() == 2; }));
    EXPECT_EQ(box->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(serviceLog().count("got get servers list"), 2);
    // Back without the connection: not an invitation as on any start, but what happened.
    auto *signInStatus = waitShown<QLabel>("SignInScreen", "lblStatusMessage");
    ASSERT_NE(signInStatus, nullptr);
    EXPECT_TRUE(waitText(signInStatus, kDroppedText));
    shoot("3_service_back");
    status = connectTo(QStringLiteral("Beta"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(waitText(status, QStringLiteral("Connected to Beta")));
}

// Between two attempts nothing is under way, and the line says so; only an attempt reads as
// progress.
TEST_F(WindowServiceLink, StreamLostShowsReconnecting)
{
    QLabel *status = connectTo(QStringLiteral("Alpha"));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(waitText(status, QStringLiteral("Connected to Alpha")));
    steer("lose stream");
    ASSERT_TRUE(waitText(
        status, QStringLiteral("The connection to Alpha was lost. Waiting to try again...")));
    auto *button = shown("MainScreen")->findChild<QPushButton *>(QStringLiteral("btnConnection"));
    EXPECT_TRUE(button->isEnabled());
    shoot("4_reconnect_waiting");
    steer("retry");
    ASSERT_TRUE(waitText(status, QStringLiteral("Reconnecting to Alpha...")));
    shoot("4_reconnecting");
    steer("regain stream");
    EXPECT_TRUE(waitText(status, QStringLiteral("Connected to Alpha")));

    // The service stops trying that node: the window says so and offers what it advises, another
    // server from the box; Disconnect stays at hand.
    steer("lose stream");
    steer("give up");
    EXPECT_TRUE(waitText(
        status,
        QStringLiteral("The server is not available. Choose another one or try again later.")));
    EXPECT_TRUE(button->isEnabled());
    auto *box = waitShown<QComboBox>("MainScreen", "cbbServer");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isEnabled());
    shoot("4_reconnect_given_up");
}

// The node of the user's choice gone, the service connects on another server by itself: the
// window follows the service, the server box, its list and the status line alike, as the server
// data the service sends are what the window shows.
TEST_F(WindowServiceLink, AServerTheServiceChoseItselfShowsInTheBoxAndTheStatusLine)
{
    QLabel *status = connectTo(QStringLiteral("Alpha"));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(waitText(status, QStringLiteral("Connected to Alpha")));
    auto *box = waitShown<ComboBox>("MainScreen", "cbbServer");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("Alpha"));
    steer("fail over");
    ASSERT_TRUE(waitText(status, QStringLiteral("Connected to Beta")));
    EXPECT_EQ(box->currentText(), QStringLiteral("Beta"));
    EXPECT_EQ(box->button()->text(), QStringLiteral("Beta"));
    EXPECT_EQ(box->count(), 2) << "the service's server is one of the list, not a new row";
    EXPECT_EQ(XoqServersData::instance()->currentServerName(), QStringLiteral("Beta"));
    shoot("4b_service_chose_another_server");
}

// A restarted service that connects again on its own: the window says so at each step.
TEST_F(WindowServiceLink, AServiceThatResumesTheConnectionIsShownResuming)
{
    QLabel *status = connectTo(QStringLiteral("Alpha"));
    ASSERT_NE(status, nullptr);
    steer("down");
    ASSERT_TRUE(waitUntil([this] { return m_app->stateMachine()->serviceDisconnected.active(); }));
    steer("up");
    auto *signInStatus = waitShown<QLabel>("SignInScreen", "lblStatusMessage");
    ASSERT_NE(signInStatus, nullptr);
    ASSERT_TRUE(waitText(signInStatus, kDroppedText));
    // Logged in again, opening the stream: the dashboard, with the attempt and Disconnect.
    steer("resume");
    status = waitShown<QLabel>("MainScreen", "lblStatusMessage");
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(waitText(status, QStringLiteral("Reconnecting to Alpha...")));
    auto *button = shown("MainScreen")->findChild<QPushButton *>(QStringLiteral("btnConnection"));
    EXPECT_TRUE(button->isEnabled());
    shoot("7_service_resumes");
    steer("regain stream");
    EXPECT_TRUE(waitText(status, QStringLiteral("Connected to Alpha")));
    shoot("7_service_resumed");
}

// A service back that resumes a Connect to another server than the window had (the user's last
// request was Beta, the window last showed Alpha): from the first line after the link the window
// names the resumed server, the status line and the box alike, never the one it had before.
TEST_F(WindowServiceLink, AResumedConnectionShowsTheResumedServerAtOnce)
{
    QLabel *status = connectTo(QStringLiteral("Alpha"));
    ASSERT_NE(status, nullptr);
    steer("down");
    ASSERT_TRUE(waitUntil([this] { return m_app->stateMachine()->serviceDisconnected.active(); }));
    steer("resuming beta");
    // Every line the dashboard shows from the link on, and whether the box ever named Alpha.
    QStringList said;
    bool boxShowedAlpha = false;
    ComboBox *box = nullptr;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *dashboard = shown("MainScreen");
        auto *line = dashboard ? dashboard->findChild<QLabel *>("lblStatusMessage") : nullptr;
        if (line && m_app->stateMachine()->serviceConnected.active() &&
            (said.isEmpty() || said.last() != line->text())) {
            said << line->text();
        }
        box = dashboard ? dashboard->findChild<ComboBox *>("cbbServer") : nullptr;
        if (box && box->isVisible() && m_app->stateMachine()->serviceConnected.active()) {
            boxShowedAlpha = boxShowedAlpha || box->currentText() == QLatin1String("Alpha");
        }
    });
    watch.start(5);
    steer("up");
    status = waitShown<QLabel>("MainScreen", "lblStatusMessage");
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(waitText(status, QStringLiteral("Reconnecting to Beta...")));
    // Shown where connections are, not behind a sign-in that slid over it.
    EXPECT_TRUE(m_app->stateMachine()->guiStartedMainDashboard.active());
    shoot("7b_service_resumes_another_server");
    steer("regain stream");
    EXPECT_TRUE(waitText(status, QStringLiteral("Connected to Beta")));
    watch.stop();
    EXPECT_FALSE(said.join('|').contains(QLatin1String("Alpha"))) << said.join('|').toStdString();
    EXPECT_FALSE(boxShowedAlpha);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("Beta"));
    EXPECT_TRUE(waitUntil([this] { return shown("SignInScreen") == nullptr; }));
    shoot("7b_service_resumed_another_server");
}

// The node refuses the account, as after a change of its password, on every server: the window
// is back at the sign-in, says that the VPN is off and the traffic unprotected, and the typing
// goes into the password, its old text selected.
TEST_F(WindowServiceLink, ARefusedLoginSaysTheVpnIsOffAndLeadsBackToThePassword)
{
    const QString refused = QStringLiteral("The server refused the sign-in: check your password. "
                                           "The VPN is off and your traffic is not protected.");
    // The focus shows only in the active window.
    ASSERT_TRUE(xoq_test::showActive(m_window));
    steer("refuse login");
    for (const char *server : {"Alpha", "Beta"}) {
        SCOPED_TRACE(server);
        XoqServersData::instance()->setCurrentServer(QLatin1String(server));
        auto *button = waitShown<QPushButton>("SignInScreen", "btnConnect");
        ASSERT_NE(button, nullptr);
        click(button);
        ASSERT_TRUE(waitUntil([this] {
            return m_app->stateMachine()->serviceConnectedServerDisconnected.active() &&
                   m_app->stateMachine()->guiStartedMainLoginSignIn.active();
        }));
        auto *status = waitShown<QLabel>("SignInScreen", "lblStatusMessage");
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(waitText(status, refused));
        auto *password = waitShown<QLineEdit>("SignInScreen", "edtPassword");
        ASSERT_NE(password, nullptr);
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == password; }));
        EXPECT_EQ(password->selectedText(), password->text());
    }
    shoot("8_login_refused");
}

// The control server away at the sign-in: it never answered the login, or it refused the key
// exchange that every server's connection starts with. The window says which and that trying
// again is what helps; no advice to choose another server, which shares that control server.
TEST_F(WindowServiceLink, AControlServerAwayIsToldAsSuchAtTheSignIn)
{
    const struct {
        const char *steer;
        const char *said;
        const char *shot;
    } cases[] = {
        {"login unanswered",
         "The control server did not answer the sign-in. Check your internet connection and try "
         "again.",
         "8b_sign_in_unanswered"},
        {"control server away",
         "The control server cannot be reached, so no server can be connected right now. Try "
         "again in a few minutes.",
         "8c_control_server_away"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steer);
        steer(c.steer);
        auto *button = waitShown<QPushButton>("SignInScreen", "btnConnect");
        ASSERT_NE(button, nullptr);
        click(button);
        auto *status = waitShown<QLabel>("SignInScreen", "lblStatusMessage");
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(waitText(status, QString::fromUtf8(c.said)));
        EXPECT_FALSE(status->text().contains(QLatin1String("another")));
        EXPECT_TRUE(waitUntil(
            [this] { return m_app->stateMachine()->serviceConnectedServerDisconnected.active(); }));
        shoot(c.shot);
    }
}

// Stopped while the user had asked for nothing: no guard holds anything back, and the words
// say the traffic is not protected.
TEST_F(WindowServiceLink, ServiceStoppedWhileDisconnectedSaysNotProtected)
{
    auto *status = waitShown<QLabel>("SignInScreen", "lblStatusMessage");
    ASSERT_NE(status, nullptr);
    steer("down");
    EXPECT_TRUE(waitText(status, QStringLiteral("The service has stopped, and the VPN with it: "
                                                "your traffic is not protected. Waiting for the "
                                                "service to come back...")));
    shoot("2b_service_lost_while_disconnected");
}

// Killed while connected and not back within the wait, as while its unit waits to restart it:
// the words that follow still say the traffic is blocked.
class WindowServiceAwayAfterACrash : public WindowServiceLink {
  protected:
    void SetUp() override
    {
        m_serviceWaitMs = 300;
        WindowServiceLink::SetUp();
    }
};

TEST_F(WindowServiceAwayAfterACrash, NotRunningStillSaysTheTrafficIsBlocked)
{
    QLabel *status = connectTo(QStringLiteral("Alpha"));
    ASSERT_NE(status, nullptr);
    steer("down");
    ASSERT_TRUE(waitUntil([this] { return m_app->stateMachine()->serviceUnavailable.active(); }));
    const QString said = AppStateMachine::serviceLinkText(ConnectionState::ServiceNotRunning);
    EXPECT_TRUE(said.startsWith(QLatin1String("The service YaltoVPNService is not running. Your "
                                              "traffic stays blocked, not sent unprotected")))
        << said.toStdString();
    QLabel *shownStatus = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        for (QLabel *label : m_window->findChildren<QLabel *>()) {
            shownStatus = label->isVisible() && label->text() == said ? label : shownStatus;
        }
        return shownStatus != nullptr;
    }));
    shoot("9_service_away_after_a_crash");
}

// A window started while the service's control server is away: the start screen says what
// failed and that the window tries again by itself, in place of "Loading servers list..." for
// good, and gives no advice to try again that would contradict it.
class WindowServersListAway : public ProgramWindow {
  protected:
    void SetUp() override
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FAKE_LIST_AWAY"), QStringLiteral("3"));
        m_service.process().setProcessEnvironment(environment);
        const QString path =
            m_service.start(QStringLiteral(XOQ_PYTHON), QStringLiteral(XOQ_FAKE_SERVICE));
        ASSERT_FALSE(path.isEmpty());
        m_timings.serviceStartDelayMs = 600000;
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
        ProgramWindow::SetUp();
        m_app->serviceCtl()->setServicePath(path);
        m_window->show();
    }
    void TearDown() override
    {
        ProgramWindow::TearDown();
        m_service.stop();
        qApp->setStyleSheet(QString());
    }

    FakeServiceProcess m_service;
};

TEST_F(WindowServersListAway, TheStartScreenSaysWhatFailedAndWhenItAsksAgain)
{
    // The seconds count down from 5 while the window waits.
    const QRegularExpression said(QStringLiteral(
        "^The list of servers could not be loaded\\. The server is not accepting connections right "
        "now\\. The window tries again by itself in [1-5] s\\.$"));
    QLabel *status = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        for (QLabel *label : m_window->findChildren<QLabel *>("lblSystemStatus")) {
            status = label->isVisible() && said.match(label->text()).hasMatch() ? label : status;
        }
        return status != nullptr;
    }));
    EXPECT_TRUE(m_app->stateMachine()->guiStart.active());
    settleQueued();
    EXPECT_FALSE(xoq_test::saveScreenshot(m_window, "window_link_10_servers_list_away").isNull());
}

// A first pause of a minute: within a test only the user's "Try now" asks again.
class WindowServersListRetry : public WindowServersListAway {
  protected:
    void SetUp() override
    {
        m_timings.serversListRetryMs = 60000;
        WindowServersListAway::SetUp();
        ASSERT_TRUE(xoq_test::showActive(m_window));
        auto *start = m_window->findChild<StartScreen *>();
        ASSERT_NE(start, nullptr);
        m_status = start->findChild<QLabel *>(QStringLiteral("lblSystemStatus"));
        m_tryNow = start->findChild<QPushButton *>(QStringLiteral("btnTryNow"));
        ASSERT_NE(m_status, nullptr);
        ASSERT_NE(m_tryNow, nullptr);
    }
    int requests()
    {
        m_serviceOut += m_service.process().readAllStandardOutput();
        return m_serviceOut.count("got get servers list");
    }
    // The seconds the status line says are left, or -1 when it says none.
    int secondsLeft() const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("again by itself in (\\d+) s\\.$"))
                .match(m_status->text());
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    QByteArray m_serviceOut;
    QLabel *m_status = nullptr;
    QPushButton *m_tryNow = nullptr;
};

TEST_F(WindowServersListRetry, CountsDownAndTriesNowAtTheUsersRequest)
{
    ASSERT_TRUE(waitUntil([this] { return secondsLeft() > 0 && m_tryNow->isVisible(); }))
        << m_status->text().toStdString();
    EXPECT_TRUE(m_status->text().startsWith(
        QStringLiteral("The list of servers could not be loaded. The server is not accepting")))
        << m_status->text().toStdString();
    const int first = secondsLeft();
    EXPECT_LE(first, 60);
    EXPECT_GE(first, 55);
    xoq_test::saveScreenshot(m_window, QStringLiteral("window_link_11_servers_list_countdown"));
    // The line counts down while the window waits.
    ASSERT_TRUE(waitUntil([&] { return secondsLeft() > 0 && secondsLeft() < first; }))
        << m_status->text().toStdString();
    EXPECT_EQ(requests(), 1);

    QTest::mouseClick(m_tryNow, Qt::LeftButton, Qt::NoModifier, m_tryNow->rect().center());
    EXPECT_TRUE(waitUntil([this] { return requests() == 2; }));
    // Refused again: the pause that was due next, twice the first.
    ASSERT_TRUE(waitUntil([this] { return secondsLeft() > 60 && m_tryNow->isVisible(); }))
        << m_status->text().toStdString();
    EXPECT_LE(secondsLeft(), 120);
    xoq_test::saveScreenshot(m_window, QStringLiteral("window_link_12_servers_list_after_try_now"));
    EXPECT_EQ(requests(), 2);
}

// Once the list is there, nothing waits any more and nothing is offered to cut short.
TEST_F(WindowServersListRetry, TryNowGoesWhenTheListIsAskedFor)
{
    ASSERT_TRUE(waitUntil([this] { return m_tryNow->isVisible(); }));
    m_app->retryServersListNow();
    EXPECT_FALSE(m_tryNow->isVisible());
    EXPECT_EQ(m_status->text(), QStringLiteral("Loading servers list..."));
    EXPECT_TRUE(waitUntil([this] { return m_tryNow->isVisible(); }));
}

class WindowSilentConnect : public WindowServiceLink {
  protected:
    void SetUp() override
    {
        m_serviceSwitches << QStringLiteral("FAKE_SILENT_CONNECT");
        WindowServiceLink::SetUp();
    }
};

TEST_F(WindowSilentConnect, AConnectionThatNeverAnswersCanBeCancelled)
{
    auto *button = waitShown<QPushButton>("SignInScreen", "btnConnect");
    auto *status = waitShown<QLabel>("SignInScreen", "lblStatusMessage");
    ASSERT_TRUE(button && status);
    click(button);
    ASSERT_TRUE(waitText(status, QStringLiteral("Connecting...")));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Cancel"));
    shoot("5_connecting_cancel");
    click(button);
    EXPECT_TRUE(waitText(status, QStringLiteral("Choose a server and connect")));
    EXPECT_EQ(button->text(), QStringLiteral("Connect"));
    EXPECT_TRUE(waitUntil(
        [&] { return serviceLog().contains("got connection {\"action\": \"Disconnect\"}"); }));
}

// No service at all: after a bounded wait the start screen says what to do.
class WindowWithoutService : public ProgramWindow {
  protected:
    void SetUp() override
    {
        AppController::Timings timings;
        timings.serviceStartDelayMs = 50;
        timings.serviceWaitMs = m_waitMs;
        m_timings = timings;
        ProgramWindow::SetUp();
        m_window->show();
    }

    int m_waitMs = 500;
};

// A start that fails is known at once: no wait, and the line gives the command to type.
class WindowWhoseStartFails : public WindowWithoutService {
  protected:
    void SetUp() override
    {
        m_waitMs = 600000;
        WindowWithoutService::SetUp();
        // A service binary is there, but only root may launch it.
        const QString program = m_dir.filePath(QStringLiteral("YaltoVPNService"));
        QFile binary(program);
        ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
        binary.write("#!/bin/sh\ntouch \"$0.launched\"\n");
        binary.close();
        binary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        XoqServiceStartCommand start;
        start.program = program;
        start.detached = true;
        start.permitted = false;
        m_app->serviceCtl()->setStartCommand(start);
    }

    QTemporaryDir m_dir;
};

TEST_F(WindowWhoseStartFails, SaysAtOnceHowToStartTheService)
{
    QLabel *status = nullptr;
    const QString said =
        QStringLiteral("The service YaltoVPNService is not running, so the VPN is off and your "
                       "traffic is not protected. Start it with the command sudo "
                       "%1/YaltoVPNService and the window connects as soon as it answers.")
            .arg(m_dir.path());
    ASSERT_TRUE(waitUntil([&] {
        for (QLabel *label : m_window->findChildren<QLabel *>("lblSystemStatus")) {
            status = label->isVisible() && label->text() == said ? label : status;
        }
        return status != nullptr;
    }));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("YaltoVPNService.launched"))));
    settleQueued();
    EXPECT_FALSE(xoq_test::saveScreenshot(m_window, "window_link_8_start_not_possible").isNull());
}

TEST_F(WindowWithoutService, TheWaitEndsSayingTheServiceIsNotRunning)
{
    QLabel *status = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QLabel *label : m_window->findChildren<QLabel *>("lblSystemStatus")) {
            status = label->isVisible() ? label : status;
        }
        return status != nullptr;
    }));
    ASSERT_TRUE(waitUntil([this] { return m_app->stateMachine()->serviceUnavailable.active(); }));
    // The command is the one the window itself would run.
    const QString said = QStringLiteral(
        "The service YaltoVPNService is not running, so the VPN is off and your traffic is not "
        "protected. Start it with the command /bin/true and the window connects as soon as it "
        "answers.");
    ASSERT_TRUE(waitUntil([&] { return status->text() == said; })) << status->text().toStdString();
    settleQueued();
    EXPECT_FALSE(xoq_test::saveScreenshot(m_window, "window_link_6_no_service").isNull());
}

} // namespace
