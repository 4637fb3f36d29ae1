// The sign-in screen alone, with a servers list of its own: the status line, the button and the
// fields in each connection state, errors shown as text until the user acts, and the requests it
// reports.
#include "sign_in_screen.h"

#include "active_window.h"
#include "app_style_sheet_handler.h"
#include "combo_box.h"
#include "combo_box_popup.h"
#include "screenshot.h"
#include "service_link_words.h"
#include "xoq_cmd_connect.h"
#include "xoq_servers_data.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Plays both sides of the sign-in screen: the owner, who feeds it connection states, errors and a
// stored account through setters, and the user, who types, clicks and presses Return. Widgets are
// found by object name, and results are read from their text, enabled state and "wrong" property,
// while QSignalSpy counts what the screen emits. Nothing answers those signals here, so a state
// changes only when a test calls setState(). Tests whose rows need a clean screen call SetUp()
// again, and must fetch widgets and create spies after that call.
class SignInScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The order matters: the rows are 0 "Auto", 1 "NL.Amsterdam" and 2 "DE.Frankfurt", and the
        // server choice test relies on row numbers. The list belongs to the fixture, so a repeated
        // SetUp() passes the same entries to it again.
        m_servers.addServer(XoqServerLocation(), "Auto", "198.18.0.1", 8443);
        m_servers.addServer(XoqServerLocation(), "NL.Amsterdam", "198.18.0.2", 8443);
        m_servers.addServer(XoqServerLocation(), "DE.Frankfurt", "198.18.0.3", 8443);
        // Assigning a new screen destroys the previous one, so widget pointers taken before a
        // repeated SetUp() must not be used after it.
        m_screen = std::make_unique<SignInScreen>();
        m_screen->setServersModel(&m_servers);
        m_screen->resize(400, 463);
    }

    // Searches the whole widget tree by object name. A miss is recorded as a failure but null is
    // still returned, so renaming a widget in the form means renaming it here too.
    template <typename T = QWidget> T *child(const char *a_name)
    {
        T *found = m_screen->findChild<T *>(a_name);
        EXPECT_NE(found, nullptr) << a_name;
        return found;
    }
    QLabel *status() { return child<QLabel>("lblStatusMessage"); }
    QPushButton *connectButton() { return child<QPushButton>("btnConnect"); }
    // A property that was never set reads as an invalid QVariant, which toBool() turns into false,
    // so a widget that was never marked counts as not wrong.
    bool wrong(const char *a_name) { return child(a_name)->property("wrong").toBool(); }
    // Real key events are needed, because QLineEdit emits textEdited for typing but not for
    // setText(). The keys add to what the fields already hold, and disabled fields ignore them, so
    // call this while the inputs are open.
    void typeAccount(const QString &a_email, const QString &a_password)
    {
        QTest::keyClicks(child<QLineEdit>("edtEmail"), a_email);
        QTest::keyClicks(child<QLineEdit>("edtPassword"), a_password);
    }

    // Declared before m_screen because members are destroyed in reverse order: the screen, which
    // was given a pointer to this list, goes first.
    XoqServersData m_servers;
    std::unique_ptr<SignInScreen> m_screen;
};

TEST_F(SignInScreenTest, EachConnectionState)
{
    // A null button means that it must be disabled; its caption is then not checked at all.
    struct Case {
        ConnectionState state;
        const char *text;
        const char *button; // its text when it can be pressed
        bool canEdit;
    };
    // These strings must outlive the table: the rows keep only const char pointers, and c_str() of
    // a temporary would dangle before the loop reads it.
    const std::string lost = xoq_test::serviceLostWords().toStdString();
    const std::string notRunning = xoq_test::serviceNotRunningWords().toStdString();
    const std::string notInstalled = xoq_test::serviceNotInstalledWords().toStdString();
    // The inputs are locked from Connecting through Disconnecting and ServerChanging, but open in
    // Connected. The button can be pressed in just three rows: "Connect" in Disconnected, "Cancel"
    // in Connecting and Reconnecting.
    const Case cases[] = {
        {ConnectionState::ServiceConnecting, "Connecting to service...", nullptr, true},
        {ConnectionState::ServersListLoading, "Loading servers list...", nullptr, true},
        {ConnectionState::Disconnected, "Choose a server and connect", "Connect", true},
        // A connection that hangs can be called off.
        {ConnectionState::Connecting, "Connecting...", "Cancel", false},
        {ConnectionState::Connected, "Connected", nullptr, true},
        // A connection the service resumes on its own can be called off here too.
        {ConnectionState::Reconnecting, "Reconnecting...", "Cancel", false},
        {ConnectionState::Disconnecting, "Disconnecting...", nullptr, false},
        {ConnectionState::ServerChanging, "Changing server...", nullptr, false},
        {ConnectionState::ServiceLost, lost.c_str(), nullptr, true},
        {ConnectionState::ServiceNotRunning, notRunning.c_str(), nullptr, true},
        {ConnectionState::ServiceNotInstalled, notInstalled.c_str(), nullptr, true},
    };
    // One screen walks through all the rows, so each row also proves that nothing is left over
    // from the one before. For example, ServiceLost must reopen the inputs that ServerChanging
    // locked.
    for (const Case &c : cases) {
        m_screen->setState(c.state);
        EXPECT_EQ(status()->text(), c.text) << int(c.state);
        EXPECT_FALSE(wrong("lblStatusMessage")) << int(c.state);
        EXPECT_EQ(connectButton()->isEnabled(), c.button != nullptr) << int(c.state);
        if (c.button) {
            EXPECT_EQ(connectButton()->text(), c.button) << int(c.state);
        }
        for (const char *input : {"edtEmail", "edtPassword", "cbbServer"}) {
            EXPECT_EQ(child(input)->isEnabled(), c.canEdit) << int(c.state) << " " << input;
        }
    }
}

// The button of a pending connection cancels it; Return there starts nothing.
TEST_F(SignInScreenTest, CancelWhileConnecting)
{
    QSignalSpy requests(m_screen.get(), &SignInScreen::connectionRequested);
    QSignalSpy cancels(m_screen.get(), &SignInScreen::cancelRequested);
    // The account goes in before Connecting, since that state disables the fields.
    typeAccount("someone@example.com", "secret");
    m_screen->setState(ConnectionState::Connecting);
    m_screen->show();
    // Return must not act as Cancel either, which is why both spies are checked before the button
    // is clicked.
    QTest::keyClick(child<QLineEdit>("edtPassword"), Qt::Key_Return);
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(cancels.count(), 0);
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_EQ(cancels.count(), 1);
    EXPECT_EQ(requests.count(), 0);
    // The same button changes its meaning with the state: after this call a click raises the
    // requests from 0 to 1 and leaves the cancels at 1.
    m_screen->setState(ConnectionState::Disconnected);
    EXPECT_EQ(connectButton()->text(), "Connect");
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(cancels.count(), 1);
}

TEST_F(SignInScreenTest, ErrorStaysUntilTheUserActsOrANewStepBegins)
{
    // With its default AutoText format a QLabel would render this as rich text. text() returns the
    // raw string in either case, so only the textFormat() check below tells the two apart.
    const QString error = "<img src=\"file:///etc/hostname\">Wrong login or password";
    m_screen->setState(ConnectionState::Connecting);
    m_screen->setErrorMessage(error);
    EXPECT_EQ(status()->text(), error);
    EXPECT_EQ(status()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(wrong("lblStatusMessage"));

    // The failed attempt ends in "disconnected": the reason stays on view.
    m_screen->setState(ConnectionState::Disconnected);
    EXPECT_EQ(status()->text(), error);
    m_screen->setErrorMessage(QString()); // nothing to say replaces nothing
    EXPECT_EQ(status()->text(), error);

    // A single key in a field is enough: the line falls back to the text of the current state,
    // Disconnected, and loses its mark.
    QTest::keyClicks(child<QLineEdit>("edtPassword"), "x");
    EXPECT_EQ(status()->text(), "Choose a server and connect");
    EXPECT_FALSE(wrong("lblStatusMessage"));

    // This error arrives while already disconnected. Unlike the move to Disconnected above, a move
    // to Connecting starts a new attempt and so replaces the error.
    m_screen->setErrorMessage("Network error");
    m_screen->setState(ConnectionState::Connecting);
    EXPECT_EQ(status()->text(), "Connecting...");
    EXPECT_FALSE(wrong("lblStatusMessage"));
}

TEST_F(SignInScreenTest, ConnectNeedsAnAccount)
{
    QSignalSpy requests(m_screen.get(), &SignInScreen::connectionRequested);
    m_screen->setState(ConnectionState::Disconnected);
    // The button is enabled in Disconnected even with empty fields, so the click gets through; the
    // missing account is caught by the screen, which marks both fields and emits nothing.
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(status()->text(), "Enter your email and password");
    EXPECT_TRUE(wrong("edtEmail"));
    EXPECT_TRUE(wrong("edtPassword"));

    typeAccount("someone@example.com", "secret");
    EXPECT_FALSE(wrong("edtEmail"));
    // No setState() comes between the clicks, so the screen still counts as disconnected and
    // reports both of them.
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    EXPECT_EQ(requests.count(), 2); // the state machine decides what a second press does
}

TEST_F(SignInScreenTest, ReturnInAFieldConnectsWhenConnectWould)
{
    struct Case {
        const char *field; // where the focus is when Return is pressed
        ConnectionState state;
        const char *email;
        const char *password;
        int requests;
        const char *status;
    };
    // An email of blanks counts as missing, just like an empty password. The last two rows have a
    // complete account, so there the state alone stops the request. After a successful Return the
    // status line stays as it was, because only setState() moves it on.
    const Case cases[] = {
        {"edtEmail", ConnectionState::Disconnected, "someone@example.com", "secret", 1,
         "Choose a server and connect"},
        {"edtPassword", ConnectionState::Disconnected, "someone@example.com", "secret", 1,
         "Choose a server and connect"},
        {"edtPassword", ConnectionState::Disconnected, "   ", "secret", 0,
         "Enter your email and password"},
        {"edtEmail", ConnectionState::Disconnected, "someone@example.com", "", 0,
         "Enter your email and password"},
        // No connection can start yet: Return is as dead as the button.
        {"edtPassword", ConnectionState::ServiceConnecting, "someone@example.com", "secret", 0,
         "Connecting to service..."},
        {"edtEmail", ConnectionState::Connected, "someone@example.com", "secret", 0, "Connected"},
    };
    for (const Case &c : cases) {
        // A fresh screen for each row keeps the text and marks of one case out of the next.
        SetUp();
        m_screen->show();
        QApplication::setActiveWindow(m_screen.get());
        // Focus and shortcuts work only in the active window, so the test stops here if activation
        // fails instead of reporting misleading counts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
        m_screen->setState(c.state);
        m_screen->setLogin(c.email);
        m_screen->setPassword(c.password);
        // The spy is bound to this row's screen, so it has to be created after SetUp().
        QSignalSpy requests(m_screen.get(), &SignInScreen::connectionRequested);
        auto *field = child<QLineEdit>(c.field);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(requests.count(), c.requests) << c.field << " " << int(c.state);
        EXPECT_EQ(status()->text(), c.status) << c.field << " " << int(c.state);
    }
}

// A refused attempt, started from the keyboard: the locked inputs hand their focus on, and it
// comes back to the field the refusal names, its text selected so that typing replaces it, the
// field marked; any other failure leads back to where the user typed.
TEST_F(SignInScreenTest, FocusComesBackToTheFieldAtFault)
{
    struct Case {
        const char *startIn; // where the user presses Return
        QString error;
        const char *focus; // where the focus ends
        bool selectedAndMarked;
    };
    // The exact error text decides the outcome. In the second and third rows the focus must end in
    // a field other than the one where Return was pressed, so simply restoring the old focus would
    // fail them.
    const Case cases[] = {
        {"edtPassword", XoqGuiCommands::XoqCmdConnect::passwordRefusedText(), "edtPassword", true},
        {"edtEmail", XoqGuiCommands::XoqCmdConnect::passwordRefusedText(), "edtPassword", true},
        {"edtPassword", XoqGuiCommands::XoqCmdConnect::loginUnknownText(), "edtEmail", true},
        // The service's own words are shown as they are, naming no field.
        {"edtEmail", "Incorrect password", "edtEmail", false},
        {"edtPassword", "Server not available. Please, try others or the same later", "edtPassword",
         false},
        {"edtEmail", "Network error", "edtEmail", false},
    };
    for (const Case &c : cases) {
        SetUp();
        ASSERT_TRUE(xoq_test::showActive(m_screen.get()));
        m_screen->setState(ConnectionState::Disconnected);
        typeAccount("someone@example.com", "secret");
        auto *start = child<QLineEdit>(c.startIn);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Return);
        // The order is that of a real attempt: Connecting locks the inputs and pushes the focus
        // out, the error arrives while they are locked, and Disconnected opens them. A disabled
        // widget cannot hold the focus, so it can return only at the last step.
        m_screen->setState(ConnectionState::Connecting);
        m_screen->setErrorMessage(c.error);
        m_screen->setState(ConnectionState::Disconnected);

        auto *field = child<QLineEdit>(c.focus);
        QWidget *focus = QApplication::focusWidget();
        // There may be no focus widget at all, hence "(none)". The assertion ends the test early
        // because the typing below needs a widget to receive the keys.
        ASSERT_EQ(focus ? focus->objectName() : QString("(none)"), c.focus)
            << c.error.toStdString();
        // The selection must cover the whole text. hasSelectedText() is asked first because in an
        // empty field the selected and the full text would be equal with nothing selected.
        EXPECT_EQ(field->hasSelectedText() && field->selectedText() == field->text(),
                  c.selectedAndMarked)
            << c.error.toStdString();
        EXPECT_EQ(wrong(c.focus), c.selectedAndMarked) << c.error.toStdString();
        EXPECT_EQ(status()->text(), c.error);
        // The keys go to whichever widget has the focus, as a user's would. With "secret" fully
        // selected the result is "fixed"; without the selection the old text would survive beside
        // it.
        if (c.selectedAndMarked) {
            // Typing goes into the field and replaces what was refused; the mark goes with it.
            QTest::keyClicks(QApplication::focusWidget(), "fixed");
            EXPECT_EQ(field->text(), "fixed") << c.error.toStdString();
            EXPECT_FALSE(wrong(c.focus)) << c.error.toStdString();
        }
    }
}

// The refusal may also come once the inputs are open again.
TEST_F(SignInScreenTest, LateRefusalTakesTheFocusToTheField)
{
    ASSERT_TRUE(xoq_test::showActive(m_screen.get()));
    m_screen->setState(ConnectionState::Disconnected);
    typeAccount("someone@example.com", "secret");
    QTest::keyClick(child<QLineEdit>("edtPassword"), Qt::Key_Return);
    m_screen->setState(ConnectionState::Connecting);
    // The attempt ends without a reason, so the fields are open and unmarked when the refusal
    // arrives.
    m_screen->setState(ConnectionState::Disconnected);
    // Tab moves the focus on first, so that finding it in the password field afterwards is the
    // work of the error message.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    m_screen->setErrorMessage(XoqGuiCommands::XoqCmdConnect::passwordRefusedText());
    EXPECT_EQ(QApplication::focusWidget(), child("edtPassword"));
    EXPECT_EQ(child<QLineEdit>("edtPassword")->selectedText(), "secret");
    EXPECT_TRUE(wrong("edtPassword"));
}

TEST_F(SignInScreenTest, TypedAccountIsReportedAndStoredOneIsShown)
{
    QSignalSpy logins(m_screen.get(), &SignInScreen::loginEdited);
    QSignalSpy passwords(m_screen.get(), &SignInScreen::passwordEdited);
    m_screen->setLogin("stored@example.com");
    m_screen->setPassword("stored");
    EXPECT_EQ(child<QLineEdit>("edtEmail")->text(), "stored@example.com");
    EXPECT_EQ(child<QLineEdit>("edtPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(logins.count(), 0); // showing the stored account is no edit
    QTest::keyClicks(child<QLineEdit>("edtPassword"), "1");
    // Exactly one report for one key also proves that setPassword() above reported nothing. The
    // signal carries the whole text of the field, "stored" plus "1", not just the typed character.
    ASSERT_EQ(passwords.count(), 1);
    EXPECT_EQ(passwords.at(0).at(0).toString(), "stored1");
}

TEST_F(SignInScreenTest, ServerChoiceReportsTheRowAndShowsTheCurrentName)
{
    QSignalSpy changes(m_screen.get(), &SignInScreen::serverChanged);
    auto *combo = child<QComboBox>("cbbServer");
    m_screen->setCurrentServerName("DE.Frankfurt");
    EXPECT_EQ(combo->currentText(), "DE.Frankfurt");
    EXPECT_EQ(changes.count(), 0); // only the user's choice is reported
    // QComboBox emits activated for a user's choice and not for a change made in code, so emitting
    // it by hand stands for picking row 1.
    emit combo->activated(1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
}

TEST_F(SignInScreenTest, ServerNamesFromTheNetworkAreShownAsText)
{
    const QString name = "<img src=\"file:///etc/hostname\"><b>NL</b>";
    // Added after the screen received the list, so the box must also offer servers that arrive
    // later.
    m_servers.addServer(XoqServerLocation(), name, "198.18.0.4", 8443);
    m_screen->setCurrentServerName(name);
    auto *combo = child<ComboBox>("cbbServer");
    ASSERT_EQ(combo->currentText(), name);
    // Every label that shows the name: the box's caption and the list's row.
    QList<QLabel *> shown;
    // Both pointers are cast to QWidget because a braced list needs a single element type.
    for (QWidget *holder :
         {static_cast<QWidget *>(combo), static_cast<QWidget *>(combo->popup())}) {
        for (QLabel *label : holder->findChildren<QLabel *>()) {
            if (label->text() == name) {
                shown << label;
            }
        }
    }
    // The exact count keeps the loop below from passing with no labels to check. Labels are
    // matched by text(), which returns the raw markup whatever the format.
    ASSERT_EQ(shown.size(), 2);
    for (QLabel *label : shown) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
}

TEST_F(SignInScreenTest, LinksToSignUpAndPasswordRecovery)
{
    const std::pair<const char *, void (SignInScreen::*)()> links[] = {
        {"lblSignUp", &SignInScreen::goToSignUp},
        {"lblForgotPassword", &SignInScreen::goToPasswordRecovery},
    };
    // Each link gets its own spy, so every count starts at zero.
    for (const auto &[name, signal] : links) {
        QSignalSpy spy(m_screen.get(), signal);
        QTest::mouseClick(child(name), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1) << name;
    }
}

TEST_F(SignInScreenTest, ScreenshotsOfEachState)
{
    // The style sheet applies to the whole application, so it is removed at the end; otherwise
    // later tests would run with it.
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    SetUp();
    // Taken before any setState(), so this picture shows the state in which a new screen starts.
    xoq_test::saveScreenshot(m_screen.get(), "sign_in_service_connecting");
    m_screen->setState(ConnectionState::Disconnected);
    m_screen->setCurrentServerName("NL.Amsterdam");
    xoq_test::saveScreenshot(m_screen.get(), "sign_in_empty");
    // Clicking with empty fields brings up the marks and the message for the next picture.
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    xoq_test::saveScreenshot(m_screen.get(), "sign_in_no_account");
    typeAccount("someone@example.com", "secret");
    m_screen->setState(ConnectionState::Connecting);
    xoq_test::saveScreenshot(m_screen.get(), "sign_in_connecting");
    m_screen->setState(ConnectionState::ServiceNotRunning);
    xoq_test::saveScreenshot(m_screen.get(), "sign_in_service_not_running");
    // The error is set before the move to Disconnected, which keeps it on view.
    m_screen->setErrorMessage("Wrong login or password. Check them and try again.");
    m_screen->setState(ConnectionState::Disconnected);
    // EXPECT rather than ASSERT, so that the style sheet is reset even when the picture fails.
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "sign_in_error").isNull());
    qApp->setStyleSheet(QString());
}

} // namespace
