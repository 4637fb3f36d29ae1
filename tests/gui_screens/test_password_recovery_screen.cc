// The password-reset form against a stand-in for the site, over TLS on loopback with a test CA:
// the request as the site reads it, each answer the site gives (with its HTTP status), and the
// failures a user must see: no answer in time, an answer too large, a dropped connection and a
// certificate nobody vouches for.
#include "password_recovery_screen.h"

#include "app_style_sheet_handler.h"
#include "hang_bound.h"
#include "screenshot.h"
#include "test_tls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Drives the password-reset screen with simulated typing and clicks against a child process that
// plays the site, and checks both what the user sees and what the site received. ResetSite talks
// to the child in lines: a mode command goes to its input, and the port, mode echoes and requests
// seen come back on its output. One test CA and one site serve the whole suite, while SetUp()
// builds a new screen on short limits. A test picks the mode before it sends, since the mode
// decides the answer. TearDown() restores the process-wide TLS configuration and screen settings,
// so trust given in one test does not reach the next.
const QString kPath = QStringLiteral("/wp-json/xoqvpn/v1/reset/password/");
const int kWaitMs = hangBoundMs();

// The stand-in site as a child process; see its file for the modes.
class ResetSite {
  public:
    // Starts the child and takes its first output line as the port. toUShort() gives 0 for an
    // empty or non-numeric line, so a child that dies early or prints something else makes this
    // return false.
    bool start(const TestCertificateAuthority &a_ca)
    {
        // From the source root: __FILE__ may be relative to wherever the compiler ran.
        const QString script =
            QStringLiteral(XOQ_SOURCE_DIR) +
            QStringLiteral("/tests/gui_screens/fixtures/password_recovery/reset_site.py");
        m_process.start(QStringLiteral(XOQ_PYTHON),
                        {script, a_ca.certificateFile(), a_ca.keyFile()});
        if (!m_process.waitForStarted(hangBoundMs())) {
            return false;
        }
        m_port = nextReport().toUShort();
        return m_port != 0;
    }
    // Closing the write channel gives the child end-of-file on its input, which is its cue to
    // finish; it is killed only if it has not ended within the bound.
    ~ResetSite()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(hangBoundMs())) {
            m_process.kill();
            m_process.waitForFinished(hangBoundMs());
        }
    }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1%2").arg(m_port).arg(kPath); }
    // Returns once the child has echoed the command, so a request sent afterwards meets the new
    // mode. Reports still unread from earlier requests are dropped on the way.
    bool setMode(const QString &a_mode)
    {
        m_process.write(("mode " + a_mode + "\n").toUtf8());
        return waitForLine("mode " + a_mode);
    }
    // The next report line (a request seen), or empty when none comes in time.
    QString nextReport(int a_timeoutMs = kWaitMs)
    {
        // qWaitFor() keeps the event loop turning, which lets QProcess collect output and lets the
        // screen's own request make progress during the wait.
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, a_timeoutMs)) {
            return QString();
        }
        // trimmed() removes the line end, so callers compare bare text. A blank line would look
        // the same as a timeout.
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    // Skips what earlier requests left behind until the line comes.
    bool waitForLine(const QString &a_line)
    {
        // The time limit applies to each line, not to the whole search: every report that arrives
        // starts a new wait, and the first silence ends the loop.
        for (QString line = nextReport(); !line.isEmpty(); line = nextReport()) {
            if (line == a_line) {
                return true;
            }
        }
        // Adds the child's state and error output to a non-fatal failure; callers wrap the false
        // result in ASSERT_TRUE to stop the test.
        ADD_FAILURE() << "the site never said " << a_line.toStdString() << "; state "
                      << m_process.state()
                      << ", errors: " << m_process.readAllStandardError().toStdString();
        return false;
    }

  private:
    QProcess m_process;
    quint16 m_port = 0;
};

class PasswordRecoveryTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        s_ca = new TestCertificateAuthority;
        QString error;
        ASSERT_TRUE(s_ca->make({"127.0.0.1"}, &error)) << error.toStdString();
        s_site = new ResetSite;
        ASSERT_TRUE(s_site->start(*s_ca));
    }
    static void TearDownTestSuite()
    {
        // The site goes first, while the CA object whose files it was started with still exists.
        delete s_site;
        delete s_ca;
    }
    // Runs before each test and is also called by hand inside tests that need another fresh
    // screen, so it must stay repeatable.
    void SetUp() override
    {
        // The default TLS configuration is saved only on the first call. A later call may follow
        // trust(), and saving again would make TearDown() restore a configuration that already
        // trusts the test CA.
        if (!m_sslSaved) {
            m_ssl = QSslConfiguration::defaultConfiguration();
            m_sslSaved = true;
        }
        PasswordRecoveryScreen::Settings settings;
        settings.resetUrl = s_site->url();
        // One second without an answer is enough for the silent mode to fail quickly, and 4096
        // bytes is a limit the oversized answer is meant to pass.
        settings.transferTimeoutMs = 1000;
        settings.maxAnswerBytes = 4096;
        PasswordRecoveryScreen::setSettings(settings);
        m_screen = std::make_unique<PasswordRecoveryScreen>();
        m_screen->resize(472, 379);
    }
    void TearDown() override
    {
        // The screen is destroyed before the settings and the TLS defaults it works with are put
        // back.
        m_screen.reset();
        PasswordRecoveryScreen::setSettings(PasswordRecoveryScreen::Settings());
        // Each test decides for itself whether the test CA is trusted.
        QSslConfiguration::setDefaultConfiguration(m_ssl);
    }

    // Looks the widget up by object name and type, so a widget of another class under the same
    // name counts as missing and is reported by name.
    template <typename T = QWidget> T *child(const char *a_name)
    {
        T *found = m_screen->findChild<T *>(a_name);
        EXPECT_NE(found, nullptr) << a_name;
        return found;
    }
    QLineEdit *email() { return child<QLineEdit>("edtEmail"); }
    QPushButton *button() { return child<QPushButton>("btnSendMail"); }
    QString error() { return child<QLabel>("lblEmailError")->text(); }
    QString caption() { return child<QLabel>("lblCaption")->text(); }

    // Types the address, sends it and waits for the answer to be handled.
    void send(const QString &a_email)
    {
        // keyClicks() types into whatever text is there, so the field is emptied first; otherwise
        // a second send() would join two addresses.
        email()->clear();
        QTest::keyClicks(email(), a_email);
        QTest::mouseClick(button(), Qt::LeftButton);
        waitForAnswer();
    }
    void waitForAnswer()
    {
        // The button reads "Connecting..." for as long as a request is running, and the text is
        // already set when the click returns. An address refused on the spot never sets it, so the
        // wait then ends at once.
        EXPECT_TRUE(waitUntil([this] { return button()->text() != "Connecting..."; }));
    }

    static TestCertificateAuthority *s_ca;
    static ResetSite *s_site;
    std::unique_ptr<PasswordRecoveryScreen> m_screen;
    QSslConfiguration m_ssl;
    bool m_sslSaved = false;
};

TestCertificateAuthority *PasswordRecoveryTest::s_ca = nullptr;
ResetSite *PasswordRecoveryTest::s_site = nullptr;

// Feeds bodies straight to the static parser, with no site or screen. A code of zero, as the
// number 0 or the string "0", means sent; otherwise the exact message decides, and anything else
// is Unknown. The result must be an object inside a top-level object, so a bare code, an array or
// HTML all fall through to Unknown.
TEST(PasswordResetAnswer, ReadsTheResultObject)
{
    using Answer = PasswordRecoveryScreen::Answer;
    const char *noAccount = "Error: There is no account with that email address";
    const char *notSent = "Error: Email could not be sent. Your site may not be configured "
                          "correctly to send e-mail or the text of the e-mail is empty";
    // The bodies with a message are glued from raw literals around the text. JSON has one number
    // type, so 0.0 equals 0, while "00" is a different string from "0".
    const std::pair<QByteArray, Answer> cases[] = {
        {R"({"result":{"code":0,"message":"sent"}})", Answer::Sent},
        {R"({"result":{"code":"0"}})", Answer::Sent},
        {R"({"result":{"code":0.0}})", Answer::Sent},
        {R"({"result":{"code":"00"}})", Answer::Unknown},
        {R"({"result":{"code":1}})", Answer::Unknown},
        {R"({"result":{"code":"1","message":")" + QByteArray(noAccount) + R"("}})",
         Answer::NoAccount},
        {R"({"result":{"message":")" + QByteArray(notSent) + R"("}})", Answer::NotSent},
        // Exact texts only: another case or a final period is some other answer.
        {R"({"result":{"message":"error: there is no account with that email address"}})",
         Answer::Unknown},
        {R"({"result":{"message":")" + QByteArray(noAccount) + R"(."}})", Answer::Unknown},
        {R"({"code":0,"message":"sent"})", Answer::Unknown},
        {R"({"result":"0"})", Answer::Unknown},
        {R"({"result":[0]})", Answer::Unknown},
        {R"([{"result":{"code":0}}])", Answer::Unknown},
        {"<html>0</html>", Answer::Unknown},
        {"", Answer::Unknown},
    };
    for (const auto &[body, answer] : cases) {
        EXPECT_EQ(PasswordRecoveryScreen::parseAnswer(body), answer) << body.toStdString();
    }
}

TEST_F(PasswordRecoveryTest, AnswersOfTheSite)
{
    ASSERT_NO_FATAL_FAILURE(s_ca->trust());
    const QString couldNotReach = "Could not reach the server. Please try again.";
    const QString unknown = "Something went wrong. Please try again later.";
    struct Case {
        const char *mode;
        bool sent;
        QString error; // under the heading, when not sent
        bool marksField;
    };
    // The message outranks the status: no_account_200 and no_account_404 must look alike. A
    // success body does not outrank a failure status, so sent_with_500 is not shown as sent. An
    // oversized answer counts as an unknown one, while a dropped or silent connection counts as
    // unreachable. The field is marked only for the no-account and not-sent answers.
    const Case cases[] = {
        {"sent_number", true, "", false},
        {"sent_text", true, "", false},
        {"no_account_200", false, "There is no account with that email address.", true},
        {"no_account_404", false, "There is no account with that email address.", true},
        {"not_sent_500", false, "Email could not be sent.", true},
        {"sent_with_500", false, unknown, false},
        {"other_message", false, unknown, false},
        {"no_result", false, unknown, false},
        {"not_json", false, unknown, false},
        {"huge", false, unknown, false},
        {"close", false, couldNotReach, false},
        {"silent", false, couldNotReach, false},
    };
    for (const Case &c : cases) {
        // Replaces the screen for every row, because a successful send leaves the field hidden and
        // the button reading "Back", which the next row could not type into.
        SetUp();
        ASSERT_TRUE(s_site->setMode(c.mode));
        send("a+b%41@example.com");
        // The site received the address as typed: "+" and "%" survive the form encoding.
        EXPECT_EQ(s_site->nextReport().toStdString(), "got a+b%41@example.com") << c.mode;
        EXPECT_TRUE(button()->isEnabled()) << c.mode;
        EXPECT_EQ(button()->text(), c.sent ? "Back" : "Send email") << c.mode;
        EXPECT_EQ(caption(), c.sent ? "Check email" : "Forgot password?") << c.mode;
        // The screen is never shown in this test, so isVisible() would be false throughout;
        // isVisibleTo() tells whether the field would appear if the screen did.
        EXPECT_EQ(email()->isVisibleTo(m_screen.get()), !c.sent) << c.mode;
        EXPECT_EQ(error().toStdString(), c.error.toStdString()) << c.mode;
        // A property that was never set reads as an invalid QVariant, for which toBool() gives
        // false, so unmarked rows need no explicit value.
        EXPECT_EQ(email()->property("wrong").toBool(), c.marksField) << c.mode;
        if (c.sent) {
            EXPECT_TRUE(child<QLabel>("lblStatusMessage")
                            ->text()
                            .contains("Link to reset password has been sent successfully by "
                                      "e-mail."));
        }
    }
}

TEST_F(PasswordRecoveryTest, CertificateNobodyVouchesForIsAFailure)
{
    // No trust() here: the site's certificate chains to a CA the process does not know.
    ASSERT_TRUE(s_site->setMode("sent_number"));
    // The mode would answer with success, so the failure shown below has to come from the refused
    // certificate and not from the site's answer.
    send("someone@example.com");
    EXPECT_EQ(button()->text(), "Send email");
    EXPECT_EQ(error(), "Could not reach the server. Please try again.");
    EXPECT_TRUE(email()->isEnabled());
}

// Checks two refusals that happen before any request: a malformed address, and a reset URL that is
// not https. The CA is trusted and the mode would succeed, so neither of those can be the cause of
// the refusal.
TEST_F(PasswordRecoveryTest, NothingLeavesWithoutAValidAddressOrTls)
{
    ASSERT_NO_FATAL_FAILURE(s_ca->trust());
    ASSERT_TRUE(s_site->setMode("sent_number"));
    send("not an address");
    EXPECT_EQ(error(), "Input a valid email");
    EXPECT_TRUE(email()->property("wrong").toBool());
    EXPECT_EQ(button()->text(), "Send email");
    // One edit is enough to clear both the mark and the message, even though the shortened text is
    // still no valid address.
    QTest::keyClick(email(), Qt::Key_Backspace);
    EXPECT_FALSE(email()->property("wrong").toBool());
    EXPECT_EQ(error(), "");

    // Changes a copy of the current settings so that the limits stay as SetUp() made them. The
    // screen already exists, so this also relies on it reading the settings when it sends, not
    // when it is built.
    PasswordRecoveryScreen::Settings plain = PasswordRecoveryScreen::settings();
    // Only the scheme changes; host, port and path still point at the running site, so a request
    // that did leave would go to its port.
    plain.resetUrl = QString(s_site->url()).replace("https:", "http:");
    PasswordRecoveryScreen::setSettings(plain);
    send("someone@example.com");
    EXPECT_EQ(error(), "Could not reach the server. Please try again.");
    // This check passes by waiting out the full half second, hence the shorter limit. It covers
    // both sends above, since no report has been read since the mode was set.
    EXPECT_EQ(s_site->nextReport(500), "") << "nothing may reach the site";
}

// The silent mode holds the screen in its connecting state until the one-second transfer timeout,
// which leaves time to try further presses.
TEST_F(PasswordRecoveryTest, PressesWhileConnectingDoNothing)
{
    ASSERT_NO_FATAL_FAILURE(s_ca->trust());
    ASSERT_TRUE(s_site->setMode("silent"));
    m_screen->show();
    // The window must be shown and active so that the Return key is handled as it would be for a
    // user.
    QApplication::setActiveWindow(m_screen.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
    QTest::keyClicks(email(), "someone@example.com");
    QTest::keyClick(email(), Qt::Key_Return);
    ASSERT_EQ(button()->text(), "Connecting...");
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_FALSE(email()->isEnabled());
    // Calls the slot directly, which a disabled button does not prevent, so the screen itself has
    // to ignore the second call. The key press after it goes to the screen because the field is
    // disabled by now.
    m_screen->passwordRecovery();
    QTest::keyClick(m_screen.get(), Qt::Key_Return);
    waitForAnswer();
    // The first report accounts for the one real request; anything more within the next half
    // second would be a duplicate.
    EXPECT_EQ(s_site->nextReport(), "got someone@example.com");
    EXPECT_EQ(s_site->nextReport(500), "") << "one request only";
}

// After a successful send the same button serves as "Back": it must emit goToSignIn once and
// return the form to its initial state, with an empty field. The separate link is visible only
// while the button is not itself the way back.
TEST_F(PasswordRecoveryTest, BackLeadsToSignInWithTheFormReady)
{
    ASSERT_NO_FATAL_FAILURE(s_ca->trust());
    ASSERT_TRUE(s_site->setMode("sent_number"));
    QSignalSpy toSignIn(m_screen.get(), &PasswordRecoveryScreen::goToSignIn);
    QWidget *link = child<QLabel>("lblBackToSignIn");
    EXPECT_TRUE(link->isVisibleTo(m_screen.get())) << "no way back before sending";
    send("someone@example.com");
    ASSERT_EQ(button()->text(), "Back");
    EXPECT_FALSE(link->isVisibleTo(m_screen.get())) << "two ways back once sent";
    // Takes the request's report off the queue, leaving nothing unread for whichever test uses the
    // shared site next.
    s_site->nextReport();
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(toSignIn.count(), 1);
    EXPECT_TRUE(link->isVisibleTo(m_screen.get()));
    EXPECT_EQ(button()->text(), "Send email");
    EXPECT_EQ(caption(), "Forgot password?");
    EXPECT_TRUE(email()->isVisibleTo(m_screen.get()));
    EXPECT_EQ(email()->text(), "");
    EXPECT_TRUE(child<QLabel>("lblStatusMessage")
                    ->text()
                    .contains("We will send you an email to reset your password."));
}

TEST_F(PasswordRecoveryTest, ScreenshotsOfEachState)
{
    ASSERT_NO_FATAL_FAILURE(s_ca->trust());
    // The sheet is set on the application first and the screen is then rebuilt, so the pictured
    // screen is created with the sheet in force.
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    SetUp();
    xoq_test::saveScreenshot(m_screen.get(), "password_recovery_input");
    // The domain has no dot, which gives the picture of a refused address; no report is collected
    // for it because no request is expected.
    send("someone@example");
    xoq_test::saveScreenshot(m_screen.get(), "password_recovery_invalid");
    ASSERT_TRUE(s_site->setMode("silent"));
    // Types and clicks without send(), which would wait until the connecting state is over and
    // miss the picture of it.
    email()->clear();
    QTest::keyClicks(email(), "someone@example.com");
    QTest::mouseClick(button(), Qt::LeftButton);
    xoq_test::saveScreenshot(m_screen.get(), "password_recovery_connecting");
    waitForAnswer();
    s_site->nextReport();
    xoq_test::saveScreenshot(m_screen.get(), "password_recovery_unreachable");
    ASSERT_TRUE(s_site->setMode("no_account_404"));
    send("someone@example.com");
    s_site->nextReport();
    xoq_test::saveScreenshot(m_screen.get(), "password_recovery_no_account");
    ASSERT_TRUE(s_site->setMode("sent_number"));
    send("someone@example.com");
    s_site->nextReport();
    EXPECT_FALSE(xoq_test::saveScreenshot(m_screen.get(), "password_recovery_sent").isNull());
    // The style sheet belongs to the whole application, so it is removed for the tests that
    // follow.
    qApp->setStyleSheet(QString());
}

} // namespace
