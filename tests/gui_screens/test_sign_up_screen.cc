// The sign-up form built alone (no initialiser registered): its checks one at a time, the
// button caption as its state, the answer from the site, and the way back after success.
#include "sign_up_screen.h"

#include "app_style_sheet_handler.h"
#include "screenshot.h"
#include "test_client_core.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Runs the sign-up form through its cycle: fill in, check, send, answer, and back to sign-in. The
// button's caption tells the stage: "Sign up" lets a click run the checks, "Connecting..." blocks
// further sending, and "Sign in" leaves the form and resets it. No site is involved; tests call
// answerSignUp() themselves, after a click that passed the checks. Tests that loop over cases call
// SetUp() again for a clean form, so spies and widget pointers must be taken after it.
class SignUpScreenTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_screen = std::make_unique<SignUpScreen>();
        m_screen->resize(400, 463);
    }

    template <typename T = QWidget> T *child(const char *a_name)
    {
        T *found = m_screen->findChild<T *>(a_name);
        EXPECT_NE(found, nullptr) << a_name;
        return found;
    }
    QLineEdit *edit(const char *a_name) { return child<QLineEdit>(a_name); }
    QString status() { return child<QLabel>("lblStatusMessage")->text(); }
    bool wrong(const char *a_name) { return child(a_name)->property("wrong").toBool(); }
    QPushButton *button() { return child<QPushButton>("btnSignUp"); }

    // Clears each field before typing, so it can be called again on the same form. The form must
    // be open, since disabled fields ignore keys.
    void fill(const QString &a_email, const QString &a_password, const QString &a_repeat,
              bool a_agree)
    {
        const std::pair<const char *, QString> fields[] = {
            {"edtEmail", a_email}, {"edtPassword", a_password}, {"edtRptPassword", a_repeat}};
        for (const auto &[name, text] : fields) {
            edit(name)->clear();
            QTest::keyClicks(edit(name), text);
        }
        // A click toggles the agreement, so it is made only when the present state differs from
        // the wanted one. Asking for true twice in a row clicks once.
        if (a_agree != child<QPushButton>("btnAgree")->isChecked()) {
            QTest::mouseClick(child<QPushButton>("btnAgree"), Qt::LeftButton);
        }
    }

    // Declared before m_screen, so it exists before the screen is built and is destroyed after it.
    TestClientCore m_core;
    std::unique_ptr<SignUpScreen> m_screen;
};

TEST_F(SignUpScreenTest, ChecksReportOnlyTheFirstFaultyField)
{
    struct Case {
        const char *email, *password, *repeat;
        bool agree;
        const char *status;
        std::vector<const char *> marked; // what wears "wrong" afterwards
    };
    // The rows follow the order of the checks: email, password, repeat, agreement. In the first
    // row all of them would fail, yet only the email is reported. A missing agreement marks its
    // own button and leaves the status line unmarked, unlike the other faults.
    const Case cases[] = {
        {"not-an-email", "", "", false, "Not a valid email", {"edtEmail", "lblStatusMessage"}},
        {"someone@example.com",
         "two words",
         "two words",
         true,
         "Choose a unique password",
         {"edtPassword", "lblStatusMessage"}},
        // Both empty and so equal: the password check fails first, the repeat is never checked.
        {"someone@example.com",
         "",
         "",
         true,
         "Choose a unique password",
         {"edtPassword", "lblStatusMessage"}},
        {"someone@example.com",
         "secret1",
         "secret2",
         true,
         "Passwords must match",
         {"edtRptPassword", "lblStatusMessage"}},
        {"someone@example.com",
         "secret1",
         "secret1",
         false,
         "I agree to the terms of YaltoVPN",
         {"btnAgree"}},
    };
    // Every name is checked in every row, so a mark on the wrong widget fails just as a missing
    // one does.
    const char *markable[] = {"edtEmail", "edtPassword", "edtRptPassword", "btnAgree",
                              "lblStatusMessage"};
    for (const Case &c : cases) {
        SetUp();
        QSignalSpy requests(m_screen.get(), &SignUpScreen::signUpRequest);
        fill(c.email, c.password, c.repeat, c.agree);
        QTest::mouseClick(button(), Qt::LeftButton);
        EXPECT_EQ(status(), c.status) << c.email << " " << c.password;
        for (const char *name : markable) {
            // Comparing two const char pointers would compare addresses; wrapping one in
            // QByteArray compares the characters.
            const bool expected =
                std::find_if(c.marked.begin(), c.marked.end(), [name](const char *m) {
                    return QByteArray(m) == name;
                }) != c.marked.end();
            EXPECT_EQ(wrong(name), expected) << c.status << ": " << name;
        }
        EXPECT_EQ(requests.count(), 0) << c.status;
        EXPECT_EQ(button()->text(), "Sign up");
    }
}

TEST_F(SignUpScreenTest, TypingClearsTheMarkAndTheStatusLine)
{
    fill("someone@example.com", "secret1", "secret2", true);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(wrong("edtRptPassword"));
    // Backspace leaves "secret", which still differs from "secret1". The mark goes because the
    // field was edited, not because the passwords now match.
    QTest::keyClick(edit("edtRptPassword"), Qt::Key_Backspace);
    EXPECT_FALSE(wrong("edtRptPassword"));
    EXPECT_FALSE(wrong("lblStatusMessage"));
    EXPECT_EQ(status(), "create account");

    // The agreement's mark goes with any click, whatever the new state.
    fill("someone@example.com", "secret1", "secret1", false);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_TRUE(wrong("btnAgree"));
    // The two clicks take the agreement from off to on and back to off, so the mark must stay away
    // although the agreement is missing again.
    QTest::mouseClick(child<QPushButton>("btnAgree"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>("btnAgree"), Qt::LeftButton);
    EXPECT_FALSE(wrong("btnAgree"));
}

TEST_F(SignUpScreenTest, TypingInTheMiddleKeepsTheCursorWhereItIs)
{
    QLineEdit *email = edit("edtEmail");
    QTest::keyClicks(email, "someone@example.com");
    // Two keys typed at position 4 must leave the cursor at 6. If the form wrote the text back
    // with setText() after each key, the cursor would jump to the end and the Y would land after
    // ".com".
    email->setCursorPosition(4);
    QTest::keyClicks(email, "XY");
    EXPECT_EQ(email->text(), "someXYone@example.com");
    EXPECT_EQ(email->cursorPosition(), 6);
}

TEST_F(SignUpScreenTest, SuccessLeadsBackToAUsableForm)
{
    QSignalSpy requests(m_screen.get(), &SignUpScreen::signUpRequest);
    QSignalSpy toSignIn(m_screen.get(), &SignUpScreen::goToSignIn);
    // The plus sign and the longer domain ending make sure that the email check accepts such
    // addresses.
    fill("new+user@example.online", "secret1", "secret1", true);
    QTest::mouseClick(button(), Qt::LeftButton);
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(button()->text(), "Connecting...");
    EXPECT_FALSE(child("wgtMainFrame")->isEnabled());
    // Once the request is out, the account can be read from the shared XoqSignUpData instance.
    EXPECT_EQ(XoqSignUpData::instance()->email(), "new+user@example.online");
    EXPECT_EQ(XoqSignUpData::instance()->password(), "secret1");

    // Under "Connecting..." neither the button nor the answer-less wait sends again.
    m_screen->SignUp();
    // Calling SignUp() directly bypasses the button, so the count stays at 1 only if the method
    // itself refuses to send while an answer is pending.
    EXPECT_EQ(requests.count(), 1);

    m_screen->answerSignUp("User created");
    // isVisible() is true only when the ancestors are shown too, so the screen has to be shown
    // before these checks.
    m_screen->show();
    EXPECT_TRUE(child("lblThankYou")->isVisible());
    EXPECT_FALSE(child("wgtMainFrame")->isVisible());
    EXPECT_FALSE(child("wgtHAccount")->isVisible());
    EXPECT_EQ(button()->text(), "Sign in");
    ASSERT_TRUE(button()->isEnabled()); // the final caption is a way out, so it takes clicks

    // Under the "Sign in" caption the click reports goToSignIn instead of sending, and puts the
    // form back to its first stage.
    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(toSignIn.count(), 1);
    EXPECT_TRUE(child("wgtMainFrame")->isVisible());
    EXPECT_TRUE(child("wgtMainFrame")->isEnabled());
    EXPECT_FALSE(child("lblThankYou")->isVisible());
    EXPECT_EQ(button()->text(), "Sign up");
    EXPECT_EQ(status(), "create account");

    // The next visit can sign up once more.
    QTest::mouseClick(button(), Qt::LeftButton);
    // Nothing was typed again, yet the checks passed, so the account and the agreement outlast the
    // reset.
    EXPECT_EQ(requests.count(), 2);
}

TEST_F(SignUpScreenTest, AnyOtherAnswerIsShownAsTextAndReopensTheForm)
{
    // Success is recognised by the exact words "User created": the first answer differs only in
    // the case of one letter and is treated as a refusal.
    const char *answers[] = {"user created", "Email already registered",
                             "<img src=\"file:///etc/hostname\">Taken"};
    for (const char *answer : answers) {
        SetUp();
        fill("someone@example.com", "secret1", "secret1", true);
        QTest::mouseClick(button(), Qt::LeftButton);
        // Makes sure that the form is really waiting, so the reopening checked below is the effect
        // of the answer.
        ASSERT_EQ(button()->text(), "Connecting...");
        m_screen->answerSignUp(answer);
        EXPECT_EQ(status(), answer);
        EXPECT_EQ(child<QLabel>("lblStatusMessage")->textFormat(), Qt::PlainText);
        EXPECT_TRUE(wrong("lblStatusMessage"));
        EXPECT_EQ(button()->text(), "Sign up");
        EXPECT_TRUE(button()->isEnabled());
        EXPECT_TRUE(child("wgtMainFrame")->isEnabled());
        // The screen is never shown here, so isVisible() would be false in any case; isVisibleTo()
        // tells whether the label would appear along with the screen.
        EXPECT_FALSE(child("lblThankYou")->isVisibleTo(m_screen.get()));
    }
}

TEST_F(SignUpScreenTest, ReturnKeyRunsTheButtonsAction)
{
    QSignalSpy requests(m_screen.get(), &SignUpScreen::signUpRequest);
    m_screen->show();
    QApplication::setActiveWindow(m_screen.get());
    // The shortcut needs an active window, so the test stops here if the window does not become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_screen.get()));
    fill("someone@example.com", "secret1", "secret1", true);
    QTest::keyClick(edit("edtRptPassword"), Qt::Key_Enter); // the keypad key is not the shortcut
    EXPECT_EQ(requests.count(), 0);
    // The first Return sends and moves the form to "Connecting...", which is why the next one must
    // leave the count at 1.
    QTest::keyClick(edit("edtRptPassword"), Qt::Key_Return);
    EXPECT_EQ(requests.count(), 1);
    QTest::keyClick(edit("edtRptPassword"), Qt::Key_Return); // "Connecting...": nothing
    EXPECT_EQ(requests.count(), 1);
}

TEST_F(SignUpScreenTest, LinksReportWhereTheUserGoes)
{
    const std::pair<const char *, void (SignUpScreen::*)()> links[] = {
        {"lblTerms", &SignUpScreen::transitionToTerms},
        {"lblPrivacyPolisy", &SignUpScreen::transitionToPrivacyPolicy},
        {"lblSignIn", &SignUpScreen::goToSignIn},
    };
    // A new spy for each link starts from zero, so one click must give exactly one signal.
    for (const auto &[name, signal] : links) {
        QSignalSpy spy(m_screen.get(), signal);
        QTest::mouseClick(child(name), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1) << name;
    }
}

TEST_F(SignUpScreenTest, ScreenshotsOfEachState)
{
    // Applies to the whole application, so it is removed at the end of the test.
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    SetUp();
    xoq_test::saveScreenshot(m_screen.get(), "sign_up_normal");
    // A domain without a dot fails the email check, which gives the picture of a marked field.
    fill("someone@example", "secret1", "secret1", true);
    QTest::mouseClick(button(), Qt::LeftButton);
    xoq_test::saveScreenshot(m_screen.get(), "sign_up_wrong_email");
    fill("someone@example.com", "secret1", "secret1", false);
    QTest::mouseClick(button(), Qt::LeftButton);
    xoq_test::saveScreenshot(m_screen.get(), "sign_up_not_agreed");
    // The agreement is still off from the previous step, so fill() clicks it on and the next click
    // can send.
    fill("someone@example.com", "secret1", "secret1", true);
    QTest::mouseClick(button(), Qt::LeftButton);
    xoq_test::saveScreenshot(m_screen.get(), "sign_up_sending");
    m_screen->answerSignUp("This e-mail address is already registered");
    xoq_test::saveScreenshot(m_screen.get(), "sign_up_refused");
    // The refusal reopened the form with its contents kept, so one click sends again and the form
    // is waiting when the success answer comes.
    QTest::mouseClick(button(), Qt::LeftButton);
    m_screen->answerSignUp("User created");
    const QImage finalShot = xoq_test::saveScreenshot(m_screen.get(), "sign_up_final");
    // EXPECT lets the test go on to the style sheet reset even if the last picture is empty.
    EXPECT_FALSE(finalShot.isNull());
    qApp->setStyleSheet(QString());
}

} // namespace
