// The login and main layouts: their forms, the changing part each binds, the first screen
// shown without a slide, and their initialisers' connections to the window and the controller.
#include "animation_changing_widget.h"
#include "app_controller.h"
#include "hang_bound.h"
#include "information_screen.h"
#include "let_run.h"
#include "login_navigation_panel.h"
#include "login_screen_layout.h"
#include "main_screen_layout.h"
#include "main_window.h"
#include "navigation_panel.h"
#include "offline_controller.h"
#include "screen_initializers.h"
#include "screen_initializers_setup.h"
#include "service_ctl.h"
#include "test_client_core.h"
#include "xoq_client_core.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Checks the login and main layouts, each a page with a navigation panel above a changing part in
// which sub-screens are swapped. The fixture's tests run with an empty initialiser registry and
// look at the layouts alone: their forms, the panel finders, and which switches slide. The last
// test has a controller create the window and confirms that signals from the layouts reach both of
// them.
const int kSlideWaitMs = hangBoundMs();

class ScreenLayouts : public ::testing::Test {
  protected:
    // The registry is process-wide, so it is emptied before each test as well as after; otherwise
    // a layout built here could be connected by entries another test had left.
    void SetUp() override { ScreenInitializers::clear(); }
    void TearDown() override { ScreenInitializers::clear(); }
};

// Runs the same form checks for either layout type, with only the page name and focus policy
// differing. The fatal checks guard the pointers used after them and leave this function only, not
// the calling test.
template <class Layout> void checkForm(const char *a_pageName, Qt::FocusPolicy a_focus)
{
    Layout layout;
    QWidget *page = layout.variantForSize(0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), a_pageName);
    EXPECT_EQ(page->windowTitle(), "Form");
    auto *box = qobject_cast<QVBoxLayout *>(page->layout());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "verticalLayout");
    EXPECT_EQ(box->spacing(), 0);
    EXPECT_EQ(box->contentsMargins(), QMargins(0, 0, 0, 0));
    QWidget *panel = page->findChild<QWidget *>("wgtNavigationPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    auto *changing = page->findChild<AnimationChangingWidget *>("wgtChangingPart");
    ASSERT_NE(changing, nullptr);
    // The layout must hand out the very widget found on its page, since that is where sub-screens
    // are shown.
    EXPECT_EQ(layout.changingWidget(), changing);
    EXPECT_EQ(changing->styleSheet(), "#wgtChangingPart{}");
    EXPECT_EQ(changing->focusPolicy(), a_focus);
    // Index 0 and then 1 in a vertical box puts the panel above the changing part. indexOf() gives
    // -1 for a widget outside the box, so this also proves that both are in it.
    EXPECT_EQ(box->indexOf(panel), 0);
    EXPECT_EQ(box->indexOf(changing), 1);
}

TEST_F(ScreenLayouts, FormsCarryTheNamesTheStyleSheetSelects)
{
    // The two forms differ in focus: a click on the main layout's changing part can take the
    // focus, while the login layout's never takes it.
    checkForm<LoginScreenLayout>("LoginScreenLayout", Qt::NoFocus);
    checkForm<MainScreenLayout>("MainScreenLayout", Qt::ClickFocus);
    EXPECT_EQ(LoginScreenLayout().screenName(), "LoginLayout");
    EXPECT_EQ(MainScreenLayout().screenName(), "MainLayout");
}

TEST_F(ScreenLayouts, PanelFindersLookOnThePageAndGiveNullWithoutAPanel)
{
    MainScreenLayout main;
    LoginScreenLayout login;
    NavigationPanel *panel = main.navigationPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->objectName(), "wgtNavigationPanel");
    // Given a page, the finder searches that page; without an argument it must arrive at the same
    // panel.
    EXPECT_EQ(main.navigationPanel(main.variantForSize(0)), panel);
    ASSERT_NE(login.loginNavigationPanel(), nullptr);
    EXPECT_EQ(login.loginNavigationPanel()->objectName(), "wgtNavigationPanel");
    // An empty widget stands for a page with no panel, for which both finders must give null.
    QWidget bare;
    EXPECT_EQ(main.navigationPanel(&bare), nullptr);
    EXPECT_EQ(login.loginNavigationPanel(&bare), nullptr);
}

TEST_F(ScreenLayouts, TheFirstScreenOfAFreshLayoutAppearsWithoutASlide)
{
    MainScreenLayout layout;
    layout.resize(400, 300);
    layout.show();
    // Set up before the first screen is shown, so an animationFinished sent during that call would
    // be counted too.
    QSignalSpy finished(&layout, &MultiScreenAbstract::animationFinished);
    auto *first = layout.showSubScreen<InformationScreen>(-1);
    EXPECT_EQ(layout.currentScreen(), first);
    // A slide's end comes from its animation alone: none runs, so none can end.
    settleQueued();
    EXPECT_NE(layout.changingWidget()->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(finished.count(), 0);
    // A second screen of its own kind is the next page: that switch slides.
    auto *second = layout.createSubScreen<InformationScreen>(-1);
    // createSubScreen() only builds the second screen; the switch, and with it the slide, starts
    // here. The first showing added nothing to the count, so the wait ends at exactly one.
    layout.activateScreen(second);
    EXPECT_TRUE(waitUntil([&] { return finished.count() == 1; }));
}

TEST_F(ScreenLayouts, ASecondShowOfALayoutReturnsTheFirst)
{
    MainWindow window;
    // Asking again for the same layout type must return the existing object, which the single
    // entry in subScreens() confirms.
    auto *first = window.mainScreen()->showSubScreen<LoginScreenLayout>(-1);
    EXPECT_EQ(window.mainScreen()->showSubScreen<LoginScreenLayout>(-1), first);
    EXPECT_EQ(window.mainScreen()->subScreens().size(), 1);
}

// Does not use the fixture, because the registry has to keep what creating the controller puts
// into it; the test empties it itself at the end.
TEST(ScreenLayoutInitialisers, ConnectTheLayoutsToTheWindowAndTheController)
{
    // Declared before the controller, so it is still there when the controller is destroyed.
    TestClientCore core;
    std::unique_ptr<AppController> owned = offlineController(&MainWindow::create);
    AppController *app = owned.get();
    MainWindowBase *window = app->mainWindow();
    EXPECT_TRUE(ScreenInitializers::contains("LoginLayout"));
    EXPECT_TRUE(ScreenInitializers::contains("MainLayout"));

    auto *login = window->mainScreen()->showSubScreen<LoginScreenLayout>(-1);
    // Created but not shown: its signals must be connected from creation on, not from its first
    // showing.
    auto *main = window->mainScreen()->getOrCreateSubScreen<MainScreenLayout>(-1);
    // Starts counting after both layouts are made, so the total reflects the signals emitted by
    // hand below.
    QSignalSpy changed(window, &MultiScreenWindow::screenChangingFinished);
    QSignalSpy back(app, &AppController::goBack);
    emit login->goBack();
    EXPECT_EQ(back.count(), 1);
    emit login->animationFinished();
    emit main->animationFinished();
    // Two is one for each layout, the hidden main layout included.
    EXPECT_EQ(changed.count(), 2);

    // The controller is destroyed before the registry is emptied; the raw pointers taken from it
    // must not be used after this line.
    owned.reset();
    ScreenInitializers::clear();
}

} // namespace
