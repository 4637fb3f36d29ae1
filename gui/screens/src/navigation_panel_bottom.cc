/*
 * Implements the bottom bar with four buttons, whose clicks leave as goTo signals for the owner to
 * connect. The buttons are wired once in the constructor, after the form has been built.
 */
#include "navigation_panel_bottom.h"

#include "gui_constants.h"
#include "ui_navigation_panel_bottom.h"

const QString NavigationPanelBottom::SCREEN_NAME = ScreenNames::NAVIGATION_PANEL_BOTTOM;

NavigationPanelBottom::NavigationPanelBottom(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::NavigationPanelBottom>())
{
    buildSinglePage<NavigationPanelBottom>(*m_ui);
    connect(m_ui->btnAccount, &QPushButton::clicked, this, &NavigationPanelBottom::goToAccount);
    connect(m_ui->btnStatistic, &QPushButton::clicked, this, &NavigationPanelBottom::goToStatistic);
    connect(m_ui->btnSettings, &QPushButton::clicked, this, &NavigationPanelBottom::goToSettings);
    connect(m_ui->btnConnection, &QPushButton::clicked, this,
            &NavigationPanelBottom::goToConnection);
}

NavigationPanelBottom::~NavigationPanelBottom() = default;

void NavigationPanelBottom::setupVariantPage(QWidget *a_page)
{
    // Nothing is left to do per page, since the constructor connects the buttons through m_ui.
    Q_UNUSED(a_page)
}

void NavigationPanelBottom::setActiveButtons(MainWindowBase::GuiState a_state)
{
    // Only the settings state changes the bar: its own button is disabled and the other three
    // enabled. Other states leave the buttons as they were.
    if (a_state != MainWindowBase::GuiSettings) {
        return;
    }
    m_ui->btnAccount->setEnabled(true);
    m_ui->btnStatistic->setEnabled(true);
    m_ui->btnConnection->setEnabled(true);
    m_ui->btnSettings->setEnabled(false);
}
