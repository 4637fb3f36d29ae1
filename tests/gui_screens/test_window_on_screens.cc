// The program's window on the screen it is started on: inside the part of the screen that the
// desktop leaves free, with no text cut off, on every screen of the program. CTest runs this on
// X servers of several sizes and densities (XOQ_SCREEN_NAME names the one in use, for the
// screenshots build/test/screenshots/window_<screen>_<name>_xcb.png); offscreen it runs once on
// Qt's own screen.
#include "app_style_sheet_handler.h"
#include "main_window.h"
#include "program_window_fixture.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>

namespace {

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

// The pixel size the sheet gives plain body text in this window.
int bodyTextPixels(QWidget *a_window)
{
    QLabel probe(QStringLiteral("body"), a_window);
    probe.ensurePolished();
    return probe.font().pixelSize();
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
    struct Shown {
        void (MainWindow::*activate)();
        const char *name;
    };
    const Shown screens[] = {
        {&MainWindow::activateStartScreen, "start"},
        {&MainWindow::activateSignInScreen, "sign_in"},
        {&MainWindow::activateSignUpScreen, "sign_up"},
        {&MainWindow::activatePasswordRecoveryScreen, "password_recovery"},
        {&MainWindow::activateMainScreen, "dashboard"},
        {&MainWindow::activateSettingsScreen, "settings"},
        {&MainWindow::activateBugReportScreen, "bug_report"},
        {&MainWindow::activateTermsOfUseScreen, "terms"},
    };
    // Body text is readable, unless the window could not be any larger on this screen.
    const int body = bodyTextPixels(m_window);
    const bool screenFilled = m_window->height() * 10 >= available.height() * 9 ||
                              m_window->width() * 10 >= available.width() * 9;
    EXPECT_TRUE(body >= 12 || screenFilled)
        << body << " px in " << m_window->width() << "x" << m_window->height();
    for (const Shown &s : screens) {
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
    }
}

} // namespace
