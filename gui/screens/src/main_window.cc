#include "main_window.h"

#include "app_controller.h"
#include "information_screen.h"
#include "login_screen_layout.h"
#include "main_screen_layout.h"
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

void MainWindow::activateStartScreen() {}

void MainWindow::activateSignInScreen()
{
    setCurrentGuiState(GuiSignIn);
    mainScreen()->showSubScreen<LoginScreenLayout>(-1);
    emit enteredScreen(tr("Login"));
}

void MainWindow::activateSignUpScreen()
{
    mainScreen()->showSubScreen<LoginScreenLayout>(-1);
    emitActiveScreen(QStringLiteral("SignUpScreen"));
}

void MainWindow::activateSettingsScreen()
{
    emit enteredScreen(tr("Settings"));
    setCurrentGuiState(GuiSettings);
    mainScreen()->showSubScreen<MainScreenLayout>(-1);
}

void MainWindow::activateBugReportScreen()
{
    setCurrentGuiState(GuiBugReport);
    mainScreen()->showSubScreen<MainScreenLayout>(-1);
    emitActiveScreen(QStringLiteral("BugReport"));
    if (AppController *controller = AppController::existingInstance()) {
        emit controller->sigBackPanelTitle(QStringLiteral("Bug report"));
    }
}

AdaptiveScreen *MainWindow::activateBugReportLoadingScreen()
{
    return mainScreen()->showSubScreen<MainScreenLayout>(-1);
}

AdaptiveScreen *MainWindow::activateBugReportResultScreen()
{
    return mainScreen()->showSubScreen<MainScreenLayout>(-1);
}

void MainWindow::activateFAQScreen()
{
    setCurrentGuiState(GuiFAQ);
    mainScreen()->showSubScreen<MainScreenLayout>(-1);
    emitActiveScreen(QStringLiteral("FAQ"));
}

void MainWindow::activateScreenPopup()
{
    mainScreen()->showSubScreen<MainScreenLayout>(-1);
    setCurrentGuiState(GuiChooseServer);
}

void MainWindow::activateTermsOfUseScreen()
{
    showLegalText(GuiTermsOfUse, &AppProperties::termsText);
}

void MainWindow::activatePrivacyPolicyScreen()
{
    showLegalText(GuiPrivacyPolicy, &AppProperties::privacyText);
}

// One information screen in the main layout serves both texts, without its caption: the panel's
// back button leads out of it. It is brought into view through every level, since the sign-up
// screen in the login layout opens it too.
void MainWindow::showLegalText(GuiState a_state, QString (AppProperties::*a_text)() const)
{
    setCurrentGuiState(a_state);
    auto *layout = mainScreen()->getOrCreateSubScreen<MainScreenLayout>(-1);
    auto *info = layout->getOrCreateSubScreen<InformationScreen>(-1);
    if (const AppController *controller = AppController::existingInstance()) {
        info->setText((controller->appProperties().*a_text)());
    }
    info->setCaptionVisible(false);
    mainScreen()->showSubScreen<InformationScreen>(-1);
    setNavigationBackButtonMode(1);
}

void MainWindow::activateMainScreen()
{
    setCurrentGuiState(GuiMain);
    mainScreen()->showSubScreen<MainScreenLayout>(-1);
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
    Q_UNUSED(a_mode)
}

void MainWindow::refreshScreens() {}

MainWindowBase *MainWindow::create()
{
    // The registry is filled before the window exists: its screens are wired as they are built.
    setUpScreenInitializers();
    return new MainWindow;
}
