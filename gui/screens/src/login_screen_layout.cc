/*
 * Sets up the login layout, a page in which screens change, and gives access to the navigation
 * panel inside it. The init function reports the end of a change animation to the main window and
 * going back to the controller.
 */
#include "login_screen_layout.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "login_navigation_panel.h"
#include "main_window_base.h"
#include "ui_login_screen_layout.h"

const QString LoginScreenLayout::SCREEN_NAME = ScreenNames::LOGIN_LAYOUT;

LoginScreenLayout::LoginScreenLayout(QWidget *parent) : MultiScreenAbstract(parent)
{
    QWidget *page = addVariantPage();
    // The form object is not kept, so the panel is later looked up in the page's object tree.
    Ui::LoginScreenLayout ui;
    ui.setupUi(page);
    setupVariantPage(page);
    initScreen<LoginScreenLayout>(this);
}

void LoginScreenLayout::setupVariantPage(QWidget *a_page)
{
    a_page->setObjectName(QStringLiteral("LoginScreenLayout"));
    setupChangingWidget(a_page);
}

// Without a page the search falls back to the variant for size 0. The result is null if there is
// no page or it holds no such panel, so callers have to test it.
LoginNavigationPanel *LoginScreenLayout::loginNavigationPanel(QWidget *a_page) const
{
    QWidget *page = a_page ? a_page : variantForSize(0);
    return page ? page->findChild<LoginNavigationPanel *>() : nullptr;
}

void initLoginScreenLayout(LoginScreenLayout *a_screen)
{
    logInitialized(a_screen);
    AppController *controller = AppController::instance();
    QObject::connect(a_screen, &MultiScreenAbstract::animationFinished, controller->mainWindow(),
                     &MultiScreenWindow::screenChangingFinished);
    QObject::connect(a_screen, &LoginScreenLayout::goBack, controller, &AppController::goBack);
}
