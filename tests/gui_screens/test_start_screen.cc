// The start screen alone: the status line for every connection state, outside text shown as it
// stands, and the version line.
#include "start_screen.h"

#include "app_style_sheet_handler.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>

namespace {

// Drives a StartScreen directly through setState and setStatusText and reads the outcome back from
// one label, which status() finds by its object name. Both setters write to that label, so the
// later call decides what it shows. The tests that look at sizes, colours or pictures first
// install the application-wide style sheet. They keep the screen in an inner block, so that it is
// destroyed before the sheet is emptied again for the tests that follow.
QLabel *status(StartScreen &a_screen)
{
    return a_screen.findChild<QLabel *>("lblSystemStatus");
}

TEST(StartScreen, StatusLineForEachState)
{
    // Only ServersListLoading has a text of its own here; the other seven states share the
    // connecting line. ServiceNotInstalled is left out because its text comes from AppStateMachine
    // and is checked in the last test.
    const std::pair<ConnectionState, const char *> cases[] = {
        {ConnectionState::ServiceConnecting, "Connecting to service..."},
        {ConnectionState::ServersListLoading, "Loading servers list..."},
        {ConnectionState::Disconnected, "Connecting to service..."},
        {ConnectionState::Connecting, "Connecting to service..."},
        {ConnectionState::Connected, "Connecting to service..."},
        {ConnectionState::Reconnecting, "Connecting to service..."},
        {ConnectionState::Disconnecting, "Connecting to service..."},
        {ConnectionState::ServerChanging, "Connecting to service..."},
    };
    StartScreen screen;
    EXPECT_EQ(status(screen)->text(), "Connecting to service...");
    for (const auto &[state, text] : cases) {
        // Most rows expect the same string as the row before, so a setState that changed nothing
        // would pass unnoticed without this foreign text in between.
        screen.setStatusText("something else");
        screen.setState(state);
        EXPECT_EQ(status(screen)->text(), text) << int(state);
    }
}

TEST(StartScreen, NetworkMessagesAreShownAsPlainText)
{
    StartScreen screen;
    const QString message = "<img src=\"file:///etc/hostname\"><b>No network</b>";
    screen.setStatusText(message);
    EXPECT_EQ(status(screen)->text(), message);
    // text() returns the source string whether or not its tags are rendered, so this is the check
    // that proves the markup stays inert: a label on automatic format would take the message for
    // rich text.
    EXPECT_EQ(status(screen)->textFormat(), Qt::PlainText);
    screen.setState(ConnectionState::ServersListLoading);
    EXPECT_EQ(status(screen)->text(), "Loading servers list...");
}

TEST(StartScreen, ALongNetworkMessageIsShownWholeScreenshot)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    {
        const int width = 379; // the form's own
        StartScreen screen;
        screen.resize(width, 370);
        screen.show();
        const QString message = "The servers list could not be loaded: the network is "
                                "unreachable. Check the cable or the wireless connection.";
        screen.setStatusText(message);
        QApplication::processEvents();
        QLabel *label = status(screen);
        // A precondition for the rest: if the message fitted on one line of 379 pixels, the checks
        // on wrapping below would prove nothing.
        ASSERT_GT(QFontMetrics(label->font()).horizontalAdvance(message), width)
            << "fits on one line";
        // The label needs no more width than the form has, and gets the height of its lines.
        EXPECT_LE(label->minimumSizeHint().width(), width);
        EXPECT_EQ(screen.width(), width);
        // heightForWidth gives the height the wrapped lines need at the label's present width; a
        // lower label would cut off the last of them.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        xoq_test::saveScreenshot(&screen, "start_long_network_message");
    }
    qApp->setStyleSheet(QString());
}

TEST(StartScreen, VersionLineAndScreenshots)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    {
        StartScreen screen;
        EXPECT_EQ(screen.screenName(), "Start");
        EXPECT_EQ(screen.objectName(), QString());
        // findChild searches descendants only, so this name belongs to a widget inside the screen,
        // while the screen's own object name is empty.
        ASSERT_NE(screen.findChild<QWidget *>("StartScreen"), nullptr);
        const QString version = screen.findChild<QLabel *>("lblVersion")->text();
        // The version number is fixed in the pattern and must be edited with each new version; the
        // date may be any digits in that shape.
        EXPECT_TRUE(
            QRegularExpression("^Version 6\\.2-0 \\d{4}-\\d{2}-\\d{2}$").match(version).hasMatch())
            << version.toStdString();
        screen.resize(379, 370);
        xoq_test::saveScreenshot(&screen, "start_connecting");
        // The whole sheet was read: one broken block would have dropped every rule.
        EXPECT_EQ(status(screen)->palette().color(QPalette::WindowText), QColor("#6F33E8"));
        screen.setState(ConnectionState::ServersListLoading);
        xoq_test::saveScreenshot(&screen, "start_loading");
        // No service after the wait: what to do, on lines of the form's width.
        screen.setState(ConnectionState::ServiceNotInstalled);
        // The expected text is taken from AppStateMachine, so its wording can change there without
        // touching this test.
        EXPECT_EQ(status(screen)->text(),
                  AppStateMachine::serviceLinkText(ConnectionState::ServiceNotInstalled));
        xoq_test::saveScreenshot(&screen, "start_service_not_installed");
        screen.setStatusText("The network is unreachable. Check your connection.");
        EXPECT_FALSE(xoq_test::saveScreenshot(&screen, "start_network_message").isNull());
    }
    qApp->setStyleSheet(QString());
}

} // namespace
