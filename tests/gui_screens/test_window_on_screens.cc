// The program's window on the screen it is started on: inside the part of the screen that the
// desktop leaves free, with no text cut off, on every screen of the program. CTest runs this on
// X servers of several sizes and densities (XOQ_SCREEN_NAME names the one in use, for the
// screenshots build/test/screenshots/window_<screen>_<name>_xcb.png); offscreen it runs once on
// Qt's own screen.
#include "app_style_sheet_handler.h"
#include "login_screen_layout.h"
#include "main_window.h"
#include "password_recovery_screen.h"
#include "program_window_fixture.h"
#include "screenshot.h"
#include "sign_in_screen.h"
#include "sign_up_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QStringList>
#include <QWindow>

#include <cstdio>

#include <algorithm>

namespace {

// The smallest text, in the screen's pixels, that reads without effort.
constexpr double kLegiblePixels = 11.0;

// Set where a window manager frames the window, so its frame counts: a title bar and borders.
bool underWindowManager()
{
    return qEnvironmentVariableIsSet("XOQ_WINDOW_MANAGER");
}

QString screenName()
{
    const QString name = qEnvironmentVariable("XOQ_SCREEN_NAME");
    return name.isEmpty() ? QStringLiteral("default") : name;
}

// The part of the widget that its ancestors up to the window leave visible, in its own
// coordinates.
QRect visiblePart(const QWidget *a_widget)
{
    QRect visible = a_widget->rect();
    QPoint offset;
    for (const QWidget *w = a_widget; w && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        const QWidget *parent = w->parentWidget();
        visible &= parent->rect().translated(-offset);
    }
    return visible;
}

bool insideScrollArea(const QWidget *a_widget)
{
    for (const QWidget *w = a_widget->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea *>(w)) {
            return true;
        }
    }
    return false;
}

// Why the text of the widget does not fit where it is drawn; empty when it does.
QString clipping(const QWidget *a_widget, const QSize &a_needed)
{
    const QSize shown = visiblePart(a_widget).size();
    if (shown.width() + 1 >= a_needed.width() && shown.height() + 1 >= a_needed.height()) {
        return QString();
    }
    return QStringLiteral("%1 \"%2\": needs %3x%4, shows %5x%6")
        .arg(a_widget->objectName(), a_widget->property("text").toString().left(40))
        .arg(a_needed.width())
        .arg(a_needed.height())
        .arg(shown.width())
        .arg(shown.height());
}

QSize neededByLabel(const QLabel *a_label)
{
    if (a_label->wordWrap()) {
        return QSize(0, a_label->heightForWidth(a_label->width()));
    }
    return a_label->sizeHint();
}

// A text in view: visible, not folded to nothing on purpose by the sheet's maximum size, not
// scrolled.
bool shownText(const QWidget *a_widget, const QString &a_text)
{
    return a_widget->isVisible() && !a_text.isEmpty() && a_widget->maximumHeight() > 0 &&
           a_widget->maximumWidth() > 0 && !insideScrollArea(a_widget);
}

// Every visible label and button with a text whose text is cut by its own size or its parents'.
QStringList clippedTexts(QWidget *a_window)
{
    QStringList found;
    for (QLabel *label : a_window->findChildren<QLabel *>()) {
        if (shownText(label, label->text())) {
            found << clipping(label, neededByLabel(label));
        }
    }
    for (QAbstractButton *button : a_window->findChildren<QAbstractButton *>()) {
        if (shownText(button, button->text())) {
            found << clipping(button, button->sizeHint());
        }
    }
    found.removeAll(QString());
    return found;
}

// The size text in the font is drawn at on the widget, in the screen's own pixels.
double devicePixels(const QFont &a_font, const QWidget *a_widget)
{
    const double logical = a_font.pixelSize() > 0
                               ? a_font.pixelSize()
                               : a_font.pointSizeF() * a_widget->logicalDpiY() / 72.0;
    return logical * a_widget->devicePixelRatioF();
}
double devicePixels(const QWidget *a_widget)
{
    return devicePixels(a_widget->font(), a_widget);
}

// The sizes of the texts drawn in the charts on view (the speed scale), in the screen's pixels.
QList<double> chartTextPixels(QWidget *a_window)
{
    QList<double> sizes;
    for (QGraphicsView *view : a_window->findChildren<QGraphicsView *>()) {
        if (!view->isVisible() || !view->scene()) {
            continue;
        }
        for (QGraphicsItem *item : view->scene()->items()) {
            if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item)) {
                sizes << devicePixels(text->font(), view);
            }
        }
    }
    return sizes;
}

// Every visible text drawn smaller than the legible body size, with its size.
QStringList smallTexts(QWidget *a_window, double a_least)
{
    QStringList found;
    const auto check = [&](QWidget *w, const QString &text) {
        if (shownText(w, text) && devicePixels(w) + 0.01 < a_least) {
            found << QStringLiteral("%1 \"%2\": %3 px")
                         .arg(w->objectName(), text.left(30))
                         .arg(devicePixels(w), 0, 'f', 1);
        }
    };
    for (QLabel *label : a_window->findChildren<QLabel *>()) {
        check(label, label->text());
    }
    for (QAbstractButton *button : a_window->findChildren<QAbstractButton *>()) {
        check(button, button->text());
    }
    return found;
}

// The pixel size the sheet gives plain body text in this window.
int bodyTextPixels(QWidget *a_window)
{
    QLabel probe(QStringLiteral("body"), a_window);
    probe.ensurePolished();
    return probe.font().pixelSize();
}

// The tallest run of blank rows between the first and the last row with anything drawn on it,
// as the user sees the screen: the gap between one control of a form and the next.
int tallestBlankBand(QWidget *a_screen)
{
    const QImage shot = a_screen->grab().toImage();
    const QRgb background = shot.pixel(0, 0);
    int tallest = 0;
    int blankRun = -1; // no ink seen yet
    for (int y = 0; y < shot.height(); ++y) {
        bool blank = true;
        for (int x = 0; x < shot.width() && blank; ++x) {
            blank = shot.pixel(x, y) == background;
        }
        if (!blank) {
            tallest = std::max(tallest, blankRun);
            blankRun = 0;
        } else if (blankRun >= 0) {
            ++blankRun;
        }
    }
    return tallest;
}

struct Shown {
    void (MainWindow::*activate)();
    const char *name;
};
const Shown kScreens[] = {
    {&MainWindow::activateStartScreen, "start"},
    {&MainWindow::activateSignInScreen, "sign_in"},
    {&MainWindow::activateSignUpScreen, "sign_up"},
    {&MainWindow::activatePasswordRecoveryScreen, "password_recovery"},
    {&MainWindow::activateMainScreen, "dashboard"},
    {&MainWindow::activateSettingsScreen, "settings"},
    {&MainWindow::activateBugReportScreen, "bug_report"},
    {&MainWindow::activateTermsOfUseScreen, "terms"},
};

// The top bar on view: the login layout and the main layout each have their own.
const QWidget *shownTopBar(const QWidget *a_window)
{
    for (const QWidget *bar :
         a_window->findChildren<QWidget *>(QStringLiteral("wgtNavigationPanel"))) {
        if (bar->isVisible()) {
            return bar;
        }
    }
    return nullptr;
}

class WindowOnTheScreen : public ProgramWindow {
  protected:
    void SetUp() override
    {
        // The sheet first: the window takes its size from the same density when it is made.
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
        ProgramWindow::SetUp();
    }
    void TearDown() override
    {
        ProgramWindow::TearDown();
        qApp->setStyleSheet(QString());
    }
};

TEST_F(WindowOnTheScreen, FitsTheFreeAreaAndCutsNoText)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Body text is readable on every screen: at least 11 of the screen's own pixels, on a small
    // netbook screen and at twice the density alike.
    const double body = bodyTextPixels(m_window) * m_window->devicePixelRatioF();
    std::printf("body text %.1f px in %dx%d on %dx%d\n", body, m_window->width(),
                m_window->height(), available.width(), available.height());
    EXPECT_GE(body, kLegiblePixels) << "in " << available.width() << "x" << available.height();
    if (underWindowManager()) {
        // The frame is the window manager's, known once it has framed the window; the window
        // may then move once to bring it inside.
        m_window->show();
        ASSERT_TRUE(waitUntil([this] {
            return m_window->windowHandle() && !m_window->windowHandle()->frameMargins().isNull();
        })) << "no frame from the window manager";
        (void)waitUntil([&] { return available.contains(m_window->frameGeometry()); });
        const QMargins margins = m_window->windowHandle()->frameMargins();
        std::printf("frame %d/%d/%d/%d around %dx%d, body text %.1f px\n", margins.top(),
                    margins.bottom(), margins.left(), margins.right(), m_window->width(),
                    m_window->height(), body);
        // The whole screen, the frame and the panel's room below it included.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QString path =
            xoq_test::screenshotPath(QStringLiteral("window_wm_screen_%1").arg(screenName()));
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(screen.save(path)) << path.toStdString();
    }
    for (const Shown &s : kScreens) {
        show(s.activate);
        QApplication::processEvents();
        const QString shot = QStringLiteral("window_%1_%2").arg(s.name, screenName());
        EXPECT_FALSE(xoq_test::saveScreenshot(m_window, shot).isNull()) << s.name;
        const QRect frame = m_window->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << s.name << ": window " << frame.width() << "x" << frame.height() << "+" << frame.x()
            << "+" << frame.y() << " outside " << available.width() << "x" << available.height()
            << "+" << available.x() << "+" << available.y();
        const QStringList clipped = clippedTexts(m_window);
        EXPECT_TRUE(clipped.isEmpty())
            << s.name << ":\n  " << clipped.join(QStringLiteral("\n  ")).toStdString();
        // The statistics and the status lines too, not only the body text, and the chart's
        // scale beside them neither tiny nor twice their size.
        const QStringList small = smallTexts(m_window, kLegiblePixels);
        EXPECT_TRUE(small.isEmpty())
            << s.name << ":\n  " << small.join(QStringLiteral("\n  ")).toStdString();
        for (const double chartText : chartTextPixels(m_window)) {
            EXPECT_GE(chartText, kLegiblePixels) << s.name;
            EXPECT_LE(chartText, body * 1.5) << s.name << ": the chart's scale text";
        }
    }
}

} // namespace

namespace {

// With a news item on view, the banner along the bottom covers nothing of the screens above it
// (the dashboard's cards, the bug report's version line), and no text is cut for the room it
// takes.
TEST_F(WindowOnTheScreen, NewsBannerCoversNothing)
{
    m_window->show();
    m_window->showNews(QStringLiteral("New servers in three more countries"), QString());
    auto *banner = m_window->findChild<QWidget *>(QStringLiteral("newsFeedWidget"));
    ASSERT_NE(banner, nullptr);
    for (const Shown &s : kScreens) {
        show(s.activate);
        QApplication::processEvents();
        ASSERT_TRUE(banner->isVisible()) << s.name;
        const QRect bannerRect = banner->geometry();
        QStringList covered;
        for (QWidget *w : m_window->centralWidget()->findChildren<QWidget *>()) {
            const QRect part = visiblePart(w);
            if (!w->isVisible() || part.isEmpty()) {
                continue;
            }
            const QRect inWindow(w->mapTo(m_window, part.topLeft()), part.size());
            if (inWindow.intersects(bannerRect)) {
                covered << w->objectName();
            }
        }
        EXPECT_TRUE(covered.isEmpty())
            << s.name << ": " << covered.join(QStringLiteral(", ")).toStdString();
        const QStringList clipped = clippedTexts(m_window);
        EXPECT_TRUE(clipped.isEmpty())
            << s.name << ":\n  " << clipped.join(QStringLiteral("\n  ")).toStdString();
        const QString shot = QStringLiteral("window_news_%1_%2").arg(s.name, screenName());
        EXPECT_FALSE(xoq_test::saveScreenshot(m_window, shot).isNull()) << s.name;
    }
}

} // namespace

namespace {

// The password-recovery form is laid out like its neighbours in the login layout: no gap
// between one of its controls and the next is larger than the sign-in or sign-up forms have.
TEST_F(WindowOnTheScreen, RecoveryFormHasNoWiderGapsThanTheOtherLoginForms)
{
    m_window->show();
    show(&MainWindow::activateSignInScreen);
    const int signIn = tallestBlankBand(screen<LoginScreenLayout, SignInScreen>());
    show(&MainWindow::activateSignUpScreen);
    const int signUp = tallestBlankBand(screen<LoginScreenLayout, SignUpScreen>());
    show(&MainWindow::activatePasswordRecoveryScreen);
    const int recovery = tallestBlankBand(screen<LoginScreenLayout, PasswordRecoveryScreen>());
    EXPECT_LE(recovery, std::max(signIn, signUp))
        << "sign-in " << signIn << " px, sign-up " << signUp << " px";
}

} // namespace

namespace {

// Going from the login screens to the main layout the bar stays put: the same height on all.
TEST_F(WindowOnTheScreen, TopBarKeepsOneHeightOnEveryScreen)
{
    m_window->show();
    QStringList heights;
    QSet<int> distinct;
    for (const Shown &s : kScreens) {
        show(s.activate);
        QApplication::processEvents();
        const QWidget *bar = shownTopBar(m_window);
        if (!bar) {
            continue; // the start screen has none
        }
        heights.append(QStringLiteral("%1 %2 px").arg(s.name).arg(bar->height()));
        distinct.insert(bar->height());
    }
    EXPECT_GE(heights.size(), 7);
    EXPECT_EQ(distinct.size(), 1) << heights.join(QStringLiteral(", ")).toStdString();
}

} // namespace
