// The four login screens wired by their initialisers to the real controller, its command
// objects and the client core's data: what reaches each screen and what each screen's requests
// reach. No service runs; the test speaks for the controller and the commands by emitting their
// signals.
#include "password_recovery_screen.h"
#include "let_run.h"
#include "sign_in_screen.h"
#include "sign_up_screen.h"
#include "start_screen.h"

#include "app_controller.h"
#include "combo_box.h"
#include "hang_bound.h"
#include "login_screen_layout.h"
#include "program_window_fixture.h"
#include "combo_box_popup.h"
#include "screen_initializers.h"
#include "service_ctl.h"
#include "test_client_core.h"
#include "xoq_cmd_connect.h"
#include "xoq_cmd_servers_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

class LoginInitializers : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ScreenInitializers::clear();
        ScreenInitializers::add(StartScreen::SCREEN_NAME, &initStartScreen);
        ScreenInitializers::add(SignInScreen::SCREEN_NAME, &initSignInScreen);
        ScreenInitializers::add(SignUpScreen::SCREEN_NAME, &initSignUpScreen);
        ScreenInitializers::add(PasswordRecoveryScreen::SCREEN_NAME, &initPasswordRecoveryScreen);
        AppController::Timings slow;
        slow.serviceStartDelayMs = 600000;
        m_owned = std::make_unique<AppController>(AppController::MainWindowFactory(), slow);
        m_controller = m_owned.get();
        // Nothing listens there, and the service is never started.
        m_controller->serviceCtl()->setServicePath(
            QStringLiteral("/nonexistent/YaltoVPN/channel.sock"));
        XoqServiceStartCommand never;
        never.program = QStringLiteral("/bin/false");
        m_controller->serviceCtl()->setStartCommand(never);
    }
    void TearDown() override
    {
        m_owned.reset();
        ScreenInitializers::clear();
    }

    template <typename T = QWidget> T *child(QWidget *a_screen, const char *a_name)
    {
        T *found = a_screen->findChild<T *>(a_name);
        EXPECT_NE(found, nullptr) << a_name;
        return found;
    }
    ConnectionController *commands() { return m_controller->connectionController(); }

    TestClientCore m_core;
    std::unique_ptr<AppController> m_owned;
    AppController *m_controller = nullptr; // m_owned's
};

TEST_F(LoginInitializers, StartScreenFollowsTheControllerAndTheServersList)
{
    StartScreen screen;
    auto *status = child<QLabel>(&screen, "lblSystemStatus");
    emit m_controller->serverConnectionStateChanged(ConnectionState::ServersListLoading);
    EXPECT_EQ(status->text(), "Loading servers list...");
    // What failed, and that the window asks again by itself after a pause: the words of the
    // failure that leave the asking to it, not the sign-in's.
    emit commands()->serversListCmd()->sigNetworkUnreachable(
        "The network is unreachable. Try again.", QNetworkReply::NetworkSessionFailedError);
    EXPECT_EQ(status->text(), "The list of servers could not be loaded. Your network is not "
                              "available. Check your internet connection. The window tries again "
                              "by itself in 5 s.");
    emit m_controller->serverConnectionStateChanged(ConnectionState::ServiceConnecting);
    EXPECT_EQ(status->text(), "Connecting to service...");
    emit commands()->serversListCmd()->sigServersListUpdate(XoqServerInfoList());
    EXPECT_EQ(status->text(), "Loading servers list...");
}

TEST_F(LoginInitializers, SignInShowsTheStoredAccountAndItsErrors)
{
    m_core.core().dataLocal().setLogin("stored@example.com");
    m_core.core().dataLocal().setPassword("stored");
    SignInScreen screen;
    EXPECT_EQ(child<QLineEdit>(&screen, "edtEmail")->text(), "stored@example.com");
    EXPECT_EQ(child<QLineEdit>(&screen, "edtPassword")->text(), "stored");
    // What the service reports later as the account reaches the fields too.
    m_core.core().dataLocal().setLogin("from-service@example.com");
    EXPECT_EQ(child<QLineEdit>(&screen, "edtEmail")->text(), "from-service@example.com");
    // And what the user types becomes the stored account the connect command sends.
    QTest::keyClicks(child<QLineEdit>(&screen, "edtPassword"), "2");
    EXPECT_EQ(m_core.core().dataLocal().password(), "stored2");

    auto *status = child<QLabel>(&screen, "lblStatusMessage");
    emit m_controller->serverConnectionStateChanged(ConnectionState::Connecting);
    EXPECT_EQ(status->text(), "Connecting...");
    emit commands()->connectCmd()->errorMessage("Wrong login or password");
    EXPECT_EQ(status->text(), "Wrong login or password");
    emit commands()->serversListCmd()->sigErrorNetwork("Servers list: network error",
                                                       QNetworkReply::UnknownNetworkError);
    EXPECT_EQ(status->text(), "Servers list: network error");
    emit m_controller->sigNetworkUnavailable("No network");
    EXPECT_EQ(status->text(), "No network");
}

TEST_F(LoginInitializers, SignInRequestsReachTheControllerAndTheServersList)
{
    XoqServersData &servers = m_core.core().serversData();
    servers.clearServerList();
    for (const char *name : {"Auto", "NL.Amsterdam", "DE.Frankfurt"}) {
        servers.addServer(XoqServerLocation(), name, "198.18.0.2", 8443);
    }
    SignInScreen screen;
    emit m_controller->serverConnectionStateChanged(ConnectionState::Disconnected);

    // A choice in the list becomes the current server, whose name the box then shows.
    auto *combo = child<ComboBox>(&screen, "cbbServer");
    ASSERT_NE(combo->popup(), nullptr);
    EXPECT_EQ(combo->popup()->objectName(), "cbbServer_popup");
    emit combo->popup()->activated(2);
    EXPECT_EQ(servers.currentIndex(), 2);
    EXPECT_EQ(combo->currentText(), "DE.Frankfurt");
    servers.setCurrentServer(1);
    EXPECT_EQ(combo->currentText(), "NL.Amsterdam");

    // Connect reaches the controller only once control is back in the event loop.
    QSignalSpy requested(m_controller, &AppController::connectionRequested);
    QTest::keyClicks(child<QLineEdit>(&screen, "edtEmail"), "someone@example.com");
    QTest::keyClicks(child<QLineEdit>(&screen, "edtPassword"), "secret");
    QTest::mouseClick(child<QPushButton>(&screen, "btnConnect"), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 0);
    EXPECT_TRUE(waitUntil([&] { return requested.count() == 1; }));

    const std::pair<const char *, void (AppController::*)()> links[] = {
        {"lblSignUp", &AppController::goToSignUp},
        {"lblForgotPassword", &AppController::goToPasswordRecovery},
    };
    for (const auto &[name, signal] : links) {
        QSignalSpy spy(m_controller, signal);
        QTest::mouseClick(child(&screen, name), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1) << name;
    }
}

TEST_F(LoginInitializers, SignUpGoesThroughTheController)
{
    SignUpScreen screen;
    const std::pair<const char *, void (AppController::*)()> links[] = {
        {"lblTerms", &AppController::goToTermsOfUse},
        {"lblPrivacyPolisy", &AppController::goToPrivacyPolicy},
        {"lblSignIn", &AppController::goToSignIn},
    };
    for (const auto &[name, signal] : links) {
        QSignalSpy spy(m_controller, signal);
        QTest::mouseClick(child(&screen, name), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1) << name;
    }
    // The account the user signs in with stays while a new one is typed and refused...
    m_core.core().dataLocal().setLogin("stored@example.com");
    m_core.core().dataLocal().setPassword("stored");
    QTest::keyClicks(child<QLineEdit>(&screen, "edtEmail"), "new@example.com");
    QTest::keyClicks(child<QLineEdit>(&screen, "edtPassword"), "secret1");
    QTest::keyClicks(child<QLineEdit>(&screen, "edtRptPassword"), "secret1");
    EXPECT_EQ(m_core.core().dataLocal().login(), "stored@example.com");
    EXPECT_EQ(m_core.core().dataLocal().password(), "stored");
    QTest::mouseClick(child<QPushButton>(&screen, "btnAgree"), Qt::LeftButton);

    QSignalSpy requested(m_controller, &AppController::signUpRequest);
    QTest::mouseClick(child<QPushButton>(&screen, "btnSignUp"), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
    emit m_controller->signUpAnswer("Login already exists");
    EXPECT_EQ(m_core.core().dataLocal().login(), "stored@example.com");
    EXPECT_EQ(m_core.core().dataLocal().password(), "stored");
    // ...and becomes the new one once that exists.
    QTest::mouseClick(child<QPushButton>(&screen, "btnSignUp"), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 2);
    emit m_controller->signUpAnswer("User created");
    EXPECT_EQ(child<QPushButton>(&screen, "btnSignUp")->text(), "Sign in");
    EXPECT_EQ(m_core.core().dataLocal().login(), "new@example.com");
    EXPECT_EQ(m_core.core().dataLocal().password(), "secret1");
}

TEST_F(LoginInitializers, PasswordRecoveryLeadsBackThroughTheController)
{
    PasswordRecoveryScreen screen;
    QSignalSpy toSignIn(m_controller, &AppController::goToSignIn);
    emit screen.goToSignIn();
    EXPECT_EQ(toSignIn.count(), 1);
}

// The login layout inside the program's window, where the three login screens live side by
// side, each with its own Return key.
class LoginLayoutInWindow : public ProgramWindow {
  protected:
    template <class T> T *screen() { return ProgramWindow::screen<LoginScreenLayout, T>(); }
};

TEST_F(LoginLayoutInWindow, ReturnActsOnlyOnTheScreenInView)
{
    show(&MainWindow::activateSignUpScreen);
    show(&MainWindow::activatePasswordRecoveryScreen);
    show(&MainWindow::activateSignInScreen);
    m_window->show();
    QApplication::setActiveWindow(m_window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    emit m_app->serverConnectionStateChanged(ConnectionState::Disconnected);

    auto *signIn = screen<SignInScreen>();
    auto *signUp = screen<SignUpScreen>();
    auto *recovery = screen<PasswordRecoveryScreen>();
    ASSERT_TRUE(signIn && signUp && recovery);
    QSignalSpy connects(m_app, &AppController::connectionRequested);
    auto *password = child<QLineEdit>(signIn, "edtPassword");
    QTest::keyClicks(child<QLineEdit>(signIn, "edtEmail"), "someone@example.com");
    QTest::keyClicks(password, "secret");
    password->setFocus();
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return connects.count() == 1; }));
    // The hidden screens let the key pass: no check ran on them.
    EXPECT_EQ(child<QLabel>(signUp, "lblStatusMessage")->text(), "create account");
    EXPECT_EQ(child<QLabel>(recovery, "lblEmailError")->text(), "");

    show(&MainWindow::activateSignUpScreen);
    QTest::keyClick(m_window, Qt::Key_Return);
    EXPECT_EQ(child<QLabel>(signUp, "lblStatusMessage")->text(), "Not a valid email");
    settleQueued();
    EXPECT_EQ(connects.count(), 1);
}

// The whole way of each link, up from the start screen through the state machine.
class LoginPathsInWindow : public ProgramWindowWithService {
  protected:
    void SetUp() override
    {
        ProgramWindowWithService::SetUp();
        ASSERT_TRUE(waitFor(QStringLiteral("SignIn")));
    }
    template <class T> T *screen() { return ProgramWindow::screen<LoginScreenLayout, T>(); }
    bool waitFor(const QString &a_screen)
    {
        return ProgramWindow::waitFor<LoginScreenLayout>(a_screen);
    }
};

TEST_F(LoginPathsInWindow, EachLinkLeadsToItsScreenAndBack)
{
    auto click = [this](QWidget *a_screen, const char *a_link) {
        auto *link = child(a_screen, a_link);
        ASSERT_TRUE(link->isVisible()) << a_link;
        QTest::mouseClick(link, Qt::LeftButton);
    };
    click(screen<SignInScreen>(), "lblForgotPassword");
    ASSERT_TRUE(waitFor(QStringLiteral("PasswordRecovery")));
    // The recovery form has no link back until a mail went out: the back key closes it.
    emit m_app->goBack();
    ASSERT_TRUE(waitFor(QStringLiteral("SignIn")));
    click(screen<SignInScreen>(), "lblSignUp");
    ASSERT_TRUE(waitFor(QStringLiteral("SignUp")));
    click(screen<SignUpScreen>(), "lblSignIn");
    ASSERT_TRUE(waitFor(QStringLiteral("SignIn")));
    // A second visit finds the same screens again.
    click(screen<SignInScreen>(), "lblSignUp");
    EXPECT_TRUE(waitFor(QStringLiteral("SignUp")));
}

} // namespace
