/*
 * Builds the layout around the main screens: it fills one page from the form, hands that page to
 * setupChangingWidget, and lets the window reach the navigation panel inside it.
 */
#include "main_screen_layout.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "main_window_base.h"
#include "navigation_panel.h"
#include "ui_main_screen_layout.h"

const QString MainScreenLayout::SCREEN_NAME = ScreenNames::MAIN_LAYOUT;

MainScreenLayout::MainScreenLayout(QWidget *parent) : MultiScreenAbstract(parent)
{
    QWidget *page = addVariantPage();
    Ui::MainScreenLayout ui;
    ui.setupUi(page);
    setupVariantPage(page);
    initScreen<MainScreenLayout>(this);
}

void MainScreenLayout::setupVariantPage(QWidget *a_page)
{
    setupChangingWidget(a_page);
}

NavigationPanel *MainScreenLayout::navigationPanel(QWidget *a_page) const
{
    // Null stands for the page of size 0. The search covers the whole widget tree of the page and
    // may find nothing, so callers must check for null.
    QWidget *page = a_page ? a_page : variantForSize(0);
    return page ? page->findChild<NavigationPanel *>() : nullptr;
}

void initMainScreenLayout(MainScreenLayout *a_screen)
{
    logInitialized(a_screen);
    QObject::connect(a_screen, &MultiScreenAbstract::animationFinished,
                     AppController::instance()->mainWindow(),
                     &MultiScreenWindow::screenChangingFinished);
}
