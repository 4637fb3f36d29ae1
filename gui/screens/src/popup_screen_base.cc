/*
 * Provides the screen that hosts popups shown as a whole screen. It reports its size and its
 * hiding through signals, which the attached popups follow.
 */
#include "popup_screen_base.h"

#include <QResizeEvent>

#include "app_controller.h"
#include "gui_constants.h"

PopupScreenBase::PopupScreenBase(QWidget *parent) : AdaptiveScreen(parent)
{
    setObjectName(QStringLiteral("ComboBoxPopupScreen"));
}

void PopupScreenBase::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first; the popups attached to this screen then resize to
    // the emitted size.
    AdaptiveScreen::resizeEvent(event);
    emit resized(QSize(width(), height()));
}

void PopupScreenBase::setupVariantPage(QWidget *) {}

const QString ComboBoxPopupScreen::SCREEN_NAME = ScreenNames::COMBO_BOX_POPUP;

ComboBoxPopupScreen::ComboBoxPopupScreen(QWidget *parent) : PopupScreenBase(parent)
{
    // One empty page: what shows here is the popup that a screen puts in.
    addVariantPage(0);
    initScreen(this);
}

QString ComboBoxPopupScreen::screenName() const
{
    return SCREEN_NAME;
}

void initComboBoxPopupScreen(ComboBoxPopupScreen *a_screen)
{
    logInitialized(a_screen);
    // Passes the controller's signal on as hidden, which lets the attached popups close.
    QObject::connect(AppController::instance(), &AppController::screenPopupHidden, a_screen,
                     &PopupScreenBase::hidden);
}
