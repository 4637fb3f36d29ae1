// The program's window: its fixed size, the tray icon and its menu, the news banner, the GuiState
// the activators set, and where the activators put their screens. Built alone (no controller, an
// empty registry) and inside a controller as the program builds it.
#include "app_controller.h"
#include "app_style_sheet_handler.h"
#include "bug_report_loading_screen.h"
#include "bug_report_result_screen.h"
#include "bug_report_screen_base.h"
#include "combo_box.h"
#include "faq_screen.h"
#include "hang_bound.h"
#include "information_screen.h"
#include "login_screen_layout.h"
#include "main_screen_layout.h"
#include "main_screen.h"
#include "main_window.h"
#include "navigation_panel.h"
#include "password_recovery_screen.h"
#include "popup_screen_base.h"
#include "popup_screens_fixture.h"
#include "settings_screen.h"
#include "sign_in_screen.h"
#include "sign_up_screen.h"
#include "slides_ended.h"
#include "news_feed_widget.h"
#include "program_window_fixture.h"
#include "screen_initializers.h"
#include "screenshot.h"
#include "second_start.h"
#include "service_ctl.h"
#include "ui_scaling.h"
#include "xoq_client_core.h"
#include "test_client_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

// The dashboard reads the client core's data, so even a window without a controller gets one.
class MainWindowAlone : public ::testing::Test {
  protected:
    void SetUp() override { ScreenInitializers::clear(); }
    void TearDown() override { ScreenInitializers::clear(); }

    TestClientCore m_core;
};

class MessageLog {
  public:
    MessageLog() { s_lines.clear(), m_old = qInstallMessageHandler(&MessageLog::record); }
    ~MessageLog() { qInstallMessageHandler(m_old); }
    static QStringList lines() { return s_lines; }
    static bool contains(const QString &a_text)
    {
        return std::any_of(s_lines.cbegin(), s_lines.cend(),
                           [&](const QString &l) { return l.contains(a_text); });
    }

  private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &a_message)
    {
        s_lines << a_message;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_old = nullptr;
};

TEST_F(MainWindowAlone, TheShippedStyleSheetParses)
{
    MessageLog log;
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    {
        MainWindow window;
        window.activateSignInScreen();
        window.activateMainScreen();
        QApplication::processEvents();
    }
    qApp->setStyleSheet(QString());
    EXPECT_FALSE(MessageLog::contains("Could not parse"));
}

TEST_F(MainWindowAlone, TheDashboardTakesTheSecondPlaceOfTheMainLayout)
{
    MainWindow window;
    window.activateTermsOfUseScreen();
    window.activateFAQScreen();
    window.activateMainScreen();
    auto *layout = window.mainScreen()->findSubScreen<MainScreenLayout>();
    auto *dashboard = layout->findSubScreen<MainScreen>();
    ASSERT_NE(dashboard, nullptr);
    EXPECT_EQ(layout->changingWidget()->indexOf(dashboard), 1);
    EXPECT_EQ(layout->currentScreen(), dashboard);
    window.activateMainScreen();
    EXPECT_EQ(layout->findSubScreen<MainScreen>(), dashboard);
}

TEST_F(MainWindowAlone, TheServerListPopupOpensInTheMainLayout)
{
    MainWindow window;
    window.activateSignInScreen();
    window.activateMainScreen();
    window.activateScreenPopup();
    window.activateScreenPopup();
    auto *layout = window.mainScreen()->findSubScreen<MainScreenLayout>();
    auto *popup = layout->findSubScreen<ComboBoxPopupScreen>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(layout->currentScreen(), popup);
    EXPECT_EQ(window.mainScreen()->currentScreen(), layout);
    EXPECT_EQ(window.currentGuiState(), MainWindowBase::GuiChooseServer);
    int popups = 0;
    for (AdaptiveScreen *s : layout->subScreens()) {
        popups += qobject_cast<ComboBoxPopupScreen *>(s) ? 1 : 0;
    }
    EXPECT_EQ(popups, 1);
}

TEST_F(MainWindowAlone, OnAnEmptyLayoutTheDashboardIsItsOnlyPage)
{
    MainWindow window;
    window.mainScreen()->showSubScreen<MainScreenLayout>(-1);
    window.activateMainScreen();
    auto *layout = window.mainScreen()->findSubScreen<MainScreenLayout>();
    EXPECT_EQ(layout->changingWidget()->count(), 1);
    EXPECT_EQ(layout->currentScreenName(), "Main");
}

// A language change replaces every language-dependent screen: the one in view with a slide,
// the others in place; the old ones are freed (the sanitizers see any that stay reachable).
TEST_F(MainWindowAlone, RefreshReplacesTheLanguageDependentScreens)
{
    MainWindow window;
    window.activateSignInScreen();
    window.activateSignUpScreen();
    window.activatePasswordRecoveryScreen();
    window.activateBugReportScreen();
    window.activateBugReportLoadingScreen();
    window.activateBugReportResultScreen();
    window.activateMainScreen();
    window.activateFAQScreen();
    window.activateSettingsScreen();
    window.activateTermsOfUseScreen();
    MultiScreenAbstract *central = window.mainScreen();
    struct Watched {
        QString name;
        QPointer<AdaptiveScreen> before;
    };
    const QList<Watched> replaced = {
        {"Settings", central->findSubScreen<SettingsScreen>()},
        {"SignIn", central->findSubScreen<SignInScreen>()},
        {"SignUp", central->findSubScreen<SignUpScreen>()},
        {"PasswordRecovery", central->findSubScreen<PasswordRecoveryScreen>()},
        {"FAQ", central->findSubScreen<FAQScreen>()},
        {"BugReportWithoutEmail", central->findSubScreen<BugReportWithoutEmailScreen>()},
        {"BugReportLoading", central->findSubScreen<BugReportLoadingScreen>()},
        {"BugReportResult", central->findSubScreen<BugReportResultScreen>()},
        {"Main", central->findSubScreen<MainScreen>()},
    };
    QPointer<InformationScreen> info = central->findSubScreen<InformationScreen>();
    QPointer<MainScreenLayout> layout = central->findSubScreen<MainScreenLayout>();

    window.refreshScreens();
    // The password-recovery screen is the login layout's current page: it goes after that
    // layout's slide, though the layout is not in view.
    EXPECT_TRUE(waitUntil([&] { return xoq_test::slidesEnded(&window); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const Watched &w : replaced) {
        EXPECT_TRUE(w.before.isNull()) << w.name.toStdString();
    }
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(layout->currentScreen(), info.data());
    EXPECT_NE(central->findSubScreen<SignInScreen>(), nullptr);
    EXPECT_NE(central->findSubScreen<SettingsScreen>(), nullptr);
    EXPECT_NE(central->findSubScreen<MainScreen>(), nullptr);
    EXPECT_EQ(layout->changingWidget()->indexOf(central->findSubScreen<MainScreen>()), 1);
}

// The screen in view is replaced by a slide; the old one goes once the slide has ended.
TEST_F(MainWindowAlone, RefreshSlidesFromTheScreenInViewToItsFreshCopy)
{
    MainWindow window;
    window.activateSignInScreen();
    window.activateFAQScreen();
    auto *layout = window.mainScreen()->findSubScreen<MainScreenLayout>();
    QPointer<FAQScreen> old = layout->findSubScreen<FAQScreen>();
    ASSERT_EQ(layout->currentScreen(), old.data());
    QSignalSpy slid(layout, &MultiScreenAbstract::animationFinished);
    window.refreshScreens();
    FAQScreen *fresh = layout->findSubScreen<FAQScreen>();
    EXPECT_NE(fresh, old.data());
    EXPECT_EQ(layout->currentScreen(), fresh);
    ASSERT_TRUE(waitUntil([&] { return slid.count() >= 1; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(layout->screensToRemove().isEmpty());
}

TEST_F(MainWindowAlone, HasTheScaledFixedSizeAndSnapsBackFromAResize)
{
    MainWindow window;
    const QSize fixed = UiScaling::windowSize();
    EXPECT_EQ(window.fixedSize(), fixed);
    EXPECT_EQ(window.minimumSize(), fixed);
    EXPECT_EQ(window.maximumSize(), fixed);
    EXPECT_TRUE(window.isVisible());
    for (const QSize &asked : {QSize(200, 150), fixed + QSize(1, 0), fixed * 2}) {
        window.resize(asked);
        QApplication::processEvents();
        EXPECT_EQ(window.size(), fixed) << asked.width() << "x" << asked.height();
    }
}

TEST_F(MainWindowAlone, ActivatorsChangeTheStateOnceAndCreateTheirLayoutOnce)
{
    MainWindow window;
    QSignalSpy state(&window, &MainWindowBase::currentGuiStateChanged);
    QSignalSpy entered(&window, &MainWindow::enteredScreen);
    EXPECT_EQ(window.currentGuiState(), MainWindowBase::GuiInitial);

    window.activateSignInScreen();
    window.activateSignInScreen();
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(window.currentGuiState(), MainWindowBase::GuiSignIn);
    EXPECT_EQ(entered.count(), 2);
    EXPECT_EQ(entered[0][0].toString(), "Login");
    auto *login = window.mainScreen()->findSubScreen<LoginScreenLayout>();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(window.mainScreen()->subScreens().size(), 1);
    EXPECT_EQ(window.mainScreen()->currentScreen(), login);

    // Sign-up keeps the sign-in state.
    window.activateSignUpScreen();
    EXPECT_EQ(window.currentGuiState(), MainWindowBase::GuiSignIn);
    EXPECT_EQ(state.count(), 1);
}

TEST_F(MainWindowAlone, EachActivatorSetsItsGuiState)
{
    struct Case {
        void (MainWindow::*activate)();
        MainWindowBase::GuiState state;
    };
    const Case cases[] = {
        {&MainWindow::activateSignInScreen, MainWindowBase::GuiSignIn},
        {&MainWindow::activateSettingsScreen, MainWindowBase::GuiSettings},
        {&MainWindow::activateMainScreen, MainWindowBase::GuiMain},
        {&MainWindow::activateBugReportScreen, MainWindowBase::GuiBugReport},
        {&MainWindow::activateFAQScreen, MainWindowBase::GuiFAQ},
        {&MainWindow::activateTermsOfUseScreen, MainWindowBase::GuiTermsOfUse},
        {&MainWindow::activatePrivacyPolicyScreen, MainWindowBase::GuiPrivacyPolicy},
        {&MainWindow::activateScreenPopup, MainWindowBase::GuiChooseServer},
    };
    MainWindow window;
    for (const Case &c : cases) {
        QSignalSpy state(&window, &MainWindowBase::currentGuiStateChanged);
        (window.*c.activate)();
        EXPECT_EQ(window.currentGuiState(), c.state);
        ASSERT_EQ(state.count(), 1) << c.state;
        EXPECT_EQ(state[0][0].value<MainWindowBase::GuiState>(), c.state);
    }
}

TEST_F(MainWindowAlone, TermsAndPrivacyShareOneInformationScreenWithoutCaption)
{
    MainWindow window;
    window.activateSignInScreen();
    window.activateTermsOfUseScreen();
    window.activatePrivacyPolicyScreen();
    auto *layout = window.mainScreen()->findSubScreen<MainScreenLayout>();
    ASSERT_NE(layout, nullptr);
    int infos = 0;
    for (AdaptiveScreen *s : layout->subScreens()) {
        infos += qobject_cast<InformationScreen *>(s) ? 1 : 0;
    }
    EXPECT_EQ(infos, 1);
    auto *info = layout->findSubScreen<InformationScreen>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(layout->currentScreen(), info);
    // Opened from the login layout (the sign-up screen links to both), it still comes into view.
    EXPECT_EQ(window.mainScreen()->currentScreen(), layout);
    EXPECT_TRUE(info->findChild<QLabel *>("lblCaption")->isHidden());
    // The way out of it is the panel's back button.
    NavigationPanel *panel = window.mainNavigationPanel();
    ASSERT_NE(panel, nullptr);
    QWidget *back = panel->findChild<QWidget *>("btnBack");
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->isHidden());
}

TEST_F(MainWindowAlone, BugReportFAQAndSettingsScreensGoIntoTheMainLayout)
{
    MainWindow window;
    EXPECT_EQ(window.mainNavigationPanel(), nullptr);
    window.activateBugReportScreen();
    auto *layout = window.mainScreen()->findSubScreen<MainScreenLayout>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(window.mainNavigationPanel(), layout->navigationPanel());
    auto *input = layout->findSubScreen<BugReportWithoutEmailScreen>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(layout->currentScreen(), input);
    BugReportLoadingScreen *loading = window.activateBugReportLoadingScreen();
    EXPECT_EQ(loading, layout->findSubScreen<BugReportLoadingScreen>());
    EXPECT_EQ(layout->currentScreen(), loading);
    BugReportResultScreen *result = window.activateBugReportResultScreen();
    EXPECT_EQ(window.activateBugReportResultScreen(), result);
    EXPECT_EQ(layout->currentScreen(), result);
    window.activateFAQScreen();
    auto *faq = layout->findSubScreen<FAQScreen>();
    ASSERT_NE(faq, nullptr);
    EXPECT_EQ(layout->currentScreen(), faq);
    window.activateSettingsScreen();
    auto *settings = layout->findSubScreen<SettingsScreen>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(layout->currentScreen(), settings);
    EXPECT_EQ(window.mainScreen()->subScreens().size(), 1);
}

// A window on a desktop that has a tray, or one that has none (GNOME's default).
class WindowOnDesktop : public MainWindow {
  public:
    explicit WindowOnDesktop(bool a_tray) : m_tray(a_tray) {}
    void setTray(bool a_tray) { m_tray = a_tray; }

  protected:
    bool systemTrayAvailable() const override { return m_tray; }

  private:
    bool m_tray;
};

TEST_F(MainWindowAlone, TrayIconTogglesTheWindowForEveryReasonButTheContextMenu)
{
    WindowOnDesktop window(true);
    ASSERT_NE(window.trayIcon(), nullptr);
    EXPECT_EQ(window.trayIcon()->contextMenu(), window.trayMenu());
    EXPECT_EQ(window.trayMenu()->objectName(), "trayMenu");
    EXPECT_EQ(window.disconnectAction()->text(), "Disconnect");
    EXPECT_TRUE(window.disconnectAction()->isEnabled());
    EXPECT_FALSE(window.trayIcon()->icon().isNull());
    struct Step {
        QSystemTrayIcon::ActivationReason reason;
        bool visibleAfter;
    };
    const Step steps[] = {
        {QSystemTrayIcon::Trigger, false},     {QSystemTrayIcon::DoubleClick, true},
        {QSystemTrayIcon::MiddleClick, false}, {QSystemTrayIcon::Context, false},
        {QSystemTrayIcon::Unknown, true},      {QSystemTrayIcon::Context, true},
    };
    for (const Step &s : steps) {
        emit window.trayIcon()->activated(s.reason);
        EXPECT_EQ(window.isVisible(), s.visibleAfter) << s.reason;
    }
}

// Without a tray nothing would bring a hidden window back: it is never hidden there, and one
// hidden while a tray was there comes back when the tray goes.
TEST_F(MainWindowAlone, WithoutATrayTheWindowStaysReachable)
{
    WindowOnDesktop window(false);
    window.show();
    for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick,
                              QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}) {
        emit window.trayIcon()->activated(reason);
        EXPECT_TRUE(window.isVisible()) << reason;
    }
    window.setTray(true);
    emit window.trayIcon()->activated(QSystemTrayIcon::Trigger);
    ASSERT_FALSE(window.isVisible());
    window.setTray(false);
    EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isVisible(); }, hangBoundMs()));
}

// The window as the program runs it, hidden by its tray icon or minimised, and a second start of
// the program, which finds the running one through its runtime folder.
class SecondStart : public MainWindowAlone {
  protected:
    void SetUp() override
    {
        MainWindowAlone::SetUp();
        ASSERT_TRUE(m_runtime.isValid());
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        MainWindowAlone::TearDown();
    }

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
};

TEST_F(SecondStart, ShowsTheHiddenOrMinimisedWindowInFront)
{
    WindowOnDesktop window(true);
    SecondStartListener listener;
    QObject::connect(&listener, &SecondStartListener::showRequested, &window,
                     &MainWindowBase::bringToFront);
    ASSERT_TRUE(listener.listen());

    emit window.trayIcon()->activated(QSystemTrayIcon::Trigger);
    ASSERT_FALSE(window.isVisible());
    ASSERT_TRUE(AppStartup::askRunningInstanceToShow());
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isVisible(); }, hangBoundMs()));
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window.isActiveWindow(); }, hangBoundMs()));
    }
    xoq_test::saveScreenshot(&window, "second_start_window_shown");

    window.showMinimized();
    ASSERT_TRUE(AppStartup::askRunningInstanceToShow());
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.isMinimized() && window.isVisible(); },
                                hangBoundMs()));
}

// No window runs: the start says so, and it does not wait.
TEST_F(SecondStart, NothingListeningIsNoShow)
{
    EXPECT_FALSE(AppStartup::askRunningInstanceToShow());
}

TEST_F(MainWindowAlone, ClosingTakesTheIconOutOfTheTrayAndHides)
{
    MainWindow window;
    window.close();
    EXPECT_EQ(window.trayIcon(), nullptr);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowAlone, ASecondNewsWhileTheBannerIsUpIsDropped)
{
    MainWindow window;
    NewsFeedWidget *banner = window.newsFeedWidget();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->objectName(), "newsFeedWidget");
    EXPECT_TRUE(banner->isHidden());
    window.showNews("first", "https://first.example/");
    window.showNews("second", "https://second.example/");
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->text(), "first");
    EXPECT_EQ(banner->url, "https://first.example/");

    // Closed by the user: the window passes it on, and the next message shows.
    QSignalSpy closed(&window, &MainWindowBase::newsClosed);
    emit banner->newsClosed();
    EXPECT_EQ(closed.count(), 1);
    banner->hide();
    window.showNews("third", "https://third.example/");
    EXPECT_EQ(banner->text(), "third");
}

// The banner spans the window's bottom edge: a banner of its own default width showed a few
// letters of the message in the window's corner.
TEST_F(MainWindowAlone, NewsBannerSpansTheWindow)
{
    MainWindow window;
    window.newsFeedWidget()->setMinimumHeight(30); // the sheet's height
    window.show();
    window.showNews("A message long enough to be read across the window", QString());
    QApplication::processEvents();
    const QRect banner = window.newsFeedWidget()->geometry();
    EXPECT_EQ(banner.left(), 0);
    EXPECT_EQ(banner.width(), window.width());
    EXPECT_EQ(banner.bottom(), window.height() - 1);
}

// The window as the program makes it: through the controller's factory, with the registry set
// up, a service that is never there and a start command that does nothing.
class MainWindowInController : public ProgramWindow {};

// While connected, or while the service reconnects or changes the server and the user may want
// to stop it.
TEST_F(MainWindowInController, DisconnectIsOfferedOnlyWhileConnected)
{
    struct Step {
        ConnectionState state;
        bool enabled;
    };
    const Step steps[] = {
        {ConnectionState::Disconnected, false},  {ConnectionState::Connecting, false},
        {ConnectionState::Connected, true},      {ConnectionState::Reconnecting, true},
        {ConnectionState::ServiceLost, false},   {ConnectionState::Connected, true},
        {ConnectionState::ServerChanging, true}, {ConnectionState::Disconnecting, false},
    };
    for (const Step &s : steps) {
        emit m_app->serverConnectionStateChanged(s.state);
        EXPECT_EQ(m_window->disconnectAction()->isEnabled(), s.enabled) << int(s.state);
    }
    QSignalSpy asked(m_app, &AppController::disconnectionRequested);
    m_window->disconnectAction()->trigger();
    EXPECT_EQ(asked.count(), 1);
}

TEST_F(MainWindowInController, TermsThenPrivacyShowsThePrivacyText)
{
    m_window->activateSignInScreen();
    m_window->activateTermsOfUseScreen();
    auto *info = m_window->mainScreen()->findSubScreen<InformationScreen>();
    ASSERT_NE(info, nullptr);
    auto *text = info->findChild<QLabel *>("lblText");
    EXPECT_EQ(text->text(), m_app->appProperties().termsText());
    m_window->activatePrivacyPolicyScreen();
    EXPECT_EQ(m_window->mainScreen()->findSubScreen<InformationScreen>(), info);
    EXPECT_EQ(text->text(), m_app->appProperties().privacyText());
    EXPECT_NE(m_app->appProperties().termsText(), m_app->appProperties().privacyText());
}

TEST_F(MainWindowInController, ActivatorsTellTheControllerWhichScreenIsActive)
{
    struct Case {
        void (MainWindow::*activate)();
        QString active;
    };
    const Case cases[] = {
        {&MainWindow::activateSignUpScreen, "SignUpScreen"},
        {&MainWindow::activateMainScreen, "Main"},
        {&MainWindow::activateFAQScreen, "FAQ"},
        {&MainWindow::activateBugReportScreen, "BugReport"},
    };
    for (const Case &c : cases) {
        QSignalSpy active(m_app, &AppController::setActiveScreen);
        (m_window->*c.activate)();
        ASSERT_EQ(active.count(), 1) << c.active.toStdString();
        EXPECT_EQ(active[0][0].toString(), c.active);
    }
    QSignalSpy title(m_app, &AppController::sigBackPanelTitle);
    m_window->activateBugReportScreen();
    ASSERT_EQ(title.count(), 1);
    EXPECT_EQ(title[0][0].toString(), "Bug report");
}

// The registry as the program fills it, against the list of screens that take part, written
// out here rather than taken from the code's own name table.
TEST_F(MainWindowInController, RegistryWiresEachTakingPartScreenBaseFirst)
{
    QStringList expected{"Start",
                         "SignIn",
                         "SignUp",
                         "PasswordRecovery",
                         "BugReportWithoutEmail",
                         "BugReportWithEmail",
                         "BugReportLoading",
                         "BugReportResult",
                         "SettingsScreen",
                         "TermsOfUse",
                         "PrivacyPolicy",
                         "FAQ",
                         "MainLayout",
                         "Main",
                         "NavigationPanelMain",
                         "NavigationPanelBackBase",
                         "ScreenWithCustomPopupsAbstract",
                         "ScreenWithScreenPopupsAbstract",
                         "ComboBoxPopup",
                         "LoginNavigationPanel",
                         "LoginLayout"};
    expected.sort();
    EXPECT_EQ(ScreenInitializers::names(), expected);

    // A settings screen runs its two bases' initialisers, then its own, each once (the main
    // layout it hosts its list in is there already).
    m_window->activateSettingsScreen();
    MessageLog log;
    SettingsScreen screen;
    const QStringList wired = MessageLog::lines().filter(" initialized");
    EXPECT_EQ(wired, (QStringList{"ScreenWithCustomPopupsAbstract initialized",
                                  "ScreenWithScreenPopupsAbstract initialized",
                                  "SettingsScreen initialized"}));
}

// An open screen popup names itself in the main panel's title; before the main layout exists
// there is no panel, and the title is dropped with a warning.
TEST_F(MainWindowInController, ScreenPopupCaptionBecomesThePanelTitleOnceThereIsAPanel)
{
    ASSERT_EQ(m_window->mainScreen()->findSubScreen<MainScreenLayout>(), nullptr);
    TwoListsScreen screen(m_window->mainScreen());
    {
        MessageLog log;
        screen.m_language->showPopup();
        EXPECT_TRUE(MessageLog::contains("MainScreenLayout njt found in main window"));
        screen.m_language->popup()->allowClosingAndHide();
    }
    m_window->activateSettingsScreen();
    NavigationPanel *panel = m_window->mainNavigationPanel();
    ASSERT_NE(panel, nullptr);
    auto *caption = panel->findChild<QLabel *>("lblCaption");
    EXPECT_EQ(caption->text(), "Settings");
    screen.m_language->showPopup();
    EXPECT_EQ(caption->text(), "Language");
    // A floating list of the same screen leaves the title alone.
    screen.m_language->popup()->allowClosingAndHide();
    caption->setText("Settings");
    screen.m_server->showPopup();
    EXPECT_EQ(caption->text(), "Settings");
    screen.m_server->popup()->hide();
}

TEST_F(MainWindowInController, BackKeyGoesBack)
{
    QSignalSpy back(m_app, &AppController::goBack);
    QTest::keyRelease(m_window, Qt::Key_Back);
    QTest::keyRelease(m_window, Qt::Key_A);
    EXPECT_EQ(back.count(), 1);
}

TEST_F(MainWindowInController, LayoutSlidesReachTheWindow)
{
    m_window->activateSignInScreen();
    m_window->activateMainScreen();
    QSignalSpy changed(m_window, &MultiScreenWindow::screenChangingFinished);
    // Inside the main layout only: the layout's own slide reaches the window through its
    // initialiser.
    m_window->activateTermsOfUseScreen();
    EXPECT_TRUE(waitUntil([&] { return changed.count() >= 1; }));
}

// What the user sees: the window with each layout in view, under the real style sheet.
TEST_F(MainWindowInController, ShotsOfTheLayouts)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    // The language list opens as the state machine would open it: the list first, then its
    // popup screen slides in.
    auto openLanguageList = [this] {
        auto *settings = m_window->mainScreen()->findSubScreen<SettingsScreen>();
        ASSERT_NE(settings, nullptr);
        settings->findChild<ScreenComboBox *>(QStringLiteral("cbbLanguage"))->showPopup();
        m_window->activateScreenPopup();
    };
    struct Shot {
        std::function<void()> activate;
        const char *name;
    };
    const Shot shots[] = {
        {[this] { m_window->activateStartScreen(); }, "main_window_start"},
        {[this] { m_window->activateSignInScreen(); }, "main_window_login_layout"},
        {[this] { m_window->activateMainScreen(); }, "main_window_main_layout"},
        {[this] { m_window->activateTermsOfUseScreen(); }, "main_window_terms"},
        {[this] { m_window->activateSettingsScreen(); }, "main_window_settings"},
        {openLanguageList, "main_window_language_list"},
    };
    for (const Shot &s : shots) {
        s.activate();
        EXPECT_TRUE(waitUntil([this] { return settled(); })) << s.name;
        EXPECT_FALSE(xoq_test::saveScreenshot(m_window, s.name).isNull()) << s.name;
    }
    qApp->setStyleSheet(QString());
}

} // namespace
