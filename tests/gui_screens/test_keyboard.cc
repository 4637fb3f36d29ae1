// The program's window driven by the keyboard alone: each screen puts the focus somewhere useful
// when it comes into view, Tab reaches every action, Return and Space act on the focused control
// (links and buttons included) ahead of the screens' Return shortcuts, an open list takes Return
// as the choice of its row, and the focused control is framed where the user can see it.
#include "app_style_sheet_handler.h"
#include "bug_report_screen_base.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "let_run.h"
#include "login_screen_layout.h"
#include "main_screen.h"
#include "main_screen_layout.h"
#include "main_window.h"
#include "password_recovery_screen.h"
#include "program_window_fixture.h"
#include "screenshot.h"
#include "settings_screen.h"
#include "sign_in_screen.h"
#include "sign_up_screen.h"
#include "widget_delegate_list_view.h"
#include "xoq_servers_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QColor>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QSet>
#include <QTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "active_window.h"
#include "hang_bound.h"

namespace {

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("(none)");
}

class Keyboard : public StyledProgramWindow {
  protected:
    // Shows the screen as it is with a service that has answered and listed its servers, and
    // waits until its first focus has been given.
    void visit(void (MainWindow::*a_activate)())
    {
        show(a_activate);
        emit m_app->serverConnectionStateChanged(ConnectionState::Disconnected);
        // The first focus is a queued call of the screen's show, and the state may still
        // enable the control it goes to.
        settleQueued();
    }
    void press(Qt::Key a_key)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : static_cast<QWidget *>(m_window), a_key);
        QApplication::processEvents();
    }
    // Presses Tab until the named control has the focus; false when a whole round misses it.
    bool tabTo(const QString &a_name)
    {
        for (int i = 0; i < 40 && focusName() != a_name; ++i) {
            press(Qt::Key_Tab);
        }
        return focusName() == a_name;
    }
    // The names Tab visits in one round from where the focus is.
    QSet<QString> tabRound()
    {
        QSet<QString> seen;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            seen.insert(focusName());
        }
        return seen;
    }
};

TEST_F(Keyboard, EachScreenGivesItsFirstFocus)
{
    struct Case {
        void (MainWindow::*activate)();
        const char *focus;
    };
    const Case cases[] = {
        {&MainWindow::activateSignInScreen, "edtEmail"},
        {&MainWindow::activateSignUpScreen, "edtEmail"},
        {&MainWindow::activatePasswordRecoveryScreen, "edtEmail"},
        {&MainWindow::activateSettingsScreen, "cbbLanguage_control"},
        {&MainWindow::activateBugReportScreen, "edtMessage"},
    };
    for (const Case &c : cases) {
        visit(c.activate);
        EXPECT_EQ(focusName(), c.focus);
    }
}

// Tab in the report's text leads on to SEND instead of writing a tab into the report; Shift-Tab
// leads back.
TEST_F(Keyboard, TabLeavesTheBugReportTextForSend)
{
    visit(&MainWindow::activateBugReportScreen);
    auto *report = screen<MainScreenLayout, BugReportWithoutEmailScreen>();
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(focusName(), "edtMessage");
    QTest::keyClicks(QApplication::focusWidget(), "it hangs");
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "btnSend");
    EXPECT_EQ(report->message(), "it hangs");
    QSignalSpy send(report, &BugReportScreenBase::sendRequested);
    press(Qt::Key_Space);
    EXPECT_EQ(send.count(), 1);
}

TEST_F(Keyboard, TypingOnASecondVisitToSignUpLandsInItsFirstField)
{
    visit(&MainWindow::activateSignUpScreen);
    ASSERT_TRUE(tabTo("edtRptPassword"));
    QTest::keyClicks(QApplication::focusWidget(), "x");
    visit(&MainWindow::activateSignInScreen);
    visit(&MainWindow::activateSignUpScreen);
    auto *signUp = screen<LoginScreenLayout, SignUpScreen>();
    ASSERT_NE(signUp, nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "me@example.com");
    EXPECT_EQ(child<QLineEdit>(signUp, "edtEmail")->text(), "me@example.com");
    EXPECT_EQ(child<QLineEdit>(signUp, "edtRptPassword")->text(), "x");
}

TEST_F(Keyboard, TabReachesEveryActionOfTheLoginScreens)
{
    visit(&MainWindow::activateSignInScreen);
    const QSet<QString> signIn = tabRound();
    for (const char *name : {"edtEmail", "edtPassword", "cbbServer_control", "btnConnect",
                             "lblForgotPassword", "lblSignUp", "btnSettings", "btnBug"}) {
        EXPECT_TRUE(signIn.contains(name)) << "sign-in: " << name;
    }
    visit(&MainWindow::activateSignUpScreen);
    const QSet<QString> signUp = tabRound();
    for (const char *name : {"edtEmail", "edtPassword", "edtRptPassword", "btnAgree", "lblTerms",
                             "lblPrivacyPolisy", "btnSignUp", "lblSignIn"}) {
        EXPECT_TRUE(signUp.contains(name)) << "sign-up: " << name;
    }
}

TEST_F(Keyboard, ReturnAndSpaceFollowTheFocusedLinkNotTheFormsShortcut)
{
    visit(&MainWindow::activateSignInScreen);
    auto *signIn = screen<LoginScreenLayout, SignInScreen>();
    ASSERT_NE(signIn, nullptr);
    QSignalSpy connect(signIn, &SignInScreen::connectionRequested);
    QSignalSpy signUp(signIn, &SignInScreen::goToSignUp);
    QSignalSpy recovery(signIn, &SignInScreen::goToPasswordRecovery);
    ASSERT_TRUE(tabTo("lblSignUp"));
    press(Qt::Key_Return);
    EXPECT_EQ(signUp.count(), 1);
    ASSERT_TRUE(tabTo("lblForgotPassword"));
    press(Qt::Key_Space);
    EXPECT_EQ(recovery.count(), 1);
    settleQueued();
    EXPECT_EQ(connect.count(), 0);
}

// The recovery form has its own way back, which the keyboard reaches and follows; the form's
// Return shortcut (send) stays out of it.
TEST_F(Keyboard, RecoveryLeadsBackToSignInByKeyboard)
{
    visit(&MainWindow::activatePasswordRecoveryScreen);
    auto *recovery = screen<LoginScreenLayout, PasswordRecoveryScreen>();
    ASSERT_NE(recovery, nullptr);
    QSignalSpy back(recovery, &PasswordRecoveryScreen::goToSignIn);
    ASSERT_TRUE(tabTo("lblBackToSignIn"));
    EXPECT_TRUE(child(recovery, "lblBackToSignIn")->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(child<QPushButton>(recovery, "btnSendMail")->text(), "Send email");
}

TEST_F(Keyboard, ReturnClicksTheFocusedButton)
{
    visit(&MainWindow::activateSettingsScreen);
    auto *settings = screen<MainScreenLayout, SettingsScreen>();
    ASSERT_NE(settings, nullptr);
    QSignalSpy terms(settings, &SettingsScreen::goToTermsOfUse);
    ASSERT_TRUE(tabTo("btnTermsOfUse"));
    press(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return terms.count() == 1; }));
}

TEST_F(Keyboard, ReturnInTheOpenServerListChoosesTheRow)
{
    visit(&MainWindow::activateSignInScreen);
    auto *signIn = screen<LoginScreenLayout, SignInScreen>();
    ASSERT_NE(signIn, nullptr);
    auto *combo = child<ComboBox>(signIn, "cbbServer");
    QSignalSpy connect(signIn, &SignInScreen::connectionRequested);
    QSignalSpy chosen(signIn, &SignInScreen::serverChanged);
    ASSERT_TRUE(tabTo("cbbServer_control"));
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return combo->popup()->isVisible(); }));
    EXPECT_EQ(focusName(), combo->popup()->listViewName());
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), combo->popup()->listView()->currentIndex().row());
    EXPECT_FALSE(combo->popup()->isVisible());
    EXPECT_EQ(focusName(), "cbbServer_control");
    settleQueued();
    EXPECT_EQ(connect.count(), 0);
}

TEST_F(Keyboard, TheFocusedControlIsFramed)
{
    visit(&MainWindow::activateSignInScreen);
    auto *signIn = screen<LoginScreenLayout, SignInScreen>();
    ASSERT_NE(signIn, nullptr);
    auto *button = child(signIn, "btnConnect");
    ASSERT_TRUE(tabTo("edtPassword"));
    const QRect around =
        QRect(button->mapTo(m_window, QPoint()), button->size()).adjusted(-6, -6, 6, 6);
    const QImage unfocused = m_window->grab(around).toImage();
    for (const char *name : {"cbbServer_control", "btnConnect", "lblForgotPassword", "lblSignUp"}) {
        ASSERT_TRUE(tabTo(name));
        auto *frame = m_window->findChild<QFocusFrame *>("focusRing");
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->widget(), QApplication::focusWidget()) << name;
        EXPECT_TRUE(frame->isVisible()) << name;
    }
    ASSERT_TRUE(tabTo("btnConnect"));
    const QImage focused = m_window->grab(around).toImage();
    EXPECT_NE(focused, unfocused);
    xoq_test::saveScreenshot(m_window, "keyboard_focus_on_connect");
}

// The ring around each control that takes the focus by Tab, on the login screens and on the
// connected dashboard: the whole ring lies inside the window and nothing above it cuts it off.
TEST_F(Keyboard, TheFocusRingIsWholeAroundEveryControl)
{
    struct Case {
        const char *screen;
        void (MainWindow::*activate)();
        bool connected;
    };
    const Case cases[] = {
        {"sign-in", &MainWindow::activateSignInScreen, false},
        {"sign-up", &MainWindow::activateSignUpScreen, false},
        {"password recovery", &MainWindow::activatePasswordRecoveryScreen, false},
        {"dashboard", &MainWindow::activateMainScreen, true},
    };
    auto *frame = m_window->findChild<QFocusFrame *>("focusRing");
    ASSERT_NE(frame, nullptr);
    for (const Case &c : cases) {
        visit(c.activate);
        if (c.connected) {
            auto *dashboard = screen<MainScreenLayout, MainScreen>();
            ASSERT_NE(dashboard, nullptr);
            dashboard->setConnectionState(4);
        }
        int framed = 0;
        QList<QPointer<QWidget>> controls;
        for (QWidget *control : m_window->findChildren<QWidget *>()) {
            controls.append(control);
        }
        for (QWidget *control : controls) {
            if (!control) {
                continue;
            }
            const bool ownFocus =
                qobject_cast<QLineEdit *>(control) || qobject_cast<QTextEdit *>(control);
            if (!control->isVisible() || !control->isEnabled() || ownFocus ||
                !(control->focusPolicy() & Qt::TabFocus) || control == frame) {
                continue;
            }
            const std::string name =
                std::string(c.screen) + ": " + control->objectName().toStdString();
            control->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(frame->widget(), control) << name;
            ASSERT_TRUE(frame->isVisible()) << name;
            const QRect ring(frame->mapTo(m_window, QPoint()), frame->size());
            EXPECT_TRUE(m_window->rect().contains(ring))
                << name << " at " << ring.x() << "," << ring.y() << " " << ring.width() << "x"
                << ring.height() << " in " << m_window->width() << "x" << m_window->height();
            EXPECT_TRUE(QRegion(frame->rect()).subtracted(frame->visibleRegion()).isEmpty())
                << name;
            ++framed;
        }
        EXPECT_GT(framed, 0) << c.screen;
        xoq_test::saveScreenshot(m_window,
                                 QString("keyboard_ring_%1").arg(c.screen).replace(' ', '_'));
    }
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them (sRGB
// channels linearised): a focus indicator needs 3:1 against what it is drawn over.
double luminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrast(QRgb one, QRgb other)
{
    const double lighter = std::max(luminance(one), luminance(other));
    const double darker = std::min(luminance(one), luminance(other));
    return (lighter + 0.05) / (darker + 0.05);
}

TEST(FocusRingContrast, FollowsTheGuidelinesFormula)
{
    // Worked values of the guidelines: black on white 21:1, a colour against itself 1:1.
    EXPECT_NEAR(contrast(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(contrast(qRgb(0x77, 0x77, 0x77), qRgb(255, 255, 255)), 4.48, 0.01);
    EXPECT_NEAR(contrast(qRgb(0x6F, 0x33, 0xE8), qRgb(0x6F, 0x33, 0xE8)), 1.0, 1e-9);
}

// Sides of the ring, by name, that do not stand out from what lies under them: along the middle
// of each side's band, nine pixels in ten must show 3:1 against the window without the ring.
QStringList faintSides(QWidget *window, QFocusFrame *frame)
{
    const QRect ring(frame->mapTo(window, QPoint()), frame->size());
    const QImage with = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    frame->hide();
    const QImage without = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    frame->show();
    const qreal ratio = with.devicePixelRatio();
    // The band's middle: the border is 2 pt wide, so a point in from the edge.
    const int in = qMax(1, qRound(window->logicalDpiY() / 72.0));
    struct Side {
        const char *name;
        QPoint from;
        QPoint step;
        int count;
    };
    const Side sides[] = {
        {"top", ring.topLeft() + QPoint(in * 3, in), {1, 0}, ring.width() - in * 6},
        {"bottom", ring.bottomLeft() + QPoint(in * 3, -in), {1, 0}, ring.width() - in * 6},
        {"left", ring.topLeft() + QPoint(in, in * 3), {0, 1}, ring.height() - in * 6},
        {"right", ring.topRight() + QPoint(-in, in * 3), {0, 1}, ring.height() - in * 6},
    };
    QStringList faint;
    for (const Side &side : sides) {
        int seen = 0;
        int clear = 0;
        for (int i = 0; i < side.count; ++i) {
            const QPoint p = (side.from + side.step * i) * ratio;
            ++seen;
            if (with.rect().contains(p) && contrast(with.pixel(p), without.pixel(p)) >= 3.0) {
                ++clear;
            }
        }
        if (seen == 0 || clear * 10 < seen * 9) {
            faint << QStringLiteral("%1 (%2 of %3)").arg(side.name).arg(clear).arg(seen);
        }
    }
    return faint;
}

// The news banner's two stops, on the dark banner along the window's bottom edge: the ring is
// whole inside the window and clear on every side.
TEST_F(Keyboard, TheNewsBannersStopsShowAClearRing)
{
    visit(&MainWindow::activateMainScreen);
    auto *dashboard = screen<MainScreenLayout, MainScreen>();
    ASSERT_NE(dashboard, nullptr);
    dashboard->setConnectionState(4);
    m_window->showNews(QStringLiteral("New update available"),
                       QStringLiteral("https://example.org/update"));
    settleQueued();
    auto *banner = m_window->findChild<QWidget *>("newsFeedWidget");
    ASSERT_TRUE(banner && banner->isVisible());
    auto *frame = m_window->findChild<QFocusFrame *>("focusRing");
    ASSERT_NE(frame, nullptr);
    for (const char *name : {"lblTextNews", "lblCloseNews"}) {
        ASSERT_TRUE(tabTo(name)) << name;
        settleQueued();
        ASSERT_EQ(frame->widget(), QApplication::focusWidget()) << name;
        const QRect ring(frame->mapTo(m_window, QPoint()), frame->size());
        EXPECT_TRUE(m_window->rect().contains(ring))
            << name << " at " << ring.y() << "+" << ring.height() << " in " << m_window->height();
        EXPECT_EQ(faintSides(m_window, frame).join(", ").toStdString(), "") << name;
        xoq_test::saveScreenshot(m_window, QStringLiteral("keyboard_ring_news_%1").arg(name));
    }
}

// The selected direction tab is the one shown: pressing it does nothing, so it is no stop for
// Tab; the other one is, and its ring is clear. Pressing it moves the ring off the tab that has
// just become the selected (purple) one.
TEST_F(Keyboard, TheSelectedDirectionTabIsNoStopAndTheOtherOnesRingIsClear)
{
    visit(&MainWindow::activateMainScreen);
    auto *dashboard = screen<MainScreenLayout, MainScreen>();
    ASSERT_NE(dashboard, nullptr);
    dashboard->setConnectionState(4);
    settleQueued();
    auto *frame = m_window->findChild<QFocusFrame *>("focusRing");
    ASSERT_NE(frame, nullptr);
    struct Step {
        const char *press;
        const char *selected;
    };
    for (const Step step : {Step{"btnUpload", "btnDownload"}, Step{"btnDownload", "btnUpload"}}) {
        EXPECT_FALSE(tabRound().contains(QLatin1String(step.selected))) << step.selected;
        ASSERT_TRUE(tabTo(step.press)) << step.press;
        settleQueued();
        EXPECT_EQ(faintSides(m_window, frame).join(", ").toStdString(), "") << step.press;
        xoq_test::saveScreenshot(m_window, QStringLiteral("keyboard_ring_tab_%1").arg(step.press));
        press(Qt::Key_Space);
        settleQueued();
        auto *pressed = child<QPushButton>(dashboard, step.press);
        ASSERT_NE(pressed, nullptr);
        EXPECT_TRUE(pressed->isChecked()) << step.press;
        EXPECT_NE(QApplication::focusWidget(), pressed) << step.press;
        EXPECT_NE(frame->widget(), pressed) << step.press;
        xoq_test::saveScreenshot(m_window,
                                 QStringLiteral("keyboard_ring_after_%1").arg(step.press));
    }
}

} // namespace
