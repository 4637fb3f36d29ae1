// Screens that own popups, and the popup screen that hosts screen popups: which signals a
// popup's opening and closing give, how a screen popup moves into the popup screen and fills
// it, and the closing handshake with the controller (hide asked, screen gone, popup closes).
#include "popup_screen_base.h"
#include "offline_controller.h"
#include "screen_with_custom_popups_abstract.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "app_controller.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "widget_delegate_list_view.h"
#include "main_window_base.h"
#include "popup_screens_fixture.h"
#include "screen_initializers.h"
#include "service_ctl.h"
#include "xoq_client_core.h"
#include "test_client_core.h"

namespace {

// Checks how a screen with two combo boxes reports and closes its popups, one a floating server
// list and the other a language list that can fill a separate popup screen. The fixture puts both
// screens in a shown window and leaves the initialiser registry empty, so the first tests see the
// widgets' own signals alone. A floating list closes at once, while a screen popup only announces
// its closing and stays visible until the popup screen reports that it is hidden. The wired
// fixture rebuilds the screens with initialisers and a real controller, and follows the same
// handshake through the controller's signals.
class PopupScreens : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The registry is shared by the whole process, so entries left by another test would
        // connect these screens to things this fixture does not have.
        ScreenInitializers::clear();
        m_window.setCentralWidget(m_central = new QWidget);
        m_window.resize(600, 500);
        m_stage = new ComboBoxPopupScreen(m_central);
        // Leaves a 60-pixel strip at the top: 60 + 440 is the window's height of 500. The offset
        // makes a popup placed in window coordinates differ from one placed in the popup screen's
        // own.
        m_stage->setGeometry(0, 60, 600, 440);
        m_screen = new TwoListsScreen(m_central);
        // Both screens are created before the window is shown, so they become visible together
        // with it.
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void TearDown() override { ScreenInitializers::clear(); }

    ScreenComboBoxPopup *language() const { return m_screen->m_language->popup(); }
    ComboBoxPopup *server() const { return m_screen->m_server->popup(); }

    QMainWindow m_window;
    // The window owns the central widget, which in turn is the parent of both screens, so these
    // pointers need no deletion here.
    QWidget *m_central = nullptr;
    ComboBoxPopupScreen *m_stage = nullptr;
    TwoListsScreen *m_screen = nullptr;
};

TEST_F(PopupScreens, PopupScreenIsAnEmptyNamedPage)
{
    EXPECT_EQ(m_stage->objectName(), "ComboBoxPopupScreen");
    EXPECT_EQ(m_stage->screenName(), "ComboBoxPopup");
    ASSERT_EQ(m_stage->count(), 1);
    EXPECT_EQ(m_stage->variantForSize(0), m_stage->currentWidget());
    EXPECT_TRUE(m_stage->currentWidget()->children().isEmpty());
    QSignalSpy resized(m_stage, &PopupScreenBase::resized);
    m_stage->resize(320, 200);
    // The new size differs from the 600 by 440 set in SetUp(), so a real resize takes place and
    // must be reported exactly once.
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.at(0).at(0).toSize(), QSize(320, 200));
}

// The two kinds of popup use separate signals. The language list gives screenComboBoxOpened, its
// caption and popupClosingStarted; popupOpened and popupClosed are left to floating lists, so a
// listener can tell which kind it has to deal with.
TEST_F(PopupScreens, OpeningAScreenPopupIsNotAPlainPopupOpening)
{
    QSignalSpy opened(m_screen, &ScreenWithCustomPopupsAbstract::popupOpened);
    QSignalSpy closed(m_screen, &ScreenWithCustomPopupsAbstract::popupClosed);
    QSignalSpy screenOpened(m_screen, &ScreenWithScreenPopupsAbstract::screenComboBoxOpened);
    QSignalSpy caption(m_screen, &ScreenWithScreenPopupsAbstract::showedScreenPopupCaptionChanged);
    QSignalSpy closing(m_screen, &ScreenWithScreenPopupsAbstract::popupClosingStarted);

    m_screen->m_language->showPopup();
    EXPECT_EQ(screenOpened.count(), 1);
    ASSERT_EQ(caption.count(), 1);
    EXPECT_EQ(caption.at(0).at(0).toString(), "Language");
    EXPECT_EQ(opened.count(), 0);
    // Hiding a screen popup is only a request, so the start of closing is reported and no
    // popupClosed follows.
    language()->hide();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_EQ(closed.count(), 0);

    // The floating list on the same screen reports as any popup does.
    m_screen->m_server->showPopup();
    server()->hide();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(closed.count(), 1);
    // Still the one from the language list: opening the floating list must not add to it.
    EXPECT_EQ(screenOpened.count(), 1);
}

TEST_F(PopupScreens, AttachedScreenPopupFillsThePopupScreen)
{
    // Only the language popup is moved to the new parent; the server list keeps the window as its
    // parent and its tooltip window type.
    m_screen->attachPopupsToScreen(m_stage);
    EXPECT_EQ(language()->parentWidget(), m_stage);
    EXPECT_EQ(language()->windowType(), Qt::Desktop);
    EXPECT_EQ(language()->screenOverlaying(), nullptr);
    // The position is (0, 0) and not (0, 60), because a child's geometry is relative to its
    // parent, here the popup screen.
    EXPECT_EQ(language()->geometry(), QRect(QPoint(0, 0), m_stage->size()));
    EXPECT_EQ(server()->parentWidget(), &m_window) << "a floating list stays where it is";
    EXPECT_EQ(server()->windowType(), Qt::ToolTip);

    // The popup has to follow later size changes too, not just take the size it found when
    // attached.
    m_stage->resize(500, 300);
    EXPECT_EQ(language()->geometry(), QRect(0, 0, 500, 300));
}

TEST_F(PopupScreens, ScreenPopupClosesWhenThePopupScreenHasGone)
{
    m_screen->attachPopupsToScreen(m_stage);
    // Watches the popup's own closed signal, which must wait for the real hiding, beside the
    // screen's signal that closing has begun.
    QSignalSpy closed(language(), &CustomPopup::closed);
    QSignalSpy closing(m_screen, &ScreenWithScreenPopupsAbstract::popupClosingStarted);
    m_screen->m_language->showPopup();
    ASSERT_TRUE(language()->isVisible());
    // Choosing a row asks the popup to hide; it holds until the popup screen has gone.
    language()->listView()->itemSelected(1);
    EXPECT_EQ(m_screen->m_language->currentIndex(), 1);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(language()->isVisible());
    EXPECT_EQ(closed.count(), 0);
    // Emitted by hand in place of a real hiding of the popup screen; this is the step that lets
    // the held popup close.
    emit m_stage->hidden();
    EXPECT_FALSE(language()->isVisible());
    EXPECT_EQ(closed.count(), 1);
    // Hidden again with nothing open: nothing to see.
    emit m_stage->hidden();
    EXPECT_FALSE(language()->isVisible());
}

TEST_F(PopupScreens, ClosePopupsClosesEveryListedPopup)
{
    QSignalSpy closing(m_screen, &ScreenWithScreenPopupsAbstract::popupClosingStarted);
    QSignalSpy closed(m_screen, &ScreenWithCustomPopupsAbstract::popupClosed);
    // With nothing open the call must leave both popups hidden.
    m_screen->closePopups();
    EXPECT_FALSE(language()->isVisible());
    EXPECT_FALSE(server()->isVisible());

    m_screen->m_language->showPopup();
    m_screen->m_server->showPopup();
    // Drops anything counted so far, so the numbers below belong to the second closePopups()
    // alone.
    closing.clear();
    closed.clear();
    m_screen->closePopups();
    EXPECT_FALSE(server()->isVisible());
    // One popupClosed comes from the server list, which closes immediately, and one
    // popupClosingStarted from the language list, which is held.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(language()->isVisible()) << "held until the popup screen has gone";
    EXPECT_EQ(closing.count(), 1);
}

// The initialisers against a real controller; the service it looks for is never there.
class PopupScreensWired : public PopupScreens {
  protected:
    void SetUp() override
    {
        // The base SetUp() empties the registry, so the initialisers are added after it, and after
        // the controller has been made.
        m_app = offlineController();
        PopupScreens::SetUp();
        ScreenInitializers::add(ComboBoxPopupScreen::SCREEN_NAME, &initComboBoxPopupScreen);
        ScreenInitializers::add(ScreenWithCustomPopupsAbstract::SCREEN_NAME,
                                &initScreenWithCustomPopupsAbstract);
        ScreenInitializers::add(ScreenWithScreenPopupsAbstract::SCREEN_NAME,
                                &initScreenWithScreenPopupsAbstract);
        // The base class built these two without initialisers. They are replaced by new ones made
        // after the registration, so that the connections to the controller exist.
        delete m_screen;
        delete m_stage;
        m_stage = new ComboBoxPopupScreen(m_central);
        m_stage->setGeometry(0, 60, 600, 440);
        m_screen = new TwoListsScreen(m_central);
        m_screen->attachPopupsToScreen(m_stage);
        // Built after the window was shown, so shown by hand as the activator would.
        m_stage->show();
        m_screen->show();
    }
    void TearDown() override
    {
        PopupScreens::TearDown();
        // The screens are connected to the controller, so they go before it. Left to the window
        // they would outlive it, since the base class's members are destroyed after this class's
        // own. The screen goes before the stage, which is the parent of its attached popup.
        delete m_screen;
        delete m_stage;
        m_app.reset();
    }

    // Declared ahead of the controller so that it is constructed first and destroyed last.
    TestClientCore m_core;
    std::unique_ptr<AppController> m_app;
};

// Follows one full round: opening asks the controller to show the popup screen, closing asks it to
// hide that screen, and only screenPopupHidden lets the popup disappear. The floating list then
// goes through opened and closed with no such wait.
TEST_F(PopupScreensWired, HandshakeWithTheController)
{
    AppController *controller = m_app.get();
    QSignalSpy show(controller, &AppController::showScreenPopupRequested);
    QSignalSpy hide(controller, &AppController::hideScreenPopupRequested);
    QSignalSpy opened(controller, &AppController::popupOpened);
    QSignalSpy closed(controller, &AppController::popupClosed);

    m_screen->m_language->showPopup();
    EXPECT_EQ(show.count(), 1);
    EXPECT_EQ(opened.count(), 0);
    // "Back": the controller asks every screen to close its popups.
    emit controller->closingPopupCaused();
    EXPECT_EQ(hide.count(), 1);
    EXPECT_TRUE(language()->isVisible());
    // Plays the controller's report that the popup screen has gone, which ends the hold on the
    // language popup.
    emit controller->screenPopupHidden();
    EXPECT_FALSE(language()->isVisible());

    m_screen->m_server->showPopup();
    emit controller->closingPopupCaused();
    // Both counts come from the server list alone; the language list's round above added nothing
    // to them.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(PopupScreensWired, ScreenWithoutPopupsStaysSilent)
{
    AppController *controller = m_app.get();
    // The false argument leaves the combo boxes off the screen's list of popups. They still open,
    // but the screen neither reports nor closes them. The fixture's own screen opens nothing here,
    // so it cannot add to the counts.
    TwoListsScreen quiet(m_central, false);
    QSignalSpy show(controller, &AppController::showScreenPopupRequested);
    QSignalSpy opened(controller, &AppController::popupOpened);
    QSignalSpy closed(controller, &AppController::popupClosed);
    quiet.m_language->showPopup();
    quiet.m_server->showPopup();
    emit controller->closingPopupCaused();
    EXPECT_EQ(show.count(), 0);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(quiet.m_server->popup()->isVisible()) << "not listed, so not closed";
}

} // namespace
