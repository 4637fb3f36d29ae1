/*
 * Turns the presses of two buttons into the panel's own navigation signals and passes these to the
 * application controller. The panel itself never calls the controller; the init function joins the
 * two.
 */
#include "login_navigation_panel.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "ui_login_navigation_panel.h"

const QString LoginNavigationPanel::SCREEN_NAME = ScreenNames::LOGIN_NAVIGATION_PANEL;

LoginNavigationPanel::LoginNavigationPanel(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::LoginNavigationPanel>())
{
    buildSinglePage<LoginNavigationPanel>(*m_ui);
}

LoginNavigationPanel::~LoginNavigationPanel() = default;

void LoginNavigationPanel::setupVariantPage(QWidget *a_page)
{
    Q_UNUSED(a_page)
    connectButtonClicked(m_ui->btnBug, &LoginNavigationPanel::goToBugReport);
    connectButtonClicked(m_ui->btnSettings, &LoginNavigationPanel::goToSettings);
}

void initLoginNavigationPanel(LoginNavigationPanel *a_panel)
{
    AppController *app = AppController::instance();
    // Both connections have the panel as sender and the controller as receiver, so Qt drops them
    // when either object is destroyed.
    QObject::connect(a_panel, &LoginNavigationPanel::goToBugReport, app,
                     &AppController::goToBugReport);
    QObject::connect(a_panel, &LoginNavigationPanel::goToSettings, app,
                     &AppController::goToSettings);
}
