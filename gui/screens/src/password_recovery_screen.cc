/*
 * Asks for an email address, posts it to the password reset service and shows the outcome in the
 * same form. The text of the send button is the state of the flow: passwordRecovery compares it
 * with the stored captions to choose between sending, waiting and going back. A request runs
 * through checkEmail, sendResetRequest and limitAnswerSize to processReply, which reads the body
 * with parseAnswer. Success ends in emailSent; failures end in showFailure, directly or by way of
 * wrongScreen, which makes the form usable again.
 */
#include "password_recovery_screen.h"

#include "app_controller.h"
#include "clickable_label.h"
#include "custom_line_edit.h"
#include "custom_line_height_label.h"
#include "gui_constants.h"
#include "screen_initializers.h"
#include "ui_password_recovery_screen.h"
#include "utils.h"
#include "xoq_json_reader.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QUrl>
#include <QVariantMap>

const QString PasswordRecoveryScreen::SCREEN_NAME = ScreenNames::PASSWORD_RECOVERY;

namespace {

PasswordRecoveryScreen::Settings &currentSettings()
{
    // Created on the first call and shared by all instances, so setSettings may run before a
    // screen exists.
    static PasswordRecoveryScreen::Settings settings;
    return settings;
}

// Marks a reply dropped because its answer grew past the limit.
const char *const kTooLarge = "xoqAnswerTooLarge";

// Source texts only: they are translated where they are shown, in the language of that moment.
const char *const kIntroText = QT_TRANSLATE_NOOP(
    "PasswordRecoveryScreen",
    "Please enter your email address.<br>We will send you an email to<br>reset your password.");
const char *const kIntroTextAfterBack = QT_TRANSLATE_NOOP(
    "PasswordRecoveryScreen",
    "Please enter your email address.<br>We will send you an email to reset your password.");

} // namespace

void PasswordRecoveryScreen::setSettings(const Settings &a_settings)
{
    currentSettings() = a_settings;
}

const PasswordRecoveryScreen::Settings &PasswordRecoveryScreen::settings()
{
    return currentSettings();
}

PasswordRecoveryScreen::Answer PasswordRecoveryScreen::parseAnswer(const QByteArray &a_body)
{
    // The code is compared as text, so the number 0 and the string "0" both count as sent. Without
    // a result object the map is empty, both strings come out empty and the outcome is Unknown.
    // The messages are matched whole: one changed character on the server's side also gives
    // Unknown.
    const QVariantMap result =
        xoqJsonFromOutside(a_body).object().toVariantMap().value("result").toMap();
    if (result.value("code").toString() == QLatin1String("0")) {
        return Answer::Sent;
    }
    const QString message = result.value("message").toString();
    if (message == QLatin1String("Error: There is no account with that email address")) {
        return Answer::NoAccount;
    }
    if (message == QLatin1String("Error: Email could not be sent. Your site may not be configured "
                                 "correctly to send e-mail or the text of the e-mail is empty")) {
        return Answer::NotSent;
    }
    return Answer::Unknown;
}

// The captions are translated once and kept, because passwordRecovery compares the button's text
// with these same strings. A different wording on the button would match neither of its branches.
PasswordRecoveryScreen::PasswordRecoveryScreen(QWidget *parent)
    : AdaptiveScreen(parent), m_captionForgotPassword(tr("Forgot password?")),
      m_captionCheckEmail(tr("Check email")), m_captionConnecting(tr("Connecting...")),
      m_captionBack(tr("Back")), m_captionSendEmail(tr("Send email")),
      m_networkAccessManager(new QNetworkAccessManager(this)),
      m_ui(std::make_unique<Ui::PasswordRecoveryScreen>())
{
    QWidget *page = addVariantPage(0);
    m_ui->setupUi(page);
    setupVariantPage(page);
    initScreen(this);
}

PasswordRecoveryScreen::~PasswordRecoveryScreen() = default;

void PasswordRecoveryScreen::setupVariantPage(QWidget *a_page)
{
    // The object names in the form must match these name members, since the pointers are used
    // right away.
    m_btnSendMail = a_page->findChild<QPushButton *>(m_btnSendMailName);
    m_lblStatusMessage = a_page->findChild<CustomLineHeightLabel *>(m_lblStatusMessageName);
    m_edtEmail = a_page->findChild<CustomLineEdit *>(m_edtEmailName);
    m_lblEmailError = a_page->findChild<QLabel *>(m_lblEmailErrorName);
    setFirstFocus(m_edtEmail);
    auto *caption = a_page->findChild<QLabel *>(m_lblCaptionName);
    auto *emailBottom = a_page->findChild<QWidget *>(m_wgtEmailBottomName);

    m_edtEmail->setValidator(
        new QRegularExpressionValidator(Utils::emailRegularExpression(), this));
    caption->setText(m_captionForgotPassword);
    m_lblStatusMessage->setText(tr(kIntroText));

    // Both checkEmail and processReply report a refused address this way: the field is marked,
    // then showFailure unlocks the form.
    connect(this, &PasswordRecoveryScreen::wrongScreen, this, [this](const QString &a_message) {
        Utils::setPropertyAndRepolish(m_edtEmail, WidgetProperties::WRONG, true);
        showFailure(a_message);
    });
    // A change of the text, typed or made by code, withdraws the earlier complaint.
    connect(m_edtEmail, &QLineEdit::textChanged, this, [this] {
        Utils::setPropertyAndRepolish(m_edtEmail, WidgetProperties::WRONG, false);
        m_lblEmailError->clear();
    });
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    // Return works wherever the focus is in the window, so it can fire while the button is
    // disabled. passwordRecovery then finds the connecting caption and does nothing, which
    // prevents a second request.
    enter->setContext(Qt::WindowShortcut);
    connect(enter, &QShortcut::activated, this, &PasswordRecoveryScreen::passwordRecovery);
    connect(m_btnSendMail, &QPushButton::clicked, this, &PasswordRecoveryScreen::passwordRecovery);
    // The way back while the form asks for an address; once the mail is sent the button leads
    // back itself.
    connect(m_ui->lblBackToSignIn, &ClickableLabel::clicked, this, &PasswordRecoveryScreen::goBack);
    // Turns the form into a confirmation. The new button text is also what makes the next press
    // emit goBack instead of sending.
    connect(this, &PasswordRecoveryScreen::emailSent, this, [this, caption, emailBottom] {
        m_lblStatusMessage->setText(
            tr("Link to reset password has been sent successfully by e-mail."));
        Utils::setPropertyAndRepolish(emailBottom, WidgetProperties::ACTIVE, true);
        caption->setText(m_captionCheckEmail);
        m_edtEmail->hide();
        m_ui->lblBackToSignIn->hide();
        m_lblEmailError->clear();
        m_btnSendMail->setText(m_captionBack);
    });
    // Restores the entry form before goToSignIn leaves it, so the next visit starts with an empty
    // field. Clearing a filled field also fires textChanged, which removes the error.
    connect(this, &PasswordRecoveryScreen::goBack, this, [this, caption, emailBottom] {
        m_lblStatusMessage->setText(tr(kIntroTextAfterBack));
        Utils::setPropertyAndRepolish(emailBottom, WidgetProperties::ACTIVE, false);
        m_edtEmail->show();
        m_ui->lblBackToSignIn->show();
        m_edtEmail->clear();
        m_btnSendMail->setText(m_captionSendEmail);
        caption->setText(m_captionForgotPassword);
        emit goToSignIn();
    });
    // textEdited follows the user's typing and stays silent when code changes the text.
    connect(m_edtEmail, &QLineEdit::textEdited, this, &PasswordRecoveryScreen::setEmail);
    connect(m_networkAccessManager, &QNetworkAccessManager::finished, this,
            &PasswordRecoveryScreen::processReply);
}

void PasswordRecoveryScreen::setEmail(QString a_email)
{
    applyToAllVariants(m_edtEmailName, WidgetProperties::TEXT, a_email);
    // sendResetRequest posts this copy, while checkEmail tests the text of the field, so the two
    // have to stay equal.
    m_email = a_email;
}

bool PasswordRecoveryScreen::checkEmail()
{
    // The address stays out of the log: logs travel with bug reports.
    qDebug() << "checkEmail";
    QString text = m_edtEmail->text();
    int position = 0;
    // A half-typed address is Intermediate and is refused like an invalid one. validate takes both
    // arguments by reference, hence the local variables.
    if (m_edtEmail->validator()->validate(text, position) == QValidator::Acceptable) {
        return true;
    }
    emit wrongScreen(tr("Input a valid email"));
    return false;
}

void PasswordRecoveryScreen::passwordRecovery()
{
    const QString caption = m_btnSendMail->text();
    if (caption == m_captionSendEmail) {
        // Set before the address is checked; if the check fails, wrongScreen leads to showFailure,
        // which brings the send caption back.
        m_btnSendMail->setText(m_captionConnecting);
        sendResetRequest();
    } else if (caption == m_captionBack) {
        emit goBack();
    }
}

void PasswordRecoveryScreen::sendResetRequest()
{
    if (!checkEmail()) {
        return;
    }
    m_btnSendMail->setText(m_captionConnecting);
    // From here on the form is locked, and each way out must unlock it: the https check does so
    // through showFailure, a posted request through processReply.
    m_btnSendMail->setEnabled(false);
    m_edtEmail->setEnabled(false);

    // An empty resetUrl in the settings selects the built-in address.
    const QUrl url(settings().resetUrl.isEmpty() ? URL_RESET_PASSWORD : settings().resetUrl);
    if (url.scheme() != QLatin1String("https")) {
        // The address goes to the site only over TLS, whatever the configuration says.
        qWarning() << "Password reset address is not https:" << url.toString();
        showFailure(tr("Could not reach the server. Please try again."));
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
    // Unlocking waits for the reply to finish, so without a time limit a silent server would keep
    // the form locked.
    request.setTransferTimeout(settings().transferTimeoutMs);
    // Percent-encoded so that "+" and "&" in an address reach the site as typed.
    const QByteArray body = "email=" + QUrl::toPercentEncoding(m_email);
    limitAnswerSize(m_networkAccessManager->post(request, body));
}

void PasswordRecoveryScreen::limitAnswerSize(QNetworkReply *a_reply)
{
    const qint64 limit = settings().maxAnswerBytes;
    connect(a_reply, &QNetworkReply::downloadProgress, a_reply,
            [a_reply, limit](qint64 a_received, qint64 a_total) {
                // The total is -1 while the length is unknown, so the received count is tested as
                // well. With a limit of 1000, a declared length of 5000 stops the download at the
                // first report, an undeclared one once more than 1000 bytes have arrived.
                if (a_received > limit || a_total > limit) {
                    // Must be set before abort, which emits finished: processReply looks for this
                    // mark.
                    a_reply->setProperty(kTooLarge, true);
                    a_reply->abort();
                }
            });
}

void PasswordRecoveryScreen::processReply(QNetworkReply *reply)
{
    // The manager leaves deletion to the receiver. deleteLater acts only back in the event loop,
    // so the reply stays valid to the end of this method.
    reply->deleteLater();
    m_btnSendMail->setEnabled(true);
    m_edtEmail->setEnabled(true);

    const QString unknownAnswer = tr("Something went wrong. Please try again later.");
    if (reply->property(kTooLarge).toBool()) {
        qDebug() << "Password reset answer is larger than" << settings().maxAnswerBytes << "bytes";
        showFailure(unknownAnswer);
        return;
    }
    // A refusal may come with an HTTP error status; its body still says why.
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "ERROR in POST: " << reply->errorString();
        // No HTTP status means that no answer came. With a status, say 400 and the no-account
        // message, the body is read and decides what is shown.
        if (!answered) {
            showFailure(tr("Could not reach the server. Please try again."));
            return;
        }
    }
    // One byte more than the limit tells a full answer from an oversized one: with a limit of
    // 1000, a body of 1000 bytes passes and 1001 bytes read are refused.
    const QByteArray body = reply->read(settings().maxAnswerBytes + 1);
    if (body.size() > settings().maxAnswerBytes) {
        qDebug() << "Password reset answer is larger than" << settings().maxAnswerBytes << "bytes";
        showFailure(unknownAnswer);
        return;
    }
    qDebug() << body;
    switch (parseAnswer(body)) {
    case Answer::Sent:
        // A success code in the body does not count if the request itself failed; the general
        // message is shown then.
        if (reply->error() == QNetworkReply::NoError) {
            emit emailSent();
            return;
        }
        break;
    case Answer::NoAccount:
        emit wrongScreen(tr("There is no account with that email address."));
        return;
    case Answer::NotSent:
        emit wrongScreen(tr("Email could not be sent."));
        return;
    case Answer::Unknown:
        break;
    }
    showFailure(unknownAnswer);
}

void PasswordRecoveryScreen::showFailure(const QString &a_message)
{
    m_lblEmailError->setText(a_message);
    m_btnSendMail->setEnabled(true);
    m_edtEmail->setEnabled(true);
    // passwordRecovery sends only under this caption, so enabling the button alone would not allow
    // another try.
    m_btnSendMail->setText(m_captionSendEmail);
}

void initPasswordRecoveryScreen(PasswordRecoveryScreen *a_screen)
{
    logInitialized(a_screen);
    QObject::connect(a_screen, &PasswordRecoveryScreen::goToSignIn, AppController::instance(),
                     &AppController::goToSignIn);
}
