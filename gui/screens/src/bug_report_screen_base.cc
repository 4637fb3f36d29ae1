/*
 * Runs one message form in two variants, with and without an email field, and ties both to the
 * stored report data. A derived constructor builds the form first and sets the page up second, as
 * the set-up hides and connects widgets that must exist by then. An edit passes the length check
 * and leaves as a signal for the data object, whose own change signal leads back to the setter;
 * the setter skips text already shown, which ends the round trip. SEND emits the request for the
 * application controller once the field checks have passed.
 */
#include "bug_report_screen_base.h"

#include "app_controller.h"
#include "gui_constants.h"
#include "ui_bug_report_screen.h"
#include "utils.h"
#include "xoq_bug_report_data.h"

#include <QDebug>
#include <QRegularExpressionValidator>

const QString BugReportWithoutEmailScreen::SCREEN_NAME = ScreenNames::BUG_REPORT_WITHOUT_EMAIL;
const QString BugReportWithEmailScreen::SCREEN_NAME = ScreenNames::BUG_REPORT_WITH_EMAIL;

BugReportScreenBase::BugReportScreenBase(QWidget *parent)
    : AdaptiveScreen(parent), m_ui(std::make_unique<Ui::BugReportScreen>())
{
}

// Defaulted here, where the included form header makes the Ui type complete: unique_ptr needs that
// to delete it.
BugReportScreenBase::~BugReportScreenBase() = default;

void BugReportScreenBase::buildForm()
{
    m_ui->setupUi(addVariantPage());
    m_ui->lblVersion->setVersionText(m_ui->lblVersion->text());
}

void BugReportScreenBase::setupVariantPage(QWidget *a_page)
{
    Q_UNUSED(a_page)
    m_ui->layBugReportScreen->setAlignment(m_ui->frmBugReport, Qt::AlignHCenter);
    m_ui->layBugReport->setAlignment(m_ui->lblCharacters, Qt::AlignHCenter);
    m_ui->layBugReport->setAlignment(m_ui->btnAttachImage, Qt::AlignHCenter);
    m_ui->layBugReport->setAlignment(m_ui->btnSend, Qt::AlignHCenter);

    // The check only emits the signal and the field is marked here, so the checking code stays
    // free of styling.
    connect(this, &BugReportScreenBase::wrongMessage, this, [this] {
        Utils::setPropertyAndRepolish(m_ui->edtMessage, WidgetProperties::WRONG, true);
    });
    // Tab leads on to SEND, as everywhere else in the window; a tab in the text can still be
    // pasted.
    m_ui->edtMessage->setTabChangesFocus(true);
    connect(m_ui->edtMessage, &QTextEdit::textChanged, this, &BugReportScreenBase::onMessageEdited);
    connect(m_ui->btnSend, &QPushButton::clicked, this,
            &BugReportScreenBase::checkFieldsAndSendReport);
}

void BugReportScreenBase::onMessageEdited()
{
    QString text = m_ui->edtMessage->toPlainText();
    // Written before the length check on purpose: for an overlong text the nested edit then
    // replaces this count with that of the cut text, and the outer call returns without touching
    // it again.
    m_ui->lblCharacters->setText(QString::number(text.size()) + QStringLiteral("/") +
                                 QString::number(MAX_MESSAGE_LENGTH));
    // A corrected text has already been handled by the edit it made, which re-entered here.
    if (checkMessage(text)) {
        return;
    }
    emit messageChanged(text);
    // An edit that fits clears the error mark, even one that empties the field; emptiness is
    // tested again on SEND.
    Utils::setPropertyAndRepolish(m_ui->edtMessage, WidgetProperties::WRONG, false);
}

// Returns true when the text was too long and has been cut, in a_text as well as in the editor.
// False means that it fits and that nothing was changed.
bool BugReportScreenBase::checkMessage(QString &a_text)
{
    // Every other character goes out as typed: a path or a quoted error message is what the
    // reader of the report needs to see.
    if (a_text.size() <= MAX_MESSAGE_LENGTH) {
        return false;
    }
    // Sizes count UTF-16 units, so a character outside the basic plane takes two. With a limit of
    // 10 and such a pair at indexes 9 and 10, cut drops from 10 to 9 and the whole pair goes.
    // Reading index cut is within range because the text is longer than the limit here.
    int cut = MAX_MESSAGE_LENGTH;
    // Half a pair would go out as a broken character in the report.
    if (a_text.at(cut - 1).isHighSurrogate() && a_text.at(cut).isLowSurrogate()) {
        --cut;
    }
    a_text.truncate(cut);
    // This emits textChanged before it returns, so onMessageEdited runs inside this call and sends
    // the cut text on.
    m_ui->edtMessage->setPlainText(a_text);
    // setPlainText puts the cursor at the start; without this the next typed character would land
    // in front of the text.
    m_ui->edtMessage->moveCursor(QTextCursor::End, QTextCursor::MoveAnchor);
    return true;
}

// Only a text without a single character fails; spaces or line breaks alone count as a message.
bool BugReportScreenBase::checkMessageNotEmpty()
{
    if (!m_ui->edtMessage->toPlainText().isEmpty()) {
        return true;
    }
    emit wrongMessage();
    return false;
}

QString BugReportScreenBase::message() const
{
    return m_ui->edtMessage->toPlainText();
}

void BugReportScreenBase::setMessage(QString a_message)
{
    // The data's change signal can bring back the text just typed. Setting it again would throw
    // the cursor to the start and emit another textChanged.
    if (m_ui->edtMessage->toPlainText() != a_message) {
        m_ui->edtMessage->setPlainText(a_message);
    }
}

void BugReportScreenBase::checkFieldsAndSendReport()
{
    qDebug() << "BugReportScreenBase::checkFieldsAndSendReport";
    if (!checkFields()) {
        return;
    }
    qDebug() << "Successful check fields";
    emit sendRequested();
}

bool BugReportScreenBase::checkFields()
{
    return checkMessageNotEmpty();
}

BugReportWithoutEmailScreen::BugReportWithoutEmailScreen(QWidget *parent)
    : BugReportScreenBase(parent)
{
    buildForm();
    BugReportWithoutEmailScreen::setupVariantPage(variantForSize(0));
    initScreen(this);
}

void BugReportWithoutEmailScreen::setupVariantPage(QWidget *a_page)
{
    m_ui->edtEmail->hide();
    m_ui->btnAttachImage->hide();
    // The email field is hidden in this variant, so the message is the first field to fill in.
    setFirstFocus(m_ui->edtMessage);
    BugReportScreenBase::setupVariantPage(a_page);
}

BugReportWithEmailScreen::BugReportWithEmailScreen(QWidget *parent) : BugReportScreenBase(parent)
{
    buildForm();
    BugReportWithEmailScreen::setupVariantPage(variantForSize(0));
    initScreen(this);
}

void BugReportWithEmailScreen::setupVariantPage(QWidget *a_page)
{
    BugReportScreenBase::setupVariantPage(a_page);
    setFirstFocus(m_ui->edtEmail);
    // Only the pattern of the shared expression is taken over, not its options. The validator lets
    // a partial match stand while the user types, which is why SEND still has to ask for
    // acceptable input. A line edit does not own its validator, so the screen is made the parent.
    m_ui->edtEmail->setValidator(new QRegularExpressionValidator(
        QRegularExpression(Utils::emailRegularExpression().pattern(),
                           QRegularExpression::CaseInsensitiveOption),
        this));
    connect(this, &BugReportWithEmailScreen::wrongEmail, this, [this] {
        Utils::setPropertyAndRepolish(m_ui->edtEmail, WidgetProperties::WRONG, true);
    });
    connect(m_ui->edtEmail, &QLineEdit::textChanged, this, [this](const QString &a_text) {
        Utils::setPropertyAndRepolish(m_ui->edtEmail, WidgetProperties::WRONG, false);
        emit emailChanged(a_text);
    });
}

bool BugReportWithEmailScreen::checkFields()
{
    // The email is tested first and a failure ends the check: with both fields wrong only the
    // email is marked, and the message follows on the next try.
    return checkEmail() && BugReportScreenBase::checkFields();
}

bool BugReportWithEmailScreen::checkEmail()
{
    if (m_ui->edtEmail->hasAcceptableInput()) {
        return true;
    }
    emit wrongEmail();
    return false;
}

void BugReportWithEmailScreen::setEmail(QString a_email)
{
    // No comparison is needed as for the message: QLineEdit emits textChanged only if the text
    // differs.
    m_ui->edtEmail->setText(a_email);
}

namespace {

// What both input screens share: the message kept in step with the stored one, and SEND.
void initBugReportCommon(BugReportScreenBase *a_screen)
{
    logInitialized(a_screen);
    XoqBugReportData *data = XoqBugReportData::instance();
    // Filled before the signals are connected, so showing the stored text does not write it back
    // to the data.
    a_screen->setMessage(data->message());
    QObject::connect(a_screen, &BugReportScreenBase::messageChanged, data,
                     &XoqBugReportData::setMessage);
    QObject::connect(data, &XoqBugReportData::messageChanged, a_screen,
                     &BugReportScreenBase::setMessage);
    QObject::connect(a_screen, &BugReportScreenBase::sendRequested, AppController::instance(),
                     &AppController::bugReportSendRequested);
}

} // namespace

void initBugReportWithoutEmailScreen(BugReportWithoutEmailScreen *a_screen)
{
    logInitialized(a_screen);
    initBugReportCommon(a_screen);
}

void initBugReportWithEmailScreen(BugReportWithEmailScreen *a_screen)
{
    logInitialized(a_screen);
    initBugReportCommon(a_screen);
    XoqBugReportData *data = XoqBugReportData::instance();
    a_screen->setEmail(data->email());
    QObject::connect(a_screen, &BugReportWithEmailScreen::emailChanged, data,
                     &XoqBugReportData::setEmail);
    QObject::connect(data, &XoqBugReportData::emailChanged, a_screen,
                     &BugReportWithEmailScreen::setEmail);
}
