/*
 * Adds two variants of the main navigation panel that show or hide the back button, one by a mode
 * number and one by a remembered flag.
 */
#include "navigation_panel.h"

#include "gui_constants.h"

const QString NavigationPanel::SCREEN_NAME = ScreenNames::NAVIGATION_PANEL;

NavigationPanel::NavigationPanel(QWidget *parent) : NavigationPanelMain(parent)
{
    initScreen(this);
}

void NavigationPanel::setBackButtonMode(int a_mode)
{
    // Mode 1 shows the button; 0, 2 or another value hides it.
    applyToAllVariants(m_backButtonName, WidgetProperties::VISIBLE, a_mode == 1);
}

NavigationPanelBase::NavigationPanelBase(QWidget *parent) : NavigationPanelMain(parent) {}

void NavigationPanelBase::setBackButtonVisible(bool a_visible)
{
    if (a_visible == m_backButtonVisible) {
        return;
    }
    m_backButtonVisible = a_visible;
    applyToAllVariants(m_backButtonName, WidgetProperties::VISIBLE, a_visible);
}
