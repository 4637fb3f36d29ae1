#include "main_window.h"

#include "app_controller.h"
#include "bug_report_loading_screen.h"
#include "bug_report_result_screen.h"
#include "bug_report_screen_base.h"
#include "faq_screen.h"
#include "information_screen.h"
#include "login_screen_layout.h"
#include "main_screen_layout.h"
#include "main_screen.h"
#include "navigation_panel.h"
#include "password_recovery_screen.h"
#include "popup_screen_base.h"
#include "settings_screen.h"
#include "sign_in_screen.h"
#include "sign_up_screen.h"
#include "start_screen.h"
#include "screen_initializers_setup.h"

#include <QDebug>

namespace {

// Brings the layout to the front, then the screen inside it (created at the index when the
// layout has none), switching every level on the way.
template <class Layout, class T> T *showInLayout(MultiScreenAbstract *a_central, int a_index)
{
    Layout *layout = a_central->showSubScreen<Layout>(-1);
    return layout->template showSubScreen<T>(a_index);
}

void emitActiveScreen(const QString &a_name)
{
    if (AppController *controller = AppController::existingInstance()) {
        emit controller->setActiveScreen(a_name);
    }
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : MainWindowBase(parent) {}

void MainWindow::activateStartScreen()
{
    mainScreen()->showSubScreen<StartScreen>(-1);
}

void MainWindow::activateSignInScreen()
{
    setCurrentGuiState(GuiSignIn);
    showInLayout<LoginScreenLayout, SignInScreen>(mainScreen(), -1);
    announceEnteredScreen(QT_TR_NOOP("Login"));
}

void MainWindow::activateSignUpScreen()
{
    showInLayout<LoginScreenLayout, SignUpScreen>(mainScreen(), -1);
    emitActiveScreen(QStringLiteral("SignUpScreen"));
}

void MainWindow::activatePasswordRecoveryScreen()
{
    showInLayout<LoginScreenLayout, PasswordRecoveryScreen>(mainScreen(), -1);
}

void MainWindow::activateSettingsScreen()
{
    announceEnteredScreen(QT_TR_NOOP("Settings"));
    setCurrentGuiState(GuiSettings);
    showInLayout<MainScreenLayout, SettingsScreen>(mainScreen(), -1);
}

void MainWindow::activateBugReportScreen()
{
    setCurrentGuiState(GuiBugReport);
    showInLayout<MainScreenLayout, BugReportWithoutEmailScreen>(mainScreen(), -1);
    emitActiveScreen(QStringLiteral("BugReport"));
    if (AppController *controller = AppController::existingInstance()) {
        emit controller->sigBackPanelTitle(tr("Bug report"));
    }
}

BugReportLoadingScreen *MainWindow::activateBugReportLoadingScreen()
{
    return showInLayout<MainScreenLayout, BugReportLoadingScreen>(mainScreen(), -1);
}

BugReportResultScreen *MainWindow::activateBugReportResultScreen()
{
    return showInLayout<MainScreenLayout, BugReportResultScreen>(mainScreen(), -1);
}

// Made while the report is on its way: the answer then only slides to a screen that already
// follows the loading one and shows the number it brings.
void MainWindow::prepareBugReportResultScreen()
{
    auto *layout = mainScreen()->getOrCreateSubScreen<MainScreenLayout>(-1);
    layout->getOrCreateSubScreen<BugReportResultScreen>(-1);
}

void MainWindow::activateFAQScreen()
{
    setCurrentGuiState(GuiFAQ);
    showInLayout<MainScreenLayout, FAQScreen>(mainScreen(), -1);
    emitActiveScreen(QStringLiteral("FAQ"));
}

void MainWindow::activateScreenPopup()
{
    showInLayout<MainScreenLayout, ComboBoxPopupScreen>(mainScreen(), -1);
    setCurrentGuiState(GuiChooseServer);
}

void MainWindow::activateTermsOfUseScreen()
{
    showLegalText(GuiTermsOfUse, &AppProperties::termsText, QT_TR_NOOP("Terms of use"));
}

void MainWindow::activatePrivacyPolicyScreen()
{
    showLegalText(GuiPrivacyPolicy, &AppProperties::privacyText, QT_TR_NOOP("Privacy policy"));
}

// One information screen in the main layout serves both texts, without its caption: the panel's
// back button leads out of it. It is brought into view through every level, since the sign-up
// screen in the login layout opens it too. The hidden caption still names the text for a reader.
void MainWindow::showLegalText(GuiState a_state, QString (AppProperties::*a_text)() const,
                               const char *a_title)
{
    setCurrentGuiState(a_state);
    auto *layout = mainScreen()->getOrCreateSubScreen<MainScreenLayout>(-1);
    auto *info = layout->getOrCreateSubScreen<InformationScreen>(-1);
    if (const AppController *controller = AppController::existingInstance()) {
        info->setText((controller->appProperties().*a_text)());
    }
    info->setCaption(tr(a_title));
    info->setCaptionVisible(false);
    mainScreen()->showSubScreen<InformationScreen>(-1);
    setNavigationBackButtonMode(1);
}

void MainWindow::activateMainScreen()
{
    setCurrentGuiState(GuiMain);
    // Right after the first page, where the layout's back navigation expects it.
    showInLayout<MainScreenLayout, MainScreen>(mainScreen(), 1);
    emitActiveScreen(QStringLiteral("Main"));
}

NavigationPanel *MainWindow::mainNavigationPanel()
{
    auto *layout = mainScreen()->findSubScreen<MainScreenLayout>();
    if (!layout) {
        qWarning() << "MainScreenLayout njt found in main window";
        return nullptr;
    }
    NavigationPanel *panel = layout->navigationPanel();
    if (!panel) {
        qWarning() << "NavigationPanel not found in MainScreenLayout";
    }
    return panel;
}

void MainWindow::setNavigationBackButtonMode(int a_mode)
{
    if (auto *layout = qobject_cast<MainScreenLayout *>(mainScreen()->currentScreen())) {
        if (NavigationPanel *panel = layout->navigationPanel()) {
            panel->setBackButtonMode(a_mode);
        }
    }
}

void MainWindow::refreshScreens()
{
    MultiScreenAbstract *central = mainScreen();
    central->recreateSubScreen<SettingsScreen>();
    central->recreateSubScreen<SignInScreen>();
    central->recreateSubScreen<FAQScreen>();
    central->recreateSubScreen<BugReportWithoutEmailScreen>();
    central->recreateSubScreen<BugReportLoadingScreen>();
    central->recreateSubScreen<BugReportResultScreen>();
    central->recreateSubScreen<PasswordRecoveryScreen>();
    central->recreateSubScreen<SignUpScreen>();
    central->recreateSubScreen<MainScreen>();
    // The panel keeps the title it was given, and is not rebuilt: give it again in the new
    // language (a list choice returns to its screen before the change is applied).
    if (m_enteredScreenTitle) {
        emit enteredScreen(tr(m_enteredScreenTitle));
    }
}

void MainWindow::announceEnteredScreen(const char *a_title)
{
    m_enteredScreenTitle = a_title;
    emit enteredScreen(tr(a_title));
}

MainWindowBase *MainWindow::create()
{
    // The registry is filled before the window exists: its screens are wired as they are built.
    setUpScreenInitializers();
    return new MainWindow;
}
