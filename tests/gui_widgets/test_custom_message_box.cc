// The in-window message box: which buttons it shows, what each way out of it reports and in
// which order, and the result it keeps.
#include "custom_message_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QSpacerItem>
#include <QTest>
#include <functional>

#include "../support/screenshot.h"
#include "app_style_sheet_handler.h"
#include "custom_line_height_label.h"

namespace {

// Clicks, closes, accepts and rejects an in-window message box, and checks the signals, log lines
// and stored result that each way leaves behind. The fixture puts the box in a main window, notes
// its signals in a member list and sends Qt's messages to this list, which is global because a Qt
// message handler is a plain function with no context argument. Both lists are emptied right
// before an action, so a case sees just its own traces. The remaining tests build boxes directly
// and look at button visibility, texts and placement.
QStringList g_log;

// Takes messages of every type and prints none. An unrelated Qt warning during an action would
// therefore show up as an extra entry and fail the log comparison.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

// Returns the first spacer of the button row, or null if the row has none. The form has to contain
// a widget named wgtButtons with a layout.
QSpacerItem *buttonSpacer(CustomMessageBox &box)
{
    QLayout *row = box.findChild<QWidget *>("wgtButtons")->layout();
    for (int i = 0; i < row->count(); ++i) {
        if (QSpacerItem *spacer = row->itemAt(i)->spacerItem()) {
            return spacer;
        }
    }
    return nullptr;
}

QPushButton *clickable(CustomMessageBox *box, const char *name)
{
    return box->findChild<QPushButton *>(name);
}

// A main window holding a box, recording the box's signals and log lines in order.
class MessageBox : public ::testing::Test {
  protected:
    // The order counts: signals are connected and the box is shown first, then the lists are
    // cleared and the handler installed last, so nothing from the setup reaches a test.
    void SetUp() override
    {
        m_window.resize(480, 360);
        m_window.setCentralWidget(new QWidget);
        // The central widget is the parent, so the box lives inside the window and is deleted with
        // it.
        m_box = new CustomMessageBox("Disconnect?", "Yes", "No", "The tunnel will close.",
                                     m_window.centralWidget());
        // The two popup signals can share one list because their pointers have the same type;
        // accepted and rejected are connected one by one below.
        for (auto [signal, name] : {std::pair{&CustomPopup::closed, "closed"},
                                    std::pair{&CustomPopup::opened, "opened"}}) {
            // The name is copied into the lambda, which runs long after the loop variable is gone.
            QObject::connect(m_box, signal, [this, text = QString(name)] { m_events << text; });
        }
        QObject::connect(m_box, &CustomMessageBox::accepted, [this] { m_events << "accepted"; });
        QObject::connect(m_box, &CustomMessageBox::rejected, [this] { m_events << "rejected"; });
        m_window.show();
        // A new box is a plain widget, so the dialog type is set here, before the first show.
        m_box->setWindowType(Qt::Dialog);
        m_box->show();
        m_events.clear();
        g_log.clear();
        m_previous = qInstallMessageHandler(collect);
    }
    // The handler applies to the whole process; left installed, it would swallow the messages of
    // later tests.
    void TearDown() override { qInstallMessageHandler(m_previous); }

    QMainWindow m_window;
    CustomMessageBox *m_box = nullptr;
    QStringList m_events;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(MessageBox, EveryWayOutReportsInOrder)
{
    // Closing always comes before the verdict in the events. The two buttons and close() log the
    // action they take, while direct calls of accept() and reject() log nothing. Closing counts as
    // a rejection.
    const struct {
        const char *what;
        std::function<void(CustomMessageBox *)> act;
        QStringList events;
        QStringList log;
        bool result;
    } cases[] = {
        {"default button",
         [](CustomMessageBox *box) {
             QTest::mouseClick(clickable(box, "btnDefault"), Qt::LeftButton);
         },
         {"closed", "accepted"},
         {"doDefaultAction"},
         true},
        {"escape button",
         [](CustomMessageBox *box) {
             QTest::mouseClick(clickable(box, "btnEscape"), Qt::LeftButton);
         },
         {"closed", "rejected"},
         {"doEscapeAction"},
         false},
        {"close",
         [](CustomMessageBox *box) { box->close(); },
         {"closed", "rejected"},
         {"doEscapeAction"},
         false},
        {"accept()",
         [](CustomMessageBox *box) { box->accept(); },
         {"closed", "accepted"},
         {},
         true},
        {"reject()",
         [](CustomMessageBox *box) { box->reject(); },
         {"closed", "rejected"},
         {},
         false},
    };
    for (const auto &c : cases) {
        // An accepted result survives a later rejection, so without this the escape row would
        // still read the true left by the default button's row.
        m_box->resetResult();
        m_box->show();
        // Cleared after the show, so that whatever showing reports stays out of the comparison.
        m_events.clear();
        g_log.clear();
        c.act(m_box);
        EXPECT_FALSE(m_box->isVisible()) << c.what;
        EXPECT_EQ(m_events, c.events) << c.what;
        EXPECT_EQ(g_log, c.log) << c.what;
        EXPECT_EQ(m_box->result(), c.result) << c.what;
    }
}

TEST_F(MessageBox, AcceptedStaysTrueUntilReset)
{
    m_box->accept();
    // The box is shown again so that the rejection closes a visible box, as in a second use of the
    // same one.
    m_box->show();
    m_box->reject();
    EXPECT_TRUE(m_box->result()) << "nothing but a reset clears it";
    m_box->resetResult();
    EXPECT_FALSE(m_box->result());
}

TEST_F(MessageBox, SitsCentredOverATransparentBackdrop)
{
    m_box->resize(200, 100);
    // Centred in the 480 by 360 window, which the central widget fills: (480 - 200) / 2 = 140 and
    // (360 - 100) / 2 = 130. The resize alone has to move the box.
    EXPECT_EQ(m_box->pos(), QPoint(140, 130));
    EXPECT_NE(m_box->screenOverlaying(), nullptr);
}

TEST(CustomMessageBox, ButtonsWithoutTextAreHidden)
{
    // The spacer exists to keep two buttons apart, so it expands only when both are shown. With
    // one button or none it shrinks to nothing and leaves the row to what remains.
    const struct {
        const char *defaultText;
        const char *escapeText;
        bool defaultShown;
        bool escapeShown;
        QSizePolicy::Policy spacer;
    } cases[] = {
        {"OK", "Cancel", true, true, QSizePolicy::Expanding},
        {"OK", "", true, false, QSizePolicy::Minimum},
        {"", "Cancel", false, true, QSizePolicy::Minimum},
        {"", "", false, false, QSizePolicy::Minimum},
    };
    for (const auto &c : cases) {
        CustomMessageBox box("Title", c.defaultText, c.escapeText, "Text");
        // The box is never shown, so isVisible() would be false for both buttons. isHidden() tells
        // whether the button itself was hidden.
        EXPECT_EQ(!box.findChild<QPushButton *>("btnDefault")->isHidden(), c.defaultShown)
            << c.defaultText << "/" << c.escapeText;
        EXPECT_EQ(!box.findChild<QPushButton *>("btnEscape")->isHidden(), c.escapeShown)
            << c.defaultText << "/" << c.escapeText;
        EXPECT_EQ(buttonSpacer(box)->sizePolicy().horizontalPolicy(), c.spacer);
        if (!c.defaultShown || !c.escapeShown) {
            EXPECT_EQ(buttonSpacer(box)->sizeHint(), QSize(0, 0)) << "the spacer collapsed";
        }
    }
    // Given a text later, a hidden button comes back and the spacer opens again.
    CustomMessageBox box("Title", "OK", "", "Text");
    box.setEscapeButtonText("Cancel");
    EXPECT_FALSE(box.findChild<QPushButton *>("btnEscape")->isHidden());
    EXPECT_EQ(box.findChild<QPushButton *>("btnEscape")->text(), "Cancel");
    EXPECT_EQ(buttonSpacer(box)->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // Works in the other direction too: a button that had a text disappears when the text is taken
    // away.
    box.setDefaultButtonText("");
    EXPECT_TRUE(box.findChild<QPushButton *>("btnDefault")->isHidden());
}

TEST(CustomMessageBox, FormAndTexts)
{
    CustomMessageBox box;
    // The form is a page inside the box, and the page, not the box, carries the object name
    // checked below.
    QWidget *page = box.currentWidget();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), "CustomMessageBox");
    EXPECT_EQ(box.windowType(), Qt::Widget) << "the owner chooses the type";
    EXPECT_EQ(box.findChild<QPushButton *>("btnDefault")->text(), "Yes");
    EXPECT_EQ(box.findChild<QPushButton *>("btnEscape")->text(), "No");
    auto *text = box.findChild<CustomLineHeightLabel *>("lblText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->wordWrap());
    box.setTitle("Server changed");
    EXPECT_EQ(box.findChild<QLabel *>("lblTitle")->text(), "Server changed");
    box.setText("Reconnect now?");
    EXPECT_FALSE(text->isHidden());
    // The label wraps its text in a paragraph with a line height, so the text is searched for and
    // not compared as a whole.
    EXPECT_TRUE(text->text().contains("Reconnect now?"));
    EXPECT_TRUE(text->text().contains("line-height:"));
    box.setText(QString());
    EXPECT_TRUE(text->isHidden());
}

// The box over a window, as a user sees it, with the program's sheet.
TEST(CustomMessageBox, ScreenshotOverAWindow)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    QMainWindow window;
    auto *central = new QLabel("The window's own content");
    central->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(central);
    window.resize(480, 320);
    auto *box =
        new CustomMessageBox("Change the server?", "Change", "Cancel",
                             "You are connected. Changing the server reconnects you.", central);
    box->setWindowType(Qt::Dialog);
    window.show();
    box->show(); // at the size it asks for, as a caller that sets none gets it
    // Lets the layouts settle; the positions read below are final only after that.
    QApplication::processEvents();
    EXPECT_FALSE(xoq_test::saveScreenshot(&window, "message_box").isNull());
    const QWidget *escape = clickable(box, "btnEscape");
    const QWidget *accept = clickable(box, "btnDefault");
    // Both buttons share a parent, so their coordinates compare directly. right() is the last
    // pixel inside the escape button, which stands on the left.
    EXPECT_GT(accept->x() - escape->geometry().right(), 20) << "the two buttons run together";
    // The box's geometry is relative to the central widget. It can be compared with the window's
    // rectangle because that widget starts at the window's top left corner and fills it.
    EXPECT_EQ(box->geometry().center(), window.rect().center()) << "a dialog stands centred";
    qApp->setStyleSheet(QString());
}

} // namespace
