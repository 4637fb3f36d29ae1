/*
 * Implements the panels with a back button and a title, all on one shared form. A click on the
 * button becomes the goBack signal of the base class, and the initializer passes that on to the
 * controller. The derived classes add the title and their own names.
 */
#include "navigation_panel_back_base.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "ui_navigation_panel_back.h"

const QString NavigationPanelBackBase::SCREEN_NAME = ScreenNames::NAVIGATION_PANEL_BACK_BASE;
const QString NavigationPanelAdditionalBase::SCREEN_NAME =
    ScreenNames::NAVIGATION_PANEL_ADDITIONAL_BASE;
const QString NavigationPanelBack::SCREEN_NAME = ScreenNames::NAVIGATION_PANEL_BACK;
const QString NavigationPanelClose::SCREEN_NAME = ScreenNames::NAVIGATION_PANEL_CLOSE;

NavigationPanelBackBase::NavigationPanelBackBase(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::NavigationPanelBack>())
{
    buildSinglePage<NavigationPanelBackBase>(*m_ui);
}

// Defined here because destroying the unique_ptr needs the complete form type, which the included
// ui header provides.
NavigationPanelBackBase::~NavigationPanelBackBase() = default;

void NavigationPanelBackBase::setupVariantPage(QWidget *a_page)
{
    // The button comes straight from m_ui, so the page is not searched.
    Q_UNUSED(a_page)
    connect(m_ui->btnBack, &QPushButton::clicked, this, &NavigationPanelBackBase::goBack);
}

NavigationPanelAdditionalBase::NavigationPanelAdditionalBase(QWidget *parent)
    : NavigationPanelBackBase(parent)
{
    initScreen(this);
}

void NavigationPanelAdditionalBase::setupVariantPage(QWidget *a_page)
{
    NavigationPanelBackBase::setupVariantPage(a_page);
}

void NavigationPanelAdditionalBase::setTitle(const QString &a_text)
{
    m_ui->lblTitle->setText(a_text);
}

NavigationPanelBack::NavigationPanelBack(QWidget *parent) : NavigationPanelAdditionalBase(parent)
{
    initScreen(this);
}

NavigationPanelClose::NavigationPanelClose(QWidget *parent) : NavigationPanelAdditionalBase(parent)
{
    // This class sets its object name itself instead of calling initScreen for its own type.
    setObjectName(SCREEN_NAME);
}

void NavigationPanelClose::setTitle(const QString &a_text)
{
    NavigationPanelAdditionalBase::setTitle(a_text);
}

void initNavigationPanelBackBase(NavigationPanelBackBase *a_panel)
{
    logInitialized(a_panel);
    QObject::connect(a_panel, &NavigationPanelBackBase::goBack, AppController::instance(),
                     &AppController::goBack);
}
