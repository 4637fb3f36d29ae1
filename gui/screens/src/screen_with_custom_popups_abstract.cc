/*
 * Connects the popups of a screen with the controller. Ordinary popups report opening and closing;
 * screen popups instead ask for a popup screen to be shown or hidden, and put their caption in the
 * navigation panel. The derived screen supplies the list through popups(), setupVariantPage
 * connects its entries, and attachPopupsToScreen moves the screen popups into their host. The two
 * initializers at the end complete the path to the controller and back.
 */
#include "screen_with_custom_popups_abstract.h"

#include <QLabel>

#include "app_controller.h"
#include "combo_box_popup.h"
#include "gui_constants.h"
#include "main_window.h"
#include "navigation_panel.h"
#include "popup_screen_base.h"

namespace {

// The open screen popup names itself in the main navigation panel's title.
void showCaptionInNavigationPanel(const QString &a_caption)
{
    const AppController *app = AppController::existingInstance();
    auto *window = app ? qobject_cast<MainWindow *>(app->mainWindow()) : nullptr;
    // Each step of this chain may give null: no controller, a window of another type, or no panel.
    // The caption is then dropped without an error.
    NavigationPanel *panel = window ? window->mainNavigationPanel() : nullptr;
    if (auto *label = panel ? panel->findChild<QLabel *>(QStringLiteral("lblCaption")) : nullptr) {
        label->setText(a_caption);
    }
}

} // namespace

const QString ScreenWithCustomPopupsAbstract::SCREEN_NAME =
    ScreenNames::SCREEN_WITH_CUSTOM_POPUPS_ABSTRACT;

ScreenWithCustomPopupsAbstract::ScreenWithCustomPopupsAbstract(QWidget *parent)
    : AdaptiveScreen(parent)
{
    initScreen(this);
}

void ScreenWithCustomPopupsAbstract::closePopups()
{
    for (CustomPopup *popup : popups()) {
        popup->close();
    }
}

void ScreenWithCustomPopupsAbstract::setupVariantPage(QWidget *)
{
    // The list has to be complete by now, since a popup added later gets no links here. A second
    // run would connect the same popups twice and double their signals.
    for (CustomPopup *popup : popups()) {
        connectPopup(popup);
    }
}

void ScreenWithCustomPopupsAbstract::connectPopup(CustomPopup *a_popup)
{
    connect(a_popup, &CustomPopup::opened, this, &ScreenWithCustomPopupsAbstract::popupOpened);
    connect(a_popup, &CustomPopup::closed, this, &ScreenWithCustomPopupsAbstract::popupClosed);
}

const QString ScreenWithScreenPopupsAbstract::SCREEN_NAME =
    ScreenNames::SCREEN_WITH_SCREEN_POPUPS_ABSTRACT;

ScreenWithScreenPopupsAbstract::ScreenWithScreenPopupsAbstract(QWidget *parent)
    : ScreenWithCustomPopupsAbstract(parent)
{
    initScreen(this);
}

void ScreenWithScreenPopupsAbstract::setupVariantPage(QWidget *a_page)
{
    ScreenWithCustomPopupsAbstract::setupVariantPage(a_page);
}

void ScreenWithScreenPopupsAbstract::connectPopup(CustomPopup *a_popup)
{
    auto *screenPopup = qobject_cast<ScreenComboBoxPopup *>(a_popup);
    // Ordinary popups keep the links of the base class. Screen popups do not get them, so they
    // emit neither popupOpened nor popupClosed from this screen.
    if (!screenPopup) {
        ScreenWithCustomPopupsAbstract::connectPopup(a_popup);
        return;
    }
    connect(screenPopup, &ScreenComboBoxPopup::closingStarted, this,
            &ScreenWithScreenPopupsAbstract::popupClosingStarted);
    connect(screenPopup, &CustomPopup::opened, this, [this, screenPopup] {
        // The request to show the popup goes out first, so the caption is written after the
        // controller has been told.
        emit screenComboBoxOpened();
        emit showedScreenPopupCaptionChanged(screenPopup->caption());
    });
}

void ScreenWithScreenPopupsAbstract::attachPopupsToScreen(PopupScreenBase *a_popupScreen)
{
    for (CustomPopup *popup : popups()) {
        auto *screenPopup = qobject_cast<ScreenComboBoxPopup *>(popup);
        if (!screenPopup) {
            continue;
        }
        // The popup screen becomes the parent and so deletes the popup along with itself. Changing
        // the parent of a widget resets its window flags, which is why the window type is set
        // afterwards.
        screenPopup->setParent(a_popupScreen);
        screenPopup->setWindowType(Qt::Desktop);
        // All attached popups receive this signal, not just the open one.
        connect(a_popupScreen, &PopupScreenBase::hidden, screenPopup,
                &ScreenComboBoxPopup::allowClosingAndHide);
        // Keeps the popup as large as its host: a host resized to 360 by 640 gives the popup that
        // size. With the popup as context, the link ends when the popup is destroyed.
        connect(a_popupScreen, &PopupScreenBase::resized, screenPopup,
                [screenPopup](QSize a_size) { screenPopup->resize(a_size); });
    }
}

void initScreenWithCustomPopupsAbstract(ScreenWithCustomPopupsAbstract *a_screen)
{
    logScreenInitialized(ScreenNames::SCREEN_WITH_CUSTOM_POPUPS_ABSTRACT);
    AppController *controller = AppController::instance();
    QObject::connect(a_screen, &ScreenWithCustomPopupsAbstract::popupOpened, controller,
                     &AppController::popupOpened);
    QObject::connect(a_screen, &ScreenWithCustomPopupsAbstract::popupClosed, controller,
                     &AppController::popupClosed);
    // The way back: the controller can have the popups of this screen closed without knowing them.
    QObject::connect(controller, &AppController::closingPopupCaused, a_screen,
                     &ScreenWithCustomPopupsAbstract::closePopups);
}

void initScreenWithScreenPopupsAbstract(ScreenWithScreenPopupsAbstract *a_screen)
{
    logScreenInitialized(ScreenNames::SCREEN_WITH_SCREEN_POPUPS_ABSTRACT);
    AppController *controller = AppController::instance();
    // A screen popup that starts closing only asks the controller to hide it; the actual hiding
    // comes later through the popup screen's hidden signal.
    QObject::connect(a_screen, &ScreenWithScreenPopupsAbstract::popupClosingStarted, controller,
                     &AppController::hideScreenPopupRequested);
    QObject::connect(a_screen, &ScreenWithScreenPopupsAbstract::screenComboBoxOpened, controller,
                     &AppController::showScreenPopupRequested);
    // The screen is both sender and context, so the link to the free function ends with it.
    QObject::connect(a_screen, &ScreenWithScreenPopupsAbstract::showedScreenPopupCaptionChanged,
                     a_screen, &showCaptionInNavigationPanel);
}
