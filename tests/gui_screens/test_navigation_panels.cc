// The navigation panels built alone and wired: the look each GuiState gives the main panel
// (with what a state leaves unchanged carried over), the back-button controls, the buttons'
// signals and the wiring to the controller and the window.
#include "app_style_sheet_handler.h"
#include "login_navigation_panel.h"
#include "navigation_panel.h"
#include "navigation_panel_back_base.h"
#include "navigation_panel_bottom.h"
#include "panels_test_app.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace {

using GuiState = MainWindowBase::GuiState;

// The program's window announces the screens it enters; this one lets the test do it.
class TitledWindow : public MainWindowBase {
    Q_OBJECT
  signals:
    // The tests emit this by hand. In MainPanelFollowsTheWindow the title announced here is the
    // one lblLastScreen shows after the window moves on to the terms page.
    void enteredScreen(QString a_name);
};

// Looks up a descendant of a_parent by object name and type. EXPECT_NE records a failure without
// ending the test and the pointer is returned either way, so callers that dereference it at once
// rely on the name being present in the panel's form.
template <class T> T *child(QWidget *a_parent, const char *a_name)
{
    T *found = a_parent->findChild<T *>(QString::fromLatin1(a_name));
    EXPECT_NE(found, nullptr) << a_name;
    return found;
}

// Shown means shown within the panel, whether or not the panel itself is on screen.
struct Look {
    // The settings, back and bug flags describe the frames around the buttons, not the buttons
    // themselves. A button can be hidden while its frame still counts as shown.
    bool settings;
    bool back;
    bool lastScreen;
    bool bug;
    // Compared whether or not the caption label is visible, so a caption carried over from an
    // earlier state has to be spelled out in the expected look too.
    std::string caption;
};

// Compares the four visibility flags and the caption in one go. The checks are non-fatal, so one
// run reports each part that differs, with a_case naming the situation.
void expectLook(NavigationPanelMain *a_panel, const Look &a_want, const std::string &a_case)
{
    // isVisibleTo asks whether the widget would be visible if the panel were. A plain isVisible
    // would be false for everything in a panel that was never shown.
    auto shown = [a_panel](const char *a_name) {
        return child<QWidget>(a_panel, a_name)->isVisibleTo(a_panel);
    };
    EXPECT_EQ(shown("frmBtnSettings"), a_want.settings) << a_case;
    EXPECT_EQ(shown("frmBtnBack"), a_want.back) << a_case;
    EXPECT_EQ(shown("lblLastScreen"), a_want.lastScreen) << a_case;
    EXPECT_EQ(shown("frmBtnBug"), a_want.bug) << a_case;
    EXPECT_EQ(child<QLabel>(a_panel, "lblCaption")->text().toStdString(), a_want.caption) << a_case;
}

TEST(NavigationPanelMain, EachStateGivesItsLookAndOthersKeepTheLastOne)
{
    struct Row {
        // States applied in order to one panel, with only the final look compared. They are plain
        // ints so that a row can also feed a value such as 42, which is meant to change nothing.
        std::vector<int> states;
        Look want;
    };
    /* clang-format off */
    const std::vector<Row> rows{
        {{2},        {false, true,  false, false, "Settings"}},
        {{3},        {true,  false, false, true,  "YaltoVPN"}},
        {{4},        {false, true,  false, false, "Bug report"}},
        {{6},        {false, true,  true,  false, "Terms of use"}},
        {{7},        {false, true,  true,  false, "Privacy Policy"}},
        // The about page and sign-in keep what the panel showed before.
        {{2, 5},     {false, true,  false, false, "Settings"}},
        {{3, 1},     {true,  false, false, true,  "YaltoVPN"}},
        {{3, 0},     {true,  false, false, true,  "YaltoVPN"}},
        {{4, 42},    {false, true,  false, false, "Bug report"}},
        // The server choice keeps the caption and the back frame of the screen below it.
        {{3, 8},     {false, false, true,  false, "YaltoVPN"}},
        {{2, 8},     {false, true,  true,  false, "Settings"}},
        {{3, 8, 3},  {true,  false, false, true,  "YaltoVPN"}},
        {{6, 3},     {true,  false, false, true,  "YaltoVPN"}},
    };
    /* clang-format on */
    for (const Row &row : rows) {
        // A fresh panel for each row keeps the carried-over parts inside the row. In {3, 8}, state
        // 3 hides the back frame and sets "YaltoVPN"; state 8 then hides the settings and bug
        // frames, shows the last screen and leaves the other two alone. In {2, 8} the back frame
        // stays visible for the same reason.
        NavigationPanel panel;
        std::string name = "states";
        for (int state : row.states) {
            panel.setStateActiveScreen(static_cast<GuiState>(state));
            // Builds the failure label, for example "states 3 8 3", so that a failing row can be
            // found in the table.
            name += " " + std::to_string(state);
        }
        expectLook(&panel, row.want, name);
    }
}

TEST(NavigationPanelMain, TitlesAreShownAsPlainText)
{
    NavigationPanel panel;
    // A QLabel left at its default format guesses whether its text is rich text, so a title
    // holding markup would be rendered instead of shown literally.
    EXPECT_EQ(child<QLabel>(&panel, "lblLastScreen")->textFormat(), Qt::PlainText);
    EXPECT_EQ(child<QLabel>(&panel, "lblCaption")->textFormat(), Qt::PlainText);
    NavigationPanelBack back;
    EXPECT_EQ(child<QLabel>(&back, "lblTitle")->textFormat(), Qt::PlainText);
}

TEST(NavigationPanelMain, UpdatePanelAppliesTheStoredStateAgain)
{
    NavigationPanel panel;
    panel.setStateActiveScreen(MainWindowBase::GuiSettings);
    // Something else touched the panel meanwhile, e.g. a popup's own caption.
    child<QLabel>(&panel, "lblCaption")->setText("Choose server");
    // With the caption replaced as well, two parts now differ from the settings look. The state
    // itself has not changed, so the call below must apply it again rather than skip it as already
    // set.
    child<QWidget>(&panel, "frmBtnBack")->hide();
    panel.updaetePanel();
    expectLook(&panel, {false, true, false, false, "Settings"}, "after updaetePanel");
}

TEST(NavigationPanelMain, BackStateShowsAndHidesOnlyTheButton)
{
    // On screen, as in the window: the button's "visible" is what the panel compares.
    NavigationPanel panel;
    panel.show();
    // The button is checked apart from its frame, since the back state acts on btnBack and leaves
    // frmBtnBack as it is.
    auto *button = child<QPushButton>(&panel, "btnBack");
    EXPECT_TRUE(panel.backState());

    // The state starts true, so asking for true again touches nothing.
    button->hide();
    panel.setBackState(true);
    EXPECT_TRUE(button->isHidden());
    // Puts the button back by hand, so that the next call has a visible button to hide and the
    // check after it proves a real change.
    button->show();

    panel.setBackState(false);
    EXPECT_FALSE(panel.backState());
    EXPECT_TRUE(button->isHidden());
    // The frame stays shown while its button is hidden, so the back state does not disturb what
    // the GuiState chose for the frame.
    EXPECT_TRUE(child<QWidget>(&panel, "frmBtnBack")->isVisibleTo(&panel));
    panel.setBackState(true);
    EXPECT_TRUE(panel.backState());
    EXPECT_FALSE(button->isHidden());
}

TEST(NavigationPanelMain, BackButtonModeOneShowsAnyOtherHides)
{
    const std::vector<std::pair<int, bool>> rows{{1, true}, {0, false}, {2, false}, {-1, false}};
    for (const auto &[mode, shown] : rows) {
        NavigationPanel panel;
        panel.show();
        // Clearing the back state first hides the button, and mode 1 then brings it back. Each row
        // therefore starts with a visible button and a false back state, and the rows expecting it
        // hidden show that the mode did it.
        panel.setBackState(false);
        panel.setBackButtonMode(1);
        panel.setBackButtonMode(mode);
        EXPECT_EQ(!child<QPushButton>(&panel, "btnBack")->isHidden(), shown) << mode;
        // In the row for mode 1 the button is visible while backState() is still false: the two
        // settings share one button but are not kept in step.
        EXPECT_FALSE(panel.backState()) << "the mode leaves the back state, mode " << mode;
    }
    // The base class is usable alone, and it reports "NavigationPanelMain" as its screen name,
    // whereas the derived NavigationPanel reports "NavigationPanel".
    NavigationPanelBase base;
    base.show();
    EXPECT_TRUE(base.backButtonVisible());
    base.setBackButtonVisible(false);
    EXPECT_FALSE(base.backButtonVisible());
    EXPECT_TRUE(child<QPushButton>(&base, "btnBack")->isHidden());
    EXPECT_EQ(base.screenName(), "NavigationPanelMain");
}

TEST(NavigationPanelMain, ButtonsEmitTheirSignalsOnly)
{
    NavigationPanel panel;
    panel.show();
    // Pairs each button with the signal it must emit, as a member pointer that QSignalSpy can take
    // directly.
    const std::vector<std::pair<const char *, void (NavigationPanelMain::*)()>> rows{
        {"btnBack", &NavigationPanelMain::goBack},
        {"btnSettings", &NavigationPanelMain::goToSettings},
        {"btnBug", &NavigationPanelMain::goToBugReport},
    };
    for (const auto &[button, signal] : rows) {
        // The spies are created anew for each button, so their counts start at zero and clicks
        // from earlier rows do not add up.
        QSignalSpy back(&panel, &NavigationPanelMain::goBack);
        QSignalSpy settings(&panel, &NavigationPanelMain::goToSettings);
        QSignalSpy bug(&panel, &NavigationPanelMain::goToBugReport);
        QSignalSpy wanted(&panel, signal);
        QTest::mouseClick(child<QPushButton>(&panel, button), Qt::LeftButton);
        EXPECT_EQ(wanted.size(), 1) << button;
        // The wanted signal is also watched by one of these three spies. A sum of 1 together with
        // wanted being 1 means the other two signals stayed silent.
        EXPECT_EQ(back.size() + settings.size() + bug.size(), 1) << button;
    }
    EXPECT_EQ(panel.screenName(), "NavigationPanel");
}

TEST(NavigationPanelFamily, BackPanelsAndBottomBar)
{
    NavigationPanelBack back;
    // The signal is declared in NavigationPanelBackBase, so the spy names the base class although
    // the object is a NavigationPanelBack.
    QSignalSpy goBack(&back, &NavigationPanelBackBase::goBack);
    QTest::mouseClick(child<QPushButton>(&back, "btnBack"), Qt::LeftButton);
    EXPECT_EQ(goBack.size(), 1);
    back.setTitle("Account");
    EXPECT_EQ(child<QLabel>(&back, "lblTitle")->text(), "Account");
    EXPECT_EQ(back.screenName(), "NavigationPanelBack");

    NavigationPanelClose close;
    // The test sets no object name, so the panel has to give itself this one during construction.
    EXPECT_EQ(close.objectName(), "NavigationPanelClose");
    EXPECT_EQ(close.screenName(), "NavigationPanelClose");
    close.setTitle("Details");
    EXPECT_EQ(child<QLabel>(&close, "lblTitle")->text(), "Details");

    NavigationPanelBottom bottom;
    bottom.show();
    const std::vector<std::pair<const char *, void (NavigationPanelBottom::*)()>> buttons{
        {"btnConnection", &NavigationPanelBottom::goToConnection},
        {"btnStatistic", &NavigationPanelBottom::goToStatistic},
        {"btnAccount", &NavigationPanelBottom::goToAccount},
        {"btnSettings", &NavigationPanelBottom::goToSettings},
    };
    for (const auto &[name, signal] : buttons) {
        // Watches only the signal that belongs to this button; unlike the main panel's test, the
        // other signals are not counted here.
        QSignalSpy spy(&bottom, signal);
        QTest::mouseClick(child<QPushButton>(&bottom, name), Qt::LeftButton);
        EXPECT_EQ(spy.size(), 1) << name;
    }
    // Gives the enabled flags as four digits in the order connection, statistic, account,
    // settings. "1101" means that only the account button is disabled.
    auto enabled = [&bottom] {
        QString flags;
        for (const char *name : {"btnConnection", "btnStatistic", "btnAccount", "btnSettings"}) {
            flags += child<QPushButton>(&bottom, name)->isEnabled() ? '1' : '0';
        }
        return flags;
    };
    // Disabled by hand as a marker. If one of the states below reset the buttons, the account
    // digit would turn back to 1 and "1101" would no longer match.
    child<QPushButton>(&bottom, "btnAccount")->setEnabled(false);
    for (GuiState other :
         {MainWindowBase::GuiMain, MainWindowBase::GuiBugReport, MainWindowBase::GuiInitial}) {
        bottom.setActiveButtons(other);
        EXPECT_EQ(enabled(), "1101") << other;
    }
    bottom.setActiveButtons(MainWindowBase::GuiSettings);
    // The settings state disables its own button and enables the account button again, so the
    // flags go from "1101" to "1110".
    EXPECT_EQ(enabled(), "1110");
}

TEST(LoginNavigationPanel, ButtonsWithoutTextAndNoBack)
{
    LoginNavigationPanel panel;
    panel.show();
    // No button is clicked for this signal; the spy is there to show that clicking the other two
    // never emits it.
    QSignalSpy back(&panel, &LoginNavigationPanel::goBack);
    QSignalSpy settings(&panel, &LoginNavigationPanel::goToSettings);
    QSignalSpy bug(&panel, &LoginNavigationPanel::goToBugReport);
    QTest::mouseClick(child<QPushButton>(&panel, "btnSettings"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&panel, "btnBug"), Qt::LeftButton);
    // The second click on the same button must emit again, hence the count of 2 below.
    QTest::mouseClick(child<QPushButton>(&panel, "btnBug"), Qt::LeftButton);
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(bug.size(), 2);
    EXPECT_EQ(back.size(), 0);
    // findChildren searches the whole widget tree, so a button added later at any depth must also
    // be without text.
    for (QPushButton *button : panel.findChildren<QPushButton *>()) {
        EXPECT_TRUE(button->text().isEmpty()) << button->objectName().toStdString();
    }
    EXPECT_NE(panel.findChild<QLabel *>("lblLogoTopPanel"), nullptr);
}

// Fixture for panels connected to a controller and a window. It adds the initializers that do the
// connecting, and the tests build their panels only after SetUp has run.
class WiredPanels : public PanelsTestApp {
  protected:
    void SetUp() override
    {
        // The factory stores the window it returns, so the tests can drive the same object that
        // was handed to makeApp.
        m_app = makeApp([this] { return m_window = new TitledWindow; });
        // Initializers are added under the screen names of the base classes, while the tests
        // create the derived NavigationPanel and NavigationPanelBack.
        ScreenInitializers::add(NavigationPanelMain::SCREEN_NAME, &initNavigationPanelMain);
        ScreenInitializers::add(NavigationPanelBackBase::SCREEN_NAME, &initNavigationPanelBackBase);
        ScreenInitializers::add(LoginNavigationPanel::SCREEN_NAME, &initLoginNavigationPanel);
    }

    AppController *m_app = nullptr;
    // Filled in when the factory runs, and not deleted by this fixture.
    TitledWindow *m_window = nullptr;
};

TEST_F(WiredPanels, MainPanelFollowsTheWindow)
{
    // Set before the panel exists, so the first check covers the state read at construction and
    // not a later change.
    m_window->setCurrentGuiState(MainWindowBase::GuiMain);
    NavigationPanel panel;
    // Built on the main screen: it starts with the window's state.
    expectLook(&panel, {true, false, false, true, "YaltoVPN"}, "at construction");

    // Settings, then its terms page: the title of the page and where the user came from.
    emit m_window->enteredScreen("Settings");
    // The order matters: the title is announced, then the settings state is entered, then the
    // terms state. Afterwards the caption is that of the terms page and the last screen is still
    // "Settings".
    m_window->setCurrentGuiState(MainWindowBase::GuiSettings);
    m_window->setCurrentGuiState(MainWindowBase::GuiTermsOfUse);
    expectLook(&panel, {false, true, true, false, "Terms of use"}, "terms after settings");
    EXPECT_EQ(child<QLabel>(&panel, "lblLastScreen")->text(), "Settings");

    // A popup over the main screen keeps its caption and back frame; its end re-applies the
    // popup's state until the window announces the screen below again.
    m_window->setCurrentGuiState(MainWindowBase::GuiMain);
    m_window->setCurrentGuiState(MainWindowBase::GuiChooseServer);
    expectLook(&panel, {false, false, true, false, "YaltoVPN"}, "server choice");
    // Shown by hand so that re-applying the state has a visible effect. Without this, the look
    // would be the same before and after the popup signal and the check would prove nothing.
    child<QWidget>(&panel, "frmBtnBug")->show();
    emit m_app->screenPopupHidden();
    expectLook(&panel, {false, false, true, false, "YaltoVPN"}, "popup hidden");
    m_window->setCurrentGuiState(MainWindowBase::GuiMain);
    expectLook(&panel, {true, false, false, true, "YaltoVPN"}, "back on the main screen");
}

TEST_F(WiredPanels, ButtonsReachTheController)
{
    // The three panels live at the same time and share one controller, so a click counted twice or
    // taken up by another panel's connection would show in the counts.
    NavigationPanel panel;
    LoginNavigationPanel login;
    NavigationPanelBack back;
    panel.show();
    login.show();
    back.show();
    struct Row {
        QWidget *panel;
        const char *button;
        // This is the controller's signal, not the panel's. The click has to pass through the
        // panel's own signal and the wiring before the spy sees it.
        void (AppController::*signal)();
    };
    const std::vector<Row> rows{
        {&panel, "btnBack", &AppController::goBack},
        {&panel, "btnSettings", &AppController::goToSettings},
        {&panel, "btnBug", &AppController::goToBugReport},
        {&login, "btnSettings", &AppController::goToSettings},
        {&login, "btnBug", &AppController::goToBugReport},
        {&back, "btnBack", &AppController::goBack},
    };
    for (const Row &row : rows) {
        QSignalSpy spy(m_app, row.signal);
        QTest::mouseClick(child<QPushButton>(row.panel, row.button), Qt::LeftButton);
        EXPECT_EQ(spy.size(), 1) << row.panel->metaObject()->className() << " " << row.button;
    }
    // These signals are not tied to a button in the test. Qt signals are ordinary public member
    // functions, so they are emitted by calling them through the pointer. The names may differ
    // between the two sides: goToConnections arrives as goToConnection.
    const std::vector<std::pair<void (NavigationPanelMain::*)(), void (AppController::*)()>>
        forwarded{{&NavigationPanelMain::goToAccount, &AppController::goToAccount},
                  {&NavigationPanelMain::goToConnections, &AppController::goToConnection},
                  {&NavigationPanelMain::goToFAQ, &AppController::goToFAQ}};
    for (const auto &[from, to] : forwarded) {
        QSignalSpy spy(m_app, to);
        (panel.*from)();
        EXPECT_EQ(spy.size(), 1);
    }
}

// The panels as a user sees them, for a look at build/test/screenshots.
TEST(NavigationPanelScreenshot, PanelsInTheirStates)
{
    // Applied to the whole application before any panel is built, so each screenshot below is
    // taken with the program's styling.
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    const std::vector<std::pair<GuiState, const char *>> states{
        {MainWindowBase::GuiMain, "main"},
        {MainWindowBase::GuiSettings, "settings"},
        {MainWindowBase::GuiTermsOfUse, "terms"},
        {MainWindowBase::GuiBugReport, "bug_report"},
    };
    for (const auto &[state, name] : states) {
        NavigationPanel panel;
        // Style sheets can select a widget by its object name, so the name is set before the
        // picture is taken.
        panel.setObjectName("wgtNavigationPanel");
        // Set for each state, but it appears only where the state shows the last-screen label: in
        // the terms picture, not in those for main, settings or bug report.
        panel.setLastScreenText("Settings");
        panel.setStateActiveScreen(state);
        // A fixed size keeps the pictures comparable between states, whatever size the layout
        // would prefer.
        panel.resize(700, 60);
        const QString file = QString("navigation_panel_%1").arg(name);
        // Only checks that an image was produced. How it looks is left to the person viewing it,
        // for example in navigation_panel_terms.
        EXPECT_FALSE(xoq_test::saveScreenshot(&panel, file).isNull()) << name;
    }
    LoginNavigationPanel login;
    login.resize(420, 60);
    EXPECT_FALSE(xoq_test::saveScreenshot(&login, "login_navigation_panel").isNull());
    NavigationPanelBack back;
    back.setTitle("Account");
    back.resize(300, 40);
    EXPECT_FALSE(xoq_test::saveScreenshot(&back, "navigation_panel_back").isNull());
    // The style sheet belongs to the shared application object, so it is cleared to keep it from
    // affecting tests that run later in the same process. The checks above are non-fatal, so a
    // failed picture does not skip this line.
    qApp->setStyleSheet(QString());
}

} // namespace

#include "test_navigation_panels.moc"
