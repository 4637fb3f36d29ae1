// The bug-report screens built alone (the message rules, the checks before sending, the
// spinner) and wired to the controller and the client core's bug-report data, with the real
// command object fed replies through the command channel's controller.
#include "app_style_sheet_handler.h"
#include "bug_report_loading_screen.h"
#include "bug_report_result_screen.h"
#include "bug_report_screen_base.h"
#include "hang_bound.h"
#include "login_screen_layout.h"
#include "main_screen_layout.h"
#include "panels_test_app.h"
#include "program_window_fixture.h"
#include "screenshot.h"
#include "xoq_bug_report_data.h"
#include "xoq_json_cmd_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <vector>

namespace {

// Finds a descendant by type and object name. A miss is recorded as a test failure but null is
// still returned, so a caller that uses the result at once relies on the name being there.
template <class T> T *child(QWidget *a_parent, const char *a_name)
{
    T *found = a_parent->findChild<T *>(QString::fromLatin1(a_name));
    EXPECT_NE(found, nullptr) << a_name;
    return found;
}

QTextEdit *editor(QWidget *a_screen)
{
    return child<QTextEdit>(a_screen, "edtMessage");
}

QString counter(QWidget *a_screen)
{
    return child<QLabel>(a_screen, "lblCharacters")->text();
}

// Reads the dynamic property that marks a field. A widget without the property gives an invalid
// QVariant, which converts to false, so it counts as unmarked.
bool wrong(QWidget *a_widget)
{
    return a_widget->property("wrong").toBool();
}

// Types the text key by key; a letter beyond ASCII comes as a keyboard layout gives it: no key
// code of its own, the letter as the event's text.
void typeText(QWidget *a_widget, const QString &a_text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two events; the
    // text typed below has none.
    for (const QChar c : a_text) {
        // 0x80 is the first code past ASCII: a backslash (0x5C) goes through keyClick, a Cyrillic
        // letter (U+041F) through the other branch.
        if (c.unicode() < 0x80) {
            QTest::keyClick(a_widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, a_widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

// U+1F600, two UTF-16 units.
const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// Sets each text in one go and checks what the screen keeps of it: at most 200 UTF-16 units, cut
// at the end and not through the middle of a surrogate pair.
TEST(BugReportScreen, MessageRules)
{
    struct Row {
        const char *name;
        QString typed;
        QString kept;
    };
    const QString x200(200, 'x');
    // The emoji rows turn on where the cut falls. 199 x and an emoji make 201 units; a cut at 200
    // would leave half a pair, so both halves go and 199 remain. 198 x, an emoji and a y are also
    // 201, but the pair ends at unit 200, so only the y is lost. 100 x and 50 emoji are exactly
    // 200 and stay whole.
    const std::vector<Row> rows{
        {"plain text stays", "it broke", "it broke"},
        {"a backslash stays", "C:\\temp", "C:\\temp"},
        {"only backslashes", "\\\\\\", "\\\\\\"},
        {"quotes, tabs and other scripts stay", "say \"hi\"\t\\n Привет 中文 ไทย",
         "say \"hi\"\t\\n Привет 中文 ไทย"},
        {"250 pasted keep the first 200", QString(250, 'x'), x200},
        {"exactly 200 stay", x200, x200},
        {"a backslash counts toward the limit", QString(100, 'a') + "\\" + QString(100, 'b'),
         QString(100, 'a') + "\\" + QString(99, 'b')},
        {"a pair across the cut is dropped whole", QString(199, 'x') + kEmoji, QString(199, 'x')},
        {"a pair just inside the cut stays", QString(198, 'x') + kEmoji + "y",
         QString(198, 'x') + kEmoji},
        {"pairs up to the limit stay", QString(100, 'x') + kEmoji.repeated(50),
         QString(100, 'x') + kEmoji.repeated(50)},
        {"blanks are a message too", "   ", "   "},
    };
    for (const Row &row : rows) {
        // A new screen for each row, so the text, the counter and the signal count start afresh.
        BugReportWithoutEmailScreen screen;
        QSignalSpy changed(&screen, &BugReportScreenBase::messageChanged);
        editor(&screen)->setPlainText(row.typed);
        EXPECT_EQ(screen.message(), row.kept) << row.name;
        // size() counts UTF-16 units, so one emoji moves the counter by two.
        EXPECT_EQ(counter(&screen), QString("%1/200").arg(row.kept.size())) << row.name;
        // One signal even when the text was cut: a listener gets the shortened text and is not
        // told of the longer one first. The assertion also guards the index on the next line.
        ASSERT_EQ(changed.size(), 1) << row.name;
        EXPECT_EQ(changed[0][0].toString(), row.kept) << row.name;
        // What goes out survives a trip through UTF-8, as it must in the report.
        EXPECT_EQ(QString::fromUtf8(row.kept.toUtf8()), row.kept) << row.name;
    }
}

TEST(BugReportScreen, StoredTextNeverSitsUnderThePlaceholder)
{
    // The sheet has to be in place before the screen is built, and the inner scope destroys the
    // screen before the sheet is taken off again.
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    {
        BugReportWithoutEmailScreen screen;
        screen.show();
        QLabel *placeholder = editor(&screen)->findChild<QLabel *>("placeholder");
        ASSERT_NE(placeholder, nullptr) << "the sheet switches the custom placeholder on";
        EXPECT_TRUE(placeholder->isVisible());
        // Text set by the program must hide the placeholder just as typing would, and emptying the
        // text must bring it back.
        screen.setMessage("from last time");
        EXPECT_FALSE(placeholder->isVisible());
        screen.setMessage("");
        EXPECT_TRUE(placeholder->isVisible());
    }
    qApp->setStyleSheet(QString());
}

TEST(BugReportScreen, TypedBackslashStaysWhereItWasTyped)
{
    BugReportWithoutEmailScreen screen;
    screen.show();
    QTextEdit *edit = editor(&screen);
    edit->setFocus();
    QTest::keyClicks(edit, "abcd");
    QTextCursor cursor = edit->textCursor();
    // Puts the cursor between a and b, so the backslash lands inside the text: "abcd" becomes
    // "a\bcd" and the cursor moves from 1 to 2. If the screen rewrote the whole text on a change,
    // the cursor would not stay behind the typed character.
    cursor.setPosition(1);
    edit->setTextCursor(cursor);
    // Created after "abcd" is typed, so it counts the backslash alone; that one key must give one
    // signal.
    QSignalSpy changed(&screen, &BugReportScreenBase::messageChanged);
    QTest::keyClicks(edit, "\\");
    EXPECT_EQ(screen.message(), "a\\bcd");
    EXPECT_EQ(edit->textCursor().position(), 2);
    EXPECT_EQ(counter(&screen), "5/200");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), "a\\bcd");
}

// Once wired, the screen and the stored data update each other. A signal for a text that is
// already shown could send the same value back and forth between them.
TEST(BugReportScreen, SetMessageOfTheShownTextChangesNothing)
{
    BugReportWithoutEmailScreen screen;
    screen.setMessage("hello");
    EXPECT_EQ(counter(&screen), "5/200");
    QSignalSpy changed(&screen, &BugReportScreenBase::messageChanged);
    screen.setMessage("hello");
    EXPECT_EQ(changed.size(), 0);
    screen.setMessage("hello!");
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(counter(&screen), "6/200");
}

TEST(BugReportScreen, EmptyMessageIsMarkedAndNotSent)
{
    BugReportWithoutEmailScreen screen;
    screen.show();
    QSignalSpy send(&screen, &BugReportScreenBase::sendRequested);
    QSignalSpy wrongMessage(&screen, &BugReportScreenBase::wrongMessage);
    QTest::mouseClick(child<QPushButton>(&screen, "btnSend"), Qt::LeftButton);
    EXPECT_EQ(send.size(), 0);
    // A refused click is not silent: the screen reports the empty message and marks the editor,
    // and nothing asks for sending.
    EXPECT_EQ(wrongMessage.size(), 1);
    EXPECT_TRUE(wrong(editor(&screen)));

    // The first keystroke takes the mark away; then SEND goes through.
    editor(&screen)->setFocus();
    QTest::keyClicks(editor(&screen), "x");
    EXPECT_FALSE(wrong(editor(&screen)));
    QTest::mouseClick(child<QPushButton>(&screen, "btnSend"), Qt::LeftButton);
    // The spies keep counting over the whole test, so one send and still one wrongMessage show
    // that the second click was accepted without another complaint.
    EXPECT_EQ(send.size(), 1);
    EXPECT_EQ(wrongMessage.size(), 1);
}

TEST(BugReportScreen, VariantsShowTheirFields)
{
    BugReportWithoutEmailScreen without;
    // Neither screen is shown in this test, so isVisible would be false for everything.
    // isVisibleTo tells whether the field would be seen once its screen is.
    EXPECT_FALSE(child<QWidget>(&without, "edtEmail")->isVisibleTo(&without));
    EXPECT_FALSE(child<QWidget>(&without, "btnAttachImage")->isVisibleTo(&without));
    EXPECT_EQ(without.screenName(), "BugReportWithoutEmail");

    BugReportWithEmailScreen with;
    EXPECT_TRUE(child<QWidget>(&with, "edtEmail")->isVisibleTo(&with));
    auto *attach = child<QPushButton>(&with, "btnAttachImage");
    EXPECT_TRUE(attach->isVisibleTo(&with));
    // Visibility and enabling are checked apart: this variant gives the button its place on the
    // form, but it cannot be pressed.
    EXPECT_FALSE(attach->isEnabled());
    EXPECT_EQ(with.screenName(), "BugReportWithEmail");
    // The casts give the braced list a single element type; with two different pointer types the
    // loop could not deduce one.
    for (QWidget *screen : {static_cast<QWidget *>(&without), static_cast<QWidget *>(&with)}) {
        EXPECT_EQ(counter(screen), "0/200");
        EXPECT_EQ(child<QPushButton>(screen, "btnSend")->text(), "SEND");
        EXPECT_EQ(child<QLabel>(screen, "lblCaption")->text(), "Bug report");
    }
}

TEST(BugReportScreen, EmailVariantChecksTheAddressFirst)
{
    struct Row {
        const char *email;
        const char *message;
        bool wrongEmail;
        bool wrongMessage;
        bool sent;
    };
    // Exactly one of the three flags is set in each row. In the second row both fields are bad,
    // yet only the address is marked, because the check stops there and does not get to the
    // message. The last two rows keep capitals and a longer top-level domain acceptable.
    const std::vector<Row> rows{
        {"", "it broke", true, false, false},
        {"someone@", "", true, false, false},
        {"someone@example.org", "", false, true, false},
        {"Someone@Example.ORG", "it broke", false, false, true},
        {"someone@example.online", "it broke", false, false, true},
    };
    for (const Row &row : rows) {
        BugReportWithEmailScreen screen;
        screen.setEmail(row.email);
        screen.setMessage(row.message);
        QSignalSpy wrongEmail(&screen, &BugReportWithEmailScreen::wrongEmail);
        QSignalSpy wrongMessage(&screen, &BugReportScreenBase::wrongMessage);
        QSignalSpy sent(&screen, &BugReportScreenBase::sendRequested);
        screen.checkFieldsAndSendReport();
        // Comparing with 1 turns the count into the row's flag, so a row that expects a signal
        // fails on two of them as well as on none.
        EXPECT_EQ(wrongEmail.size() == 1, row.wrongEmail) << row.email;
        EXPECT_EQ(wrong(child<QWidget>(&screen, "edtEmail")), row.wrongEmail) << row.email;
        EXPECT_EQ(wrongMessage.size() == 1, row.wrongMessage) << row.email;
        EXPECT_EQ(wrong(editor(&screen)), row.wrongMessage) << row.email;
        EXPECT_EQ(sent.size() == 1, row.sent) << row.email;
    }

    // Starts with both fields empty, so the check marks the address; the first key typed there
    // must clear the mark and be reported as a change.
    BugReportWithEmailScreen screen;
    screen.checkFieldsAndSendReport();
    auto *email = child<QLineEdit>(&screen, "edtEmail");
    ASSERT_TRUE(wrong(email));
    QSignalSpy changed(&screen, &BugReportWithEmailScreen::emailChanged);
    screen.show();
    email->setFocus();
    QTest::keyClicks(email, "a");
    EXPECT_FALSE(wrong(email));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), "a");
}

TEST(BugReportLoadingScreen, SpinnerRunsOnlyWhileShown)
{
    BugReportLoadingScreen screen;
    ASSERT_TRUE(screen.movie()->isValid());
    EXPECT_GT(screen.movie()->frameCount(), 1);
    EXPECT_EQ(child<QLabel>(&screen, "lblGifLoading")->movie(), screen.movie());
    // Building the screen must not start the animation; showing it does, and hiding it stops it.
    EXPECT_EQ(screen.movie()->state(), QMovie::NotRunning);

    screen.show();
    EXPECT_EQ(screen.movie()->state(), QMovie::Running);
    // Waits for a frame past the first. Without that, the later check for frame 0 would pass even
    // if the spinner simply went on from where it had stopped.
    ASSERT_TRUE(waitUntil([&] { return screen.movie()->currentFrameNumber() > 0; }));
    screen.hide();
    EXPECT_EQ(screen.movie()->state(), QMovie::NotRunning);
    screen.show();
    EXPECT_EQ(screen.movie()->state(), QMovie::Running);
    EXPECT_EQ(screen.movie()->currentFrameNumber(), 0);

    QSignalSpy cancelled(&screen, &BugReportLoadingScreen::cancelled);
    QTest::mouseClick(child<QPushButton>(&screen, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(cancelled.size(), 1);
}

// With the program's sheet (which gives the status lines their line height) both screens fit
// in the window with room to spare.
TEST(BugReportLoadingScreen, LoadingAndResultFitInTheWindow)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    BugReportLoadingScreen loading;
    BugReportResultScreen result;
    // A two-line status gives the result screen something real to measure; its height depends on
    // both the text and the sheet's line height, so both are set before the size is asked for.
    result.setStatusMessage("Error. Please resend\n the bug report");
    for (QWidget *screen : {static_cast<QWidget *>(&loading), static_cast<QWidget *>(&result)}) {
        EXPECT_LT(screen->minimumSizeHint().height(), 500) << screen->metaObject()->className();
        EXPECT_LT(screen->minimumSizeHint().width(), 500) << screen->metaObject()->className();
    }
    // The sheet belongs to the whole application, so it is taken off for the tests that run after
    // this one.
    qApp->setStyleSheet(QString());
}

// The label holds HTML, so the markup is parsed away first; simplified() then folds line breaks
// and runs of blanks into single spaces. "Error. Please resend\n the bug report" is thus compared
// as "Error. Please resend the bug report", the form used in the expected texts below.
QString shownText(QWidget *a_screen)
{
    return QTextDocumentFragment::fromHtml(child<QLabel>(a_screen, "lblStatusMessage")->text())
        .toPlainText()
        .simplified();
}

TEST(BugReportResultScreen, StatusIsShownAsWrittenWithItsLineBreaks)
{
    BugReportResultScreen result;
    // Chosen to come out changed if it were taken as markup: the tags would vanish and the entity
    // would shrink to a bare ampersand.
    result.setStatusMessage("<b>not bold</b> &amp;\n second line");
    const QString html = child<QLabel>(&result, "lblStatusMessage")->text();
    const QString shown = QTextDocumentFragment::fromHtml(html).toPlainText();
    EXPECT_TRUE(shown.contains("<b>not bold</b> &amp;")) << shown.toStdString();
    // Either form of line break is accepted, newline or Unicode line separator, whichever the
    // label's markup yields; together there must be just the one from the message.
    EXPECT_EQ(shown.count('\n') + shown.count(QChar::LineSeparator), 1) << shown.toStdString();
}

// Wires screens through their real initialisers: a screen built in a test takes the stored data
// and connects to the controller while it is constructed. Such screens belong after SetUp, and
// they are to be gone before TearDown releases the controller and the client core.
class WiredBugReport : public PanelsTestApp {
  protected:
    void SetUp() override
    {
        // Has to come first, because makeApp ends by clearing the registry and would wipe out
        // initialisers added earlier.
        m_app = makeApp([] { return new MainWindowBase; });
        ScreenInitializers::add(BugReportWithoutEmailScreen::SCREEN_NAME,
                                &initBugReportWithoutEmailScreen);
        ScreenInitializers::add(BugReportWithEmailScreen::SCREEN_NAME,
                                &initBugReportWithEmailScreen);
        ScreenInitializers::add(BugReportLoadingScreen::SCREEN_NAME, &initBugReportLoadingScreen);
        ScreenInitializers::add(BugReportResultScreen::SCREEN_NAME, &initBugReportResultScreen);
    }
    // A reply of the service to "send bug report", through the command channel's controller.
    void reply(const QJsonObject &a_result)
    {
        const QJsonObject msg{{"command", "send bug report"}, {"result", a_result}};
        // The reply goes in as JSON bytes, so parsing and dispatch are exercised too. The tests
        // look at the effects straight after the call, without waiting for events.
        m_app->connectionController()->cmdController()->handleCmd(QJsonDocument(msg).toJson());
    }

    AppController *m_app = nullptr;
};

TEST_F(WiredBugReport, MessageIsKeptWithTheStoredOne)
{
    XoqBugReportData *data = XoqBugReportData::instance();
    data->setMessage("from last time");
    auto screen = std::make_unique<BugReportWithoutEmailScreen>();
    // Nothing is called on the screen in between, so the text was taken over during construction.
    EXPECT_EQ(screen->message(), "from last time");
    EXPECT_EQ(counter(screen.get()), "14/200");

    editor(screen.get())->setPlainText(QString(250, 'q'));
    // The limit is applied before the change goes out, so the store gets 200 characters and not
    // the 250 that were set.
    EXPECT_EQ(data->message(), QString(200, 'q'));

    // A screen rebuilt (a language change) finds the unsent text again.
    screen.reset();
    BugReportWithoutEmailScreen rebuilt;
    EXPECT_EQ(rebuilt.message(), QString(200, 'q'));

    // The rebuilt screen is still alive, so two screens now share one store; both must follow a
    // change made to it from outside.
    BugReportWithEmailScreen withEmail;
    withEmail.setEmail("someone@example.org");
    EXPECT_EQ(data->email(), "someone@example.org");
    data->setEmail("other@example.org");
    data->setMessage("changed elsewhere");
    EXPECT_EQ(rebuilt.message(), "changed elsewhere");
    EXPECT_EQ(withEmail.message(), "changed elsewhere");
}

TEST_F(WiredBugReport, SendAndCancelReachTheController)
{
    BugReportWithoutEmailScreen input;
    BugReportLoadingScreen loading;
    // The spies sit on the controller and not on the screens, so they count only what the
    // initialisers' connections pass on.
    QSignalSpy send(m_app, &AppController::bugReportSendRequested);
    QSignalSpy back(m_app, &AppController::goBack);
    input.show();
    loading.show();
    QTest::mouseClick(child<QPushButton>(&input, "btnSend"), Qt::LeftButton);
    EXPECT_EQ(send.size(), 0) << "an empty message is not sent";
    input.setMessage("it broke");
    QTest::mouseClick(child<QPushButton>(&input, "btnSend"), Qt::LeftButton);
    EXPECT_EQ(send.size(), 1);
    QTest::mouseClick(child<QPushButton>(&loading, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(back.size(), 1);
}

TEST_F(WiredBugReport, ReplyEndsTheReportWithItsResult)
{
    // A report the service could not store keeps its text, which the result asks to resend.
    struct Row {
        const char *name;
        QJsonObject result;
        const char *number;
        const char *shown;
        const char *kept;
    };
    // The stored answer yields the number 17. An answer that carries no number and an error reply
    // both end with an empty one, and the empty number is what makes the result an error and
    // leaves the text in place.
    const std::vector<Row> rows{
        {"stored",
         {{"bugreport_answer", "Bug report #17 saved successfully"}},
         "17",
         "Bug report was sent successfully Report number: 17",
         ""},
        {"not stored",
         {{"bugreport_answer", "Bug report rejected"}},
         "",
         "Error. Please resend the bug report",
         "it broke"},
        {"error reply",
         {{"error", QJsonObject{{"code", 3}, {"message", "could not pack the logs"}}}},
         "",
         "Error. Please resend the bug report",
         "it broke"},
    };
    // The data object is shared by all rows. The third row reports an empty number right after the
    // second did the same, so the signal must come even when the value has not changed.
    for (const Row &row : rows) {
        XoqBugReportData *data = XoqBugReportData::instance();
        // The stored row empties the text, so it has to be set again for each row.
        data->setMessage("it broke");
        BugReportWithoutEmailScreen input;
        BugReportResultScreen result;
        QSignalSpy numbers(data, &XoqBugReportData::lastSentNumberChanged);
        reply(row.result);
        // The number moves the state machine on to the result, whatever it is.
        ASSERT_EQ(numbers.size(), 1) << row.name;
        EXPECT_EQ(numbers[0][0].toString(), row.number) << row.name;
        // The result screen was built before the reply, so this checks that it follows the new
        // number while it exists.
        EXPECT_EQ(shownText(&result), row.shown) << row.name;
        EXPECT_EQ(input.message(), row.kept) << row.name;
        EXPECT_EQ(data->message(), row.kept) << row.name;
    }
}

// Cancel while sending goes back and the late answer changes nothing: no result, no number,
// the text still there.
TEST_F(WiredBugReport, CancelDropsTheLateAnswerAndKeepsTheText)
{
    XoqBugReportData *data = XoqBugReportData::instance();
    data->setMessage("it broke");
    BugReportLoadingScreen loading;
    QSignalSpy back(m_app, &AppController::goBack);
    QSignalSpy numbers(data, &XoqBugReportData::lastSentNumberChanged);
    // No SEND comes before this click; the cancel alone is enough for the reply that follows to be
    // dropped. The order matters, as a reply without a cancel before it is taken, which the
    // previous test shows.
    QTest::mouseClick(child<QPushButton>(&loading, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);
    reply({{"bugreport_answer", "Bug report #17 saved successfully"}});
    EXPECT_EQ(numbers.count(), 0);
    EXPECT_EQ(data->message(), "it broke");
}

TEST_F(WiredBugReport, ResultScreenStartsWithTheLastNumber)
{
    const std::vector<std::pair<const char *, const char *>> rows{
        {"17", "Bug report was sent successfully Report number: 17"},
        {"", "Error. Please resend the bug report"},
    };
    for (const auto &[number, shown] : rows) {
        // Set before the screen exists, so the status must come from reading the stored number at
        // construction and not from a change signal.
        XoqBugReportData::instance()->setLastSentNumber(number);
        BugReportResultScreen result;
        EXPECT_EQ(shownText(&result), shown) << number;
        // New spies on each pass, so the counts of one row do not carry over into the next.
        QSignalSpy back(m_app, &AppController::goBack);
        QSignalSpy retry(m_app, &AppController::bugReportRetryRequested);
        result.show();
        QTest::mouseClick(child<QPushButton>(&result, "btnClose"), Qt::LeftButton);
        // BACK ends a stored report; one that was not stored goes back to its text.
        const bool stored = *number != '\0';
        // One click on the button raises exactly one of the two signals: with number 17 it is
        // goBack, with an empty number the request to retry.
        EXPECT_EQ(back.size(), stored ? 1 : 0) << number;
        EXPECT_EQ(retry.size(), stored ? 0 : 1) << number;
    }
}

TEST_F(WiredBugReport, InputScreenLogsItsNameTwice)
{
    // A message handler is a plain function pointer, so the lambda can capture nothing and needs a
    // list with static lifetime to write to.
    static QStringList lines;
    // The static list would outlive a repeated run of the test in the same process, so it is
    // emptied first.
    lines.clear();
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &a_text) { lines << a_text; });
    {
        // Building the screen is all that is needed. The scope ends its life while the handler is
        // still installed, before the previous one is put back.
        BugReportWithoutEmailScreen screen;
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(lines.filter("BugReportWithoutEmail initialized").size(), 2)
        << lines.join('\n').toStdString();
}

// The whole report in the program's window: SEND, the loading screen, the service's reply, the
// result and BACK, as the state machine leads through them.
class BugReportInWindow : public ProgramWindowWithService {
  protected:
    // The replies come from the test, one per row; the service itself keeps quiet.
    void SetUp() override
    {
        // The base SetUp turns these names into environment variables and then starts the service,
        // so the switch must be in the list before that call.
        m_serviceSwitches << QStringLiteral("FAKE_SILENT_BUG_REPORT");
        ProgramWindowWithService::SetUp();
    }
    // Hides the base's version with two parameters: the screens these tests look up all sit in the
    // main layout, so only the screen type is left to name.
    template <class T> T *screen() { return ProgramWindow::screen<MainScreenLayout, T>(); }
};

TEST_F(BugReportInWindow, EveryReplyEndsTheSendingWithItsResult)
{
    struct Row {
        const char *name;
        QJsonObject result;
        const char *shown;
        bool backToText; // BACK leads to the kept text, not out of the report
    };
    // Two failures in a row carry the same empty number; the second must end its sending too.
    const std::vector<Row> rows{
        {"error reply",
         {{"error", QJsonObject{{"code", 3}, {"message", "could not pack the logs"}}}},
         "Error. Please resend the bug report",
         true},
        {"error reply again",
         {{"error", QJsonObject{{"code", 3}, {"message", "could not pack the logs"}}}},
         "Error. Please resend the bug report",
         true},
        {"not stored",
         {{"bugreport_answer", "Bug report could not be saved"}},
         "Error. Please resend the bug report",
         true},
        {"stored",
         {{"bugreport_answer", "Bug report #17 saved successfully"}},
         "Bug report was sent successfully Report number: 17",
         false},
    };
    for (const Row &row : rows) {
        // Each row starts from where the last one ended, which after a failure is the input screen
        // itself; the first one starts from sign-in.
        emit m_app->goToBugReport();
        ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportWithoutEmail")) << row.name;
        // This pointer is used again after BACK, so the input screen has to live on while the
        // loading and result screens are in view.
        auto *input = screen<BugReportWithoutEmailScreen>();
        input->setMessage("it broke");
        QTest::mouseClick(child<QPushButton>(input, "btnSend"), Qt::LeftButton);
        // The reply is held back until the loading screen has settled, so the answer arrives while
        // the report is being sent and not in the middle of a slide.
        ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportLoading")) << row.name;
        const QJsonObject msg{{"command", "send bug report"}, {"result", row.result}};
        m_app->connectionController()->cmdController()->handleCmd(QJsonDocument(msg).toJson());
        ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportResult")) << row.name;
        auto *result = screen<BugReportResultScreen>();
        EXPECT_EQ(shownText(result), row.shown) << row.name;
        QTest::mouseClick(child<QPushButton>(result, "btnClose"), Qt::LeftButton);
        // After a failure BACK returns to the input screen with its text; after a stored report it
        // leads to sign-in, where the fixture left the window before the first report, and the
        // text is gone.
        if (row.backToText) {
            ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportWithoutEmail")) << row.name;
            EXPECT_EQ(input->message(), "it broke") << row.name;
        } else {
            ASSERT_TRUE(waitFor<LoginScreenLayout>("SignIn")) << row.name;
            EXPECT_EQ(input->message(), "") << row.name;
        }
    }
}

// While the report is on its way the result screen already waits, hidden, after the loading
// screen in the main layout, so the answer slides forward to it.
TEST_F(BugReportInWindow, SendingMakesTheResultScreenAheadOfTheLoadingOne)
{
    emit m_app->goToBugReport();
    ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportWithoutEmail"));
    auto *input = screen<BugReportWithoutEmailScreen>();
    input->setMessage("it broke");
    QTest::mouseClick(child<QPushButton>(input, "btnSend"), Qt::LeftButton);
    // The silent service keeps the window on this screen. With an answer on its way, the result
    // could come into view before the test had looked at it hidden.
    ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportLoading"));
    auto *layout = m_window->mainScreen()->findSubScreen<MainScreenLayout>();
    auto *result = layout->findSubScreen<BugReportResultScreen>();
    ASSERT_NE(result, nullptr) << "no result screen before the answer";
    EXPECT_FALSE(result->isVisible());
    const AnimationChangingWidget *pages = layout->changingWidget();
    // Compares the two places among the layout's pages; existing and hidden is not enough, the
    // result must also come later in the order.
    EXPECT_GT(pages->indexOf(result), pages->indexOf(screen<BugReportLoadingScreen>()));
}

// The service's own answer: its number is what the user is shown.
// The window has the program's sheet, for the screenshot.
class BugReportAnsweredInWindow : public ProgramWindowWithService {
  protected:
    void SetUp() override
    {
        // Set before the base builds the window, so the window is made under the sheet. TearDown
        // goes the other way and drops the sheet only when the window is gone.
        qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
        ProgramWindowWithService::SetUp();
    }
    void TearDown() override
    {
        ProgramWindowWithService::TearDown();
        qApp->setStyleSheet(QString());
    }
};

TEST_F(BugReportAnsweredInWindow, ResultShowsTheNumberTheServiceGave)
{
    emit m_app->goToBugReport();
    ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportWithoutEmail"));
    auto *input = screen<MainScreenLayout, BugReportWithoutEmailScreen>();
    input->setMessage("it broke");
    QTest::mouseClick(child<QPushButton>(input, "btnSend"), Qt::LeftButton);
    // Skips the loading screen on purpose: this service answers by itself, so that screen may be
    // gone before a wait could catch it settled.
    ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportResult"));
    auto *result = screen<MainScreenLayout, BugReportResultScreen>();
    // The test sends no such number, so 4711 can only have come with the service's answer.
    EXPECT_EQ(shownText(result), "Bug report was sent successfully Report number: 4711");
    EXPECT_FALSE(xoq_test::saveScreenshot(m_window, "bug_report_result_in_window").isNull());
}

// The text as the user typed it, by keys alone up to SEND, is the text the service receives:
// backslashes, quotes, other scripts and a pasted tab included. The fake service prints the
// parameters it decoded; Python's JSON reads them, not the program's own code.
TEST_F(BugReportAnsweredInWindow, TypedTextReachesTheServiceAsTyped)
{
    // The test goes on to check which widget has the keyboard focus, and the application reports
    // one only while a window of its own is active.
    ASSERT_TRUE(xoq_test::showActive(m_window));
    emit m_app->goToBugReport();
    ASSERT_TRUE(waitFor<MainScreenLayout>("BugReportWithoutEmail"));
    auto *input = screen<MainScreenLayout, BugReportWithoutEmailScreen>();
    // The test does not set the focus itself: the screen must give it to the editor when it opens,
    // or a user could not start typing at once.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == editor(input); }, 10000));
    // The doubled backslash before n makes two typed characters, a backslash and an n, and not a
    // line break.
    const QString typed = QString::fromUtf8("C:\\path\\to \"quoted\" 'it' \\n Привет 中文");
    // The tab can only come in by pasting, because the Tab key moves the focus on, as the step
    // after the paste relies on.
    const QString pasted = QStringLiteral("\tafter a tab");
    typeText(editor(input), typed);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(editor(input), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor(input), Qt::Key_Tab);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Tab must lead from the editor straight to SEND, which Space then presses, so the report goes
    // out without the mouse.
    ASSERT_EQ(focus->objectName(), "btnSend");
    QTest::keyClick(focus, Qt::Key_Space);

    const QByteArray prefix("got send bug report ");
    QByteArray log;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Output arrives in pieces, so it is gathered until the wanted line is complete. The
            // search for the line end starts at the prefix, so that the end of an earlier line
            // does not count.
            log += m_service.process().readAllStandardOutput();
            return log.contains(prefix) && log.indexOf('\n', log.indexOf(prefix)) > 0;
        },
        10000));
    // Cuts out what stands between the prefix and the line end. The prefix is 20 characters long,
    // so if it began at position 0 the parameters would start at 20.
    const int start = log.indexOf(prefix) + prefix.size();
    const QByteArray params = log.mid(start, log.indexOf('\n', start) - start);
    EXPECT_EQ(QJsonDocument::fromJson(params).object().value("message").toString(), typed + pasted)
        << params.toStdString();
}

// The screens as a user sees them, for a look at build/test/screenshots.
TEST(BugReportScreenshot, ScreensInTheirStates)
{
    qApp->setStyleSheet(AppStyleSheetHandler::readStyleSheet(":/main_desktop.css"));
    {
        BugReportWithoutEmailScreen empty;
        // A screen built alone has no window layout to size it, so the test gives it fixed
        // measures for the picture.
        empty.resize(420, 520);
        EXPECT_FALSE(xoq_test::saveScreenshot(&empty, "bug_report_empty").isNull());
        // Run while the message is still empty, so this picture shows the editor marked as wrong.
        empty.checkFieldsAndSendReport();
        EXPECT_FALSE(xoq_test::saveScreenshot(&empty, "bug_report_wrong").isNull());
        empty.setMessage("The connection drops every few minutes when I switch networks.");
        EXPECT_FALSE(xoq_test::saveScreenshot(&empty, "bug_report_typed").isNull());
    }
    {
        BugReportWithEmailScreen withEmail;
        withEmail.resize(420, 560);
        withEmail.setEmail("someone@example.org");
        EXPECT_FALSE(xoq_test::saveScreenshot(&withEmail, "bug_report_with_email").isNull());
    }
    {
        BugReportLoadingScreen loading;
        loading.resize(420, 520);
        EXPECT_FALSE(xoq_test::saveScreenshot(&loading, "bug_report_loading").isNull());
    }
    // The element type is spelled out because a bare list of braced pairs gives the loop nothing
    // to deduce. The status texts are set directly, with no reply behind them.
    for (const auto &[text, name] : std::vector<std::pair<const char *, const char *>>{
             {"Bug report was sent\n successfully\nReport number: 4711", "bug_report_result_sent"},
             {"Error. Please resend\n the bug report", "bug_report_result_error"}}) {
        BugReportResultScreen result;
        result.setStatusMessage(text);
        result.resize(420, 520);
        EXPECT_FALSE(xoq_test::saveScreenshot(&result, name).isNull());
    }
    qApp->setStyleSheet(QString());
}

} // namespace
